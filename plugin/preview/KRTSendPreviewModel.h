#pragma once

#include "KRTSendPreview.h"

#include <QAbstractTableModel>

#include <QHash>

// The preview's rows for a table: name, number as sent, warnings, encoding, segments, message.
class KRTSendPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The message last: it takes the room that is left.
    enum Column { Name, Number, Warnings, Encoding, Segments, Message, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<KRTPreviewRow>& rows);
    const QList<KRTPreviewRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<KRTPreviewRow> m_rows;
    struct Shown
    {
        QString name;
        QStringList warnings;
    };
    mutable QHash<int, Shown> m_shown; // by row, made when first shown
};
