// The contact detail's own tabs, registered when the host library loads so they come
// before any plug-in's, in this order. Their titles are the views' window titles, as
// texts cannot be looked up this early.

#include "DLContactNotesTabView.h"
#include "DLContactPhonesTabView.h"
#include "DLObjectTabView.h"

namespace {

void registerContactDetailTabs()
{
    qRegisterMetaType<DLContactPhonesTabView*>();
    qRegisterMetaType<DLContactNotesTabView*>();
    const QString identifier = QString::fromLatin1(DLObjectTabView::ContactTabViewIdentifier);
    DLObjectTabView::registerTabForTabViewIdentifier(identifier, QStringLiteral("phonesTab"), QString(),
                                                     QStringLiteral("DLContactPhonesTabView"));
    DLObjectTabView::registerTabForTabViewIdentifier(identifier, QStringLiteral("notesTab"), QString(),
                                                     QStringLiteral("DLContactNotesTabView"));
}
Q_CONSTRUCTOR_FUNCTION(registerContactDetailTabs)

} // namespace
