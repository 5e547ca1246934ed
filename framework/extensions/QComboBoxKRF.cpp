/*
 * Selects a combo box entry by comparing item data, in index order, with a given variant.
 */
#include "QComboBoxKRF.h"

#include <QComboBox>

void krtSelectItemWithRepresentedObject(QComboBox* popup, const QVariant& object)
{
    if (!popup)
        return;
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemData(i) == object) {
            popup->setCurrentIndex(i);
            return;
        }
    }
}
