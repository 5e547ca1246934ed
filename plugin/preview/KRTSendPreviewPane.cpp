/*
 * Builds the preview's table and the notes below it, and fills them from rows and totals handed in
 * by the caller. showPreview and showError each replace the rows, the totals and the warning line
 * together, so nothing of the earlier preview stays in those three. The note on shared numbers is
 * separate and changes only through setSharedNumbersText. totalsText and warningsText are static
 * and need no pane, which lets the command line report print the same sentences.
 */
#include "KRTSendPreviewPane.h"

#include "KRTSendPreviewModel.h"

#include <DLBundle.h>

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRTSendPreviewPane"), QString::fromLatin1(key));
}

// "1 message" or "3 messages", in the plural forms of the language.
QString counted(const char* key, int count)
{
    return DLLocalizePlural(QStringLiteral("KRTSendPreviewPane"), QString::fromLatin1(key), count);
}

} // namespace

KRTSendPreviewPane::KRTSendPreviewPane(QWidget* parent)
    : QWidget(parent)
    , m_model(new KRTSendPreviewModel(this))
    , m_table(new QTableView(this))
    , m_totals(new QLabel(this))
    , m_warnings(new QLabel(this))
{
    setObjectName(QStringLiteral("previewPane"));
    m_table->setObjectName(QStringLiteral("previewTable"));
    m_totals->setObjectName(QStringLiteral("previewTotals"));
    m_warnings->setObjectName(QStringLiteral("previewWarnings"));
    // Names and merged texts of recipients.
    m_totals->setTextFormat(Qt::PlainText);
    m_warnings->setTextFormat(Qt::PlainText);
    // The model has to be set before the columns are sized below: without it the header has no
    // sections to resize and no titles to measure.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Rows of one line, so ten thousand of them lay out at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView* header = m_table->horizontalHeader();
    // The last section is the message column, which is why it is missing from the widths below.
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // At least as wide as the title, which runs longer in some languages.
    const auto widen = [header](int column, int width) {
        // With a width of 70 and a title that needs 95, the column gets 95; with a title that
        // needs 50 it stays at 70.
        header->resizeSection(column, qMax(width, header->sectionSizeHint(column)));
    };
    widen(KRTSendPreviewModel::Name, 130);
    widen(KRTSendPreviewModel::Number, 120);
    widen(KRTSendPreviewModel::Warnings, 200);
    widen(KRTSendPreviewModel::Encoding, 70);
    widen(KRTSendPreviewModel::Segments, 70);
    m_table->setMinimumHeight(140);
    m_warnings->setWordWrap(true);
    QPalette warn = m_warnings->palette();
    warn.setColor(QPalette::WindowText, QColor(0xb0, 0x50, 0x00));
    m_warnings->setPalette(warn);

    // The table and its notes scroll together once the screen has no more room for them, so
    // neither the notes nor a small screen make the window taller than the screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("previewScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the scroll area and scrolls only once it would fall below
    // its minimum height.
    scroll->setWidgetResizable(true);
    // The content takes the width of the area, and a table with wider columns scrolls sideways by
    // itself.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for six table rows; the row height must have been set by now.
    scroll->setMinimumHeight(6 * m_table->verticalHeader()->defaultSectionSize());
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the table and labels to this layout moves them from the pane to the content widget.
    // The stretch of 1 gives spare height to the table, not to the notes.
    contentLayout->addWidget(m_table, 1);
    contentLayout->addWidget(m_totals);
    contentLayout->addWidget(m_warnings);
    m_shared = new QLabel(content);
    m_shared->setObjectName(QStringLiteral("previewSharedNumbers"));
    m_shared->setWordWrap(true);
    m_shared->setTextFormat(Qt::PlainText);
    // Hidden until setSharedNumbersText brings some text, so an empty label takes no space in the
    // layout.
    m_shared->hide();
    contentLayout->addWidget(m_shared);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void KRTSendPreviewPane::setSharedNumbersText(const QString& lines)
{
    m_shared->setText(lines);
    m_shared->setVisible(!lines.isEmpty());
}

void KRTSendPreviewPane::showPreview(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals)
{
    m_model->setRows(rows);
    m_totals->setText(totalsText(totals));
    const QString warnings = warningsText(totals);
    m_warnings->setText(warnings);
    // A hidden label gives its line back to the table when there is nothing to warn about.
    m_warnings->setVisible(!warnings.isEmpty());
}

void KRTSendPreviewPane::showError(const QString& reason)
{
    m_model->setRows({});
    m_totals->clear();
    // The reason borrows the label of the warning line, and the next showPreview overwrites it.
    m_warnings->setText(reason);
    m_warnings->setVisible(true);
}

QString KRTSendPreviewPane::totalsText(const KRTPreviewTotals& totals)
{
    const QString messages = counted("Preview.Messages", totals.messages);
    const QString segments = counted("Preview.Segments", totals.segments);
    if (!totals.hasPrice)
        return text("Preview.Totals").arg(messages, segments);
    // Prices per segment are fractions of a cent: up to four places, at least two.
    QString cost = QString::number(totals.cost, 'f', 4);
    // Stops when two places are left: "0.2400" becomes "0.240" and then "0.24", while "0.0075"
    // keeps all four. QString::number writes a point in every language, so searching for '.' works
    // here.
    while (cost.endsWith(QLatin1Char('0')) && cost.indexOf(QLatin1Char('.')) < cost.size() - 3)
        cost.chop(1);
    // Only the number of places is taken from the trimmed text, 2 for "0.24"; the cost itself is
    // formatted again below with the separators of the user's language.
    const int places = int(cost.size() - cost.indexOf(QLatin1Char('.')) - 1);
    return text("Preview.TotalsWithCost")
        .arg(messages, segments, QLocale().toString(totals.cost, 'f', places), totals.currency.trimmed());
}

QString KRTSendPreviewPane::warningsText(const KRTPreviewTotals& totals)
{
    if (totals.withWarnings == 0)
        return {};
    QString line = counted("Preview.WarningCount", totals.withWarnings);
    // With 30 recipients and 29 messages, one recipient is counted as not sent.
    const int notSent = totals.recipients - totals.messages;
    if (notSent > 0)
        return text("Preview.WarningsLine").arg(line, counted("Preview.NotSentCount", notSent));
    return line;
}
