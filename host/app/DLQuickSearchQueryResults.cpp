/*
 * A flat list model over the objects a quick search found. It holds guarded pointers and does not
 * own the objects; one deleted elsewhere leaves its row in place, but the row then answers no
 * data.
 */
#include "DLQuickSearchQueryResults.h"

#include "DLException.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWPhone.h"

QVariantList DLQuickSearchQueryResults::queryItems() const
{
    QVariantList list;
    for (const QPointer<DLPObject>& object : m_items)
        list << QVariant::fromValue<DLPObject*>(object.data());
    return list;
}

void DLQuickSearchQueryResults::setQueryItems(const QVariantList& items)
{
    beginResetModel();
    m_items.clear();
    // Null entries and values that are not a DLPObject* are dropped, so row numbers can differ
    // from positions in the given list.
    for (const QVariant& item : items)
        if (auto* object = item.value<DLPObject*>())
            m_items << object;
    endResetModel();
}

DLPObject* DLQuickSearchQueryResults::objectAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).data() : nullptr;
}

int DLQuickSearchQueryResults::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DLQuickSearchQueryResults::data(const QModelIndex& index, int role) const
{
    DLPObject* object = objectAt(index.row());
    if (!object)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return object->name();
    case ObjectRole:
        return QVariant::fromValue(object);
    case SubtitleRole: {
        auto* contact = qobject_cast<GWContact*>(object);
        if (!contact)
            return {};
        QStringList parts;
        // What was read before an exception is kept: if the phones fail, an organization name
        // already added still shows.
        try {
            if (GWOrganization* organization = contact->organization())
                parts << organization->name();
            const QList<GWPhone*> phones = contact->phones();
            if (!phones.isEmpty())
                parts << phones.first()->phoneNumber();
        } catch (const DLException&) {
            // A row that cannot be read further shows its name alone.
        }
        // Empty strings go before the join, so a nameless organization with a phone gives just the
        // number and no leading separator.
        parts.removeAll(QString());
        return parts.join(QStringLiteral(" · "));
    }
    default:
        return {};
    }
}
