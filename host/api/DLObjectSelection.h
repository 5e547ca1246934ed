#pragma once

#include "DLIdRanges.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

class DLPObjectContext;

// What a list selected, as keys: the entity, the database it was selected in, its keys as
// runs and how many objects are selected. It lets an action on a large selection read the
// few values it needs with one query instead of an object per row. Under
// kMCMenuManagerSelectionKey in an action's argument.
struct DLObjectSelection
{
    QString entityName; // "Contact"
    QPointer<DLPObjectContext> context;
    DLIdRanges ids;
    qint64 count = 0;

    bool isEmpty() const { return count <= 0 || ids.isEmpty(); }
};

Q_DECLARE_METATYPE(DLObjectSelection)

// The host's action argument key holding the selection as a DLObjectSelection, given to
// actions registered to take it (MCMenuItemAction::takesObjectSelection); those get no
// kMCMenuManagerObjectsKey list, whose objects would be read one by one.
inline constexpr const char* kMCMenuManagerSelectionKey = "kMCMenuManagerSelectionKey";
