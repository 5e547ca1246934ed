#pragma once

#include "KRTSendPreview.h"

#include <QAbstractTableModel>

#include <optional>

// The preview's rows for a table: name, number as sent, message, encoding, segments, warnings.
class KRTSendPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Number, Message, Encoding, Segments, Warnings, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<KRTPreviewRow>& rows);
    const QList<KRTPreviewRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<KRTPreviewRow> m_rows;
    mutable QList<std::optional<QStringList>> m_warnings;   // per row, made when first shown
};
