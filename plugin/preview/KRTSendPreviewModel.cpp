/*
 * Serves the rows of a send preview to a table view, with sent number, warnings, encoding and
 * segment count per recipient. The rows arrive whole through setRows, and data answers the view's
 * requests one cell and role at a time. Between the two sits a cache of names and warning texts,
 * filled by data and emptied by setRows, so it must never outlive the rows it was made from.
 */
#include "KRTSendPreviewModel.h"

#include <DLBundle.h>

#include <QBrush>
#include <QColor>

void KRTSendPreviewModel::setRows(const QList<KRTPreviewRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    // Names and warnings are put into words as rows are shown, not for all ten thousand at once.
    m_shown.clear();
    endResetModel();
}

int KRTSendPreviewModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KRTSendPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KRTSendPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const KRTPreviewRow& row = m_rows.at(index.row());
    // The cache is keyed by row number, so it holds only while m_rows keeps its order. Any role
    // fills it, since the colour of a warning cell depends on the warnings as well.
    auto shown = m_shown.find(index.row());
    if (shown == m_shown.end())
        shown = m_shown.insert(index.row(), Shown{row.name(), row.warnings()});
    const QStringList& warnings = shown->warnings;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Name:
            return shown->name;
        case Number:
            // What goes out; the stored form where nothing does.
            return row.willBeSent() ? row.number.number : row.storedNumber;
        case Message:
            return role == Qt::DisplayRole ? QString(row.text).replace(QLatin1Char('\n'), QChar(0x21B5)) : row.text;
        case Encoding:
            return row.count.encodingName();
        case Segments:
            return row.count.segments;
        case Warnings:
            return warnings.join(role == Qt::DisplayRole ? QStringLiteral("; ") : QStringLiteral("\n"));
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole) {
        // This test comes before the warning colour, so a row that is not sent is grey in every
        // column, its warnings included.
        if (!row.willBeSent())
            return QBrush(QColor(0x9a, 0x9a, 0x9a));
        if (index.column() == Warnings && !warnings.isEmpty())
            return QBrush(QColor(0xb0, 0x50, 0x00));
    }
    if (role == Qt::TextAlignmentRole && index.column() == Segments)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant KRTSendPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The keys are picked by section number, so their order must follow the Column enum.
    static const char* const keys[] = {"Preview.Column.Name",     "Preview.Column.Number",   "Preview.Column.Warnings",
                                       "Preview.Column.Encoding", "Preview.Column.Segments", "Preview.Column.Message"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return DLLocalizeString(this, QString::fromLatin1(keys[section]));
}
