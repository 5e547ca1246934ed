/*
 * Stores the shown object before passing on its context, so a subclass's setObjectContext() can
 * already read model().
 */
#include "KRTCustomTabView.h"

#include <DLPObject.h>

QString KRTCustomTabView::tabTitle()
{
    Q_ASSERT_X(false, "KRTCustomTabView::tabTitle", "each tab class answers its own title");
    return {};
}

void KRTCustomTabView::setModel(DLPObject* model)
{
    m_model = model;
    // Without a model the subclass receives a null context.
    setObjectContext(model ? model->objectContext() : nullptr);
}
