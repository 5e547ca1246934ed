#pragma once

#include <QList>
#include <QVariant>

#include <utility>

// Appends unless the object is none (a null pointer, an invalid variant).
template <typename T> void krtConditionallyAddObject(QList<T*>& list, T* object)
{
    if (object)
        list.append(object);
}

inline void krtConditionallyAddObject(QVariantList& list, const QVariant& object)
{
    if (object.isValid())
        list.append(object);
}

// In place: first with last, second with second-to-last, and so on.
template <typename T> void krtReverse(QList<T>& list)
{
    for (qsizetype front = 0, back = list.size() - 1; front < back; ++front, --back)
        list.swapItemsAt(front, back);
}

template <typename T> QList<T> reversedArray(const QList<T>& list)
{
    QList<T> copy = list;
    krtReverse(copy);
    return copy;
}
