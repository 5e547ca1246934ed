#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include "DLPObject.h"

// The results of a quick search, one row per object: the display role is the name, the
// role SubtitleRole what tells it apart (organization and phone).
class DLQuickSearchQueryResults : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ObjectRole = Qt::UserRole + 1, SubtitleRole };

    using QAbstractListModel::QAbstractListModel;

    // The items as QVariant::fromValue<DLPObject*>.
    QVariantList queryItems() const;
    void setQueryItems(const QVariantList& items);
    DLPObject* objectAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QPointer<DLPObject>> m_items;
};
