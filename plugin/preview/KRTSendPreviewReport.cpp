/*
 * Writes a send preview as text for the command line, either as an aligned table or as one JSON
 * object per line. Both forms go through the same rows in the order given and put the totals at
 * the end. The table borrows its closing sentences from KRTSendPreviewPane, so window and command
 * line word them alike, while the JSON carries the bare figures.
 */
#include "KRTSendPreviewReport.h"

#include "KRTSendPreviewPane.h"

#include <DLBundle.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRTSendPreviewReport"), QString::fromLatin1(key));
}

QString oneLine(QString value)
{
    // A line break inside a cell would split the table row, and a tab would upset the padding,
    // which counts characters.
    return value.replace(QLatin1Char('\n'), QChar(0x21B5)).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

QString KRTSendPreviewReport::table(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals)
{
    // The cells of each row below must come in this same order and number, as widths and padding
    // go by position.
    const QStringList header
        = {text("Preview.Column.Name"),     text("Preview.Column.Number"),   text("Preview.Column.Encoding"),
           text("Preview.Column.Segments"), text("Preview.Column.Warnings"), text("Preview.Column.Message")};
    QList<QStringList> lines{header};
    for (const KRTPreviewRow& row : rows)
        lines << QStringList{oneLine(row.name()),
                             row.willBeSent() ? row.number.number : row.storedNumber,
                             row.count.encodingName(),
                             QString::number(row.count.segments),
                             row.warnings().join(QStringLiteral("; ")),
                             oneLine(row.text)};
    // Every column but the message is padded to its widest cell.
    QList<qsizetype> widths(header.size() - 1, 0);
    // The header is the first of the lines, so a title wider than all its values still sets the
    // width.
    for (const QStringList& line : lines)
        for (int i = 0; i < widths.size(); ++i)
            widths[i] = qMax(widths[i], line.at(i).size());
    QString out;
    for (const QStringList& line : lines) {
        QString shown;
        // Two spaces part the columns: with a width of 6, "Ann" is followed by three spaces of
        // padding and these two.
        for (int i = 0; i < widths.size(); ++i)
            shown += line.at(i).leftJustified(widths[i]) + QStringLiteral("  ");
        out += (shown + line.last()).trimmed() + QLatin1Char('\n');
    }
    out += KRTSendPreviewPane::totalsText(totals) + QLatin1Char('\n');
    const QString warnings = KRTSendPreviewPane::warningsText(totals);
    if (!warnings.isEmpty())
        out += warnings + QLatin1Char('\n');
    return out;
}

QByteArray KRTSendPreviewReport::jsonLines(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals)
{
    QByteArray out;
    for (const KRTPreviewRow& row : rows) {
        QJsonObject object;
        object[QStringLiteral("name")] = row.name();
        object[QStringLiteral("storedNumber")] = row.storedNumber;
        // The number is null for a recipient who gets nothing; storedNumber still tells what the
        // contact holds.
        object[QStringLiteral("number")] = row.willBeSent() ? QJsonValue(row.number.number) : QJsonValue();
        // The text keeps its line breaks, since JSON escapes them and the object still fits on one
        // line.
        object[QStringLiteral("text")] = row.text;
        object[QStringLiteral("encoding")] = row.count.encodingName();
        object[QStringLiteral("units")] = row.count.units;
        object[QStringLiteral("segments")] = row.count.segments;
        object[QStringLiteral("send")] = row.willBeSent();
        object[QStringLiteral("warnings")] = QJsonArray::fromStringList(row.warnings());
        out += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    QJsonObject sums;
    sums[QStringLiteral("recipients")] = totals.recipients;
    sums[QStringLiteral("messages")] = totals.messages;
    sums[QStringLiteral("segments")] = totals.segments;
    sums[QStringLiteral("withWarnings")] = totals.withWarnings;
    // Without a price the two keys are left out, so a reader can tell an unknown cost from a cost
    // of 0.
    if (totals.hasPrice) {
        sums[QStringLiteral("cost")] = totals.cost;
        sums[QStringLiteral("currency")] = totals.currency;
    }
    // The single key "totals" sets this last line apart from the recipients' objects.
    out += QJsonDocument(QJsonObject{{QStringLiteral("totals"), sums}}).toJson(QJsonDocument::Compact) + '\n';
    return out;
}
