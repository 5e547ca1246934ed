#pragma once

#include <QVariant>

class QComboBox;

// Selects the first item whose data equals `object`; when none does, the selection stays.
void krtSelectItemWithRepresentedObject(QComboBox* popup, const QVariant& object);
