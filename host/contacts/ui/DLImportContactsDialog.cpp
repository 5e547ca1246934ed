/*
 * Walks the user through importing a file of contacts, on four stacked pages that share one set of
 * import settings. A CSV file starts on the page that maps columns to fields; other formats go
 * straight to the preview, which at once starts a trial run. Trial and real import both go through
 * startRun(), which works on a separate thread with its own context and posts progress and result
 * back to the GUI thread, where runEnded() fills the duplicates table or the summary. The mapping,
 * the overall duplicate policy and the choices per line are kept in the dialog and gathered anew
 * by options() for each run. One run may be going at a time; m_running guards the buttons and the
 * steps between pages.
 */
#include "DLImportContactsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "DLBundle.h"
#include "DLCSVReader.h"
#include "DLPObjectContext.h"

namespace {

// Strings are looked up under DLMainWindowController and not under this dialog's name, so a new
// key for the dialog belongs there.
QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}

// What a column may fill, as the pull-down offers it.
QStringList fieldChoices()
{
    QStringList fields;
    for (const QString& field : DLContactFieldMapping::fieldNames()) {
        fields << field;
        // The labelled variants follow the plain field directly. They use the "phone:label" form
        // that fieldOf() builds, so that a mapped column can be found again in the pull-down.
        if (field == QLatin1String("phone"))
            fields << QStringLiteral("phone:mobile") << QStringLiteral("phone:work") << QStringLiteral("phone:home")
                   << QStringLiteral("phone:main");
    }
    return fields;
}

// Turns a mapped column back into the text its pull-down shows. A phone column with the fixed
// label "mobile" gives "phone:mobile". It stays plain "phone" when the label is empty, is "phone"
// itself, or comes from another column (labelColumn of 0 or more).
QString fieldOf(const DLContactFieldMapping::Column& c)
{
    if (c.field == QLatin1String("phone") && c.labelColumn < 0 && !c.label.isEmpty()
        && c.label != QLatin1String("phone"))
        return QStringLiteral("phone:") + c.label;
    return c.field;
}

// Gives one cell's text, such as "mobile: 123, work: 456"; a record without phones gives an empty
// string.
QString phonesText(const DLContactRecord& r)
{
    QStringList out;
    for (const DLContactPhone& p : r.phones)
        out << p.label + QStringLiteral(": ") + p.number;
    return out.join(QStringLiteral(", "));
}

// The key serves both as the label's lookup key and as the radio button's object name, so renaming
// one changes what findChild() finds. Any value other than Skip and Update counts as adding
// anyway.
const char* actionKey(DLImportOptions::Duplicates d)
{
    return d == DLImportOptions::Skip  ? "Import.Skip"
        : d == DLImportOptions::Update ? "Import.Update"
                                       : "Import.AddAnyway";
}

} // namespace

DLImportContactsDialog::DLImportContactsDialog(DLPObjectContext* context, const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_path(path)
    , m_format(DLContactImporter::detectFormat(path))
{
    setObjectName(QStringLiteral("DLImportContactsDialog"));
    setWindowTitle(text("Import.Title").arg(QFileInfo(path).fileName()));
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // Columns
    auto* columns = new QWidget(m_pages);
    auto* cl = new QVBoxLayout(columns);
    cl->addWidget(new QLabel(text("Import.ColumnsHelp"), columns));
    m_columns = new QTableWidget(0, 3, columns);
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->setHorizontalHeaderLabels({text("Import.Column"), text("Import.FirstValue"), text("Import.Field")});
    m_columns->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_columns->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_columns->setColumnWidth(2, 180);
    m_columns->verticalHeader()->hide();
    cl->addWidget(m_columns);
    m_pages->addWidget(columns);

    // Preview and duplicates
    auto* preview = new QWidget(m_pages);
    auto* pl = new QVBoxLayout(preview);
    pl->addWidget(new QLabel(text("Import.PreviewHelp"), preview));
    m_preview = new QTableWidget(0, 5, preview);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setHorizontalHeaderLabels({text("Import.Line"), text("Import.Name"), text("Contacts.Organization"),
                                          text("Contacts.Email"), text("Contacts.Phones")});
    m_preview->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pl->addWidget(m_preview, 2);
    m_previewNote = new QLabel(preview);
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    m_previewNote->setWordWrap(true);
    pl->addWidget(m_previewNote);
    auto* policy = new QHBoxLayout;
    policy->addWidget(new QLabel(text("Import.Duplicates"), preview));
    m_policy = new QButtonGroup(this);
    // The button ids are the enum's own values, so checkedId() and idClicked can be cast straight
    // back to a policy.
    for (const DLImportOptions::Duplicates d : {DLImportOptions::Skip, DLImportOptions::Update, DLImportOptions::Add}) {
        auto* radio = new QRadioButton(text(actionKey(d)), preview);
        radio->setObjectName(QString::fromLatin1(actionKey(d)));
        m_policy->addButton(radio, int(d));
        policy->addWidget(radio);
    }
    m_policy->button(DLImportOptions::Skip)->setChecked(true);
    policy->addStretch(1);
    pl->addLayout(policy);
    // idClicked comes from a click and not from setChecked(), so setDuplicates() can check a radio
    // button without being called again.
    connect(m_policy, &QButtonGroup::idClicked, this,
            [this](int id) { setDuplicates(DLImportOptions::Duplicates(id)); });
    m_duplicates = new QTableWidget(0, 5, preview);
    m_duplicates->setObjectName(QStringLiteral("duplicates"));
    m_duplicates->setHorizontalHeaderLabels({text("Import.Line"), text("Import.Name"), text("Import.Matches"),
                                             text("Import.MatchedBy"), text("Import.Action")});
    m_duplicates->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_duplicates->verticalHeader()->hide();
    m_duplicates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pl->addWidget(m_duplicates, 1);
    m_pages->addWidget(preview);

    // Progress
    auto* progress = new QWidget(m_pages);
    auto* gl = new QVBoxLayout(progress);
    gl->addStretch(1);
    m_progressText = new QLabel(progress);
    gl->addWidget(m_progressText);
    m_progress = new QProgressBar(progress);
    m_progress->setObjectName(QStringLiteral("progress"));
    // The bar counts in thousandths, because the importer reports qint64 counts while a progress
    // bar takes int.
    m_progress->setRange(0, 1000);
    gl->addWidget(m_progress);
    gl->addStretch(1);
    m_pages->addWidget(progress);

    // Summary
    m_summaryText = new QPlainTextEdit(m_pages);
    m_summaryText->setObjectName(QStringLiteral("summary"));
    m_summaryText->setReadOnly(true);
    m_pages->addWidget(m_summaryText);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(text("Import.Back"), this);
    m_next = new QPushButton(text("Import.Next"), this);
    m_next->setObjectName(QStringLiteral("next"));
    m_next->setDefault(true);
    m_cancelButton = new QPushButton(text("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &DLImportContactsDialog::back);
    connect(m_next, &QPushButton::clicked, this, &DLImportContactsDialog::next);
    // One button with three meanings. During a run it only asks the run to stop and the dialog
    // stays open; a further click after the run has ended rejects the dialog.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_running)
            cancelImport();
        else if (page() == SummaryPage)
            accept();
        else
            reject();
    });

    // CSV needs a mapping before anything can be previewed. If guessing it fails, the dialog opens
    // on the summary page with the reason and no run is started. For other formats a trial run is
    // already under way when the constructor returns; its result is queued, so a caller can still
    // connect to runFinished before going back to the event loop.
    if (m_format == QLatin1String("csv")) {
        try {
            m_mapping = DLContactImporter::guessMapping(m_path);
        } catch (const DLImportError& e) {
            m_summaryText->setPlainText(e.reason());
            m_pages->setCurrentIndex(SummaryPage);
            updateButtons();
            return;
        }
        showColumns();
    } else {
        showPreview();
    }
}

// Asks a running import to stop but doesn't wait for it. The worker shares ownership of the flag,
// and its queued calls find the QPointer null and do nothing.
DLImportContactsDialog::~DLImportContactsDialog()
{
    if (m_cancel)
        *m_cancel = true;
}

// The stack's index is the page, so the constructor has to add the widgets in the order of the
// Page enum.
DLImportContactsDialog::Page DLImportContactsDialog::page() const
{
    return Page(m_pages->currentIndex());
}

// Rebuilds the table from m_mapping, so fields chosen earlier are still there when the user comes
// back from the preview.
void DLImportContactsDialog::showColumns()
{
    // The first data row's values, read as text.
    QStringList values;
    {
        // The first record read is the header row and is dropped. If the file can't be opened or
        // has no second record, the list stays empty and values.value(i) below gives empty cells.
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            DLCSVReader reader(&file);
            QStringList fields;
            reader.next(fields);
            if (reader.next(fields) == DLCSVReader::Record)
                values = fields;
        }
    }
    m_columns->setRowCount(0);
    const QStringList choices = fieldChoices();
    for (int i = 0; i < m_mapping.headers().size(); ++i) {
        m_columns->insertRow(i);
        m_columns->setItem(i, 0, new QTableWidgetItem(m_mapping.headers().at(i)));
        m_columns->setItem(i, 1, new QTableWidgetItem(values.value(i)));
        auto* combo = new QComboBox(m_columns);
        combo->addItems(choices);
        const QString field = fieldOf(m_mapping.column(i));
        // A guessed field may be missing from the standard choices, for example a phone column
        // with a label other than the four offered. Without the extra entry setCurrentText() would
        // find no match and the pull-down would show its first item instead of the real mapping.
        if (!choices.contains(field))
            combo->addItem(field);
        // Set before the signal is connected, so filling the table doesn't write back into the
        // mapping.
        combo->setCurrentText(field);
        m_columns->setCellWidget(i, 2, combo);
        connect(combo, &QComboBox::currentTextChanged, this, [this, i](const QString& f) { setField(i, f); });
    }
    m_columns->resizeColumnToContents(0);
    m_pages->setCurrentIndex(ColumnsPage);
    updateButtons();
}

void DLImportContactsDialog::setField(int column, const QString& field)
{
    // The mapping is addressed by the column's number as text, counted from 1: table row 0 is
    // column "1".
    m_mapping.map(QString::number(column + 1), field);
    // When the call comes from the pull-down itself, its text already matches and nothing is done.
    // When it comes from code, the pull-down is brought into line with its signals blocked, or it
    // would call setField() again.
    if (auto* combo = qobject_cast<QComboBox*>(m_columns->cellWidget(column, 2));
        combo && combo->currentText() != field) {
        QSignalBlocker blocker(combo);
        combo->setCurrentText(field);
    }
}

// Collects the settings that preview, trial and import have in common, so they work from the same
// choices. startRun() adds what belongs to a single run: dryRun, cancel and progress.
DLImportOptions DLImportContactsDialog::options() const
{
    DLImportOptions o;
    o.format = m_format;
    if (m_format == QLatin1String("csv"))
        o.mapping = m_mapping;
    // checkedId() is -1 when no button is checked; qMax turns that into 0 before the cast.
    o.duplicates = DLImportOptions::Duplicates(qMax(0, m_policy->checkedId()));
    o.duplicatesByLine = m_byLine;
    o.sourceName = QFileInfo(m_path).fileName();
    return o;
}

// Reads up to 20 rows right here on the GUI thread for a quick look, then leaves the complete
// check to the trial run.
void DLImportContactsDialog::showPreview()
{
    m_preview->setRowCount(0);
    try {
        const QList<DLContactImporter::PreviewRow> rows = DLContactImporter::preview(m_path, options(), 20);
        for (const DLContactImporter::PreviewRow& row : rows) {
            const int r = m_preview->rowCount();
            m_preview->insertRow(r);
            m_preview->setItem(r, 0, new QTableWidgetItem(QString::number(row.line)));
            // A row that couldn't be used shows its problem in place of the name, in red.
            m_preview->setItem(r, 1,
                               new QTableWidgetItem(row.problem.isEmpty() ? row.record.displayName() : row.problem));
            m_preview->setItem(r, 2, new QTableWidgetItem(row.record.organization));
            m_preview->setItem(r, 3, new QTableWidgetItem(row.record.email));
            m_preview->setItem(r, 4, new QTableWidgetItem(phonesText(row.record)));
            if (!row.problem.isEmpty())
                m_preview->item(r, 1)->setForeground(QColor(0xb0, 0x00, 0x20));
        }
        m_preview->resizeColumnsToContents();
    } catch (const DLImportError& e) {
        m_previewNote->setText(e.reason());
    }
    // The page has to change before startRun(), because a trial run doesn't switch pages itself
    // and updateButtons() goes by the current page.
    m_pages->setCurrentIndex(PreviewPage);
    // The trial run finds every duplicate and problem before anything is stored.
    startRun(true);
}

// Sets one policy for all duplicates and drops the choices made for single lines. To overrule it
// for some lines, call setDuplicateAction() afterwards.
void DLImportContactsDialog::setDuplicates(DLImportOptions::Duplicates choice)
{
    if (m_policy->checkedId() != int(choice))
        m_policy->button(int(choice))->setChecked(true);
    m_byLine.clear();
    for (int r = 0; r < m_duplicates->rowCount(); ++r)
        if (auto* combo = qobject_cast<QComboBox*>(m_duplicates->cellWidget(r, 4))) {
            // Blocked because each change would otherwise reach setDuplicateAction() and fill
            // m_byLine again, just after it was cleared. The index is the enum value, so the
            // pull-down's items must stay in the enum's order.
            QSignalBlocker blocker(combo);
            combo->setCurrentIndex(int(choice));
        }
}

// Records the choice for one line, replacing an earlier one, and it then overrides the general
// policy for that line. Rows are found by the line number shown in their first cell, so that cell
// must stay a plain number.
void DLImportContactsDialog::setDuplicateAction(qint64 line, DLImportOptions::Duplicates choice)
{
    m_byLine.insert(line, choice);
    for (int r = 0; r < m_duplicates->rowCount(); ++r)
        if (m_duplicates->item(r, 0)->text().toLongLong() == line)
            if (auto* combo = qobject_cast<QComboBox*>(m_duplicates->cellWidget(r, 4));
                combo && combo->currentIndex() != int(choice)) {
                QSignalBlocker blocker(combo);
                combo->setCurrentIndex(int(choice));
            }
}

// Starts a run and returns at once; the outcome arrives later in runEnded(). It doesn't check for
// a run in progress, so callers must make sure there is none, as next() does.
void DLImportContactsDialog::startRun(bool trial)
{
    m_running = true;
    // Each run gets a fresh flag, so cancelling an earlier run can't stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    if (!trial) {
        m_pages->setCurrentIndex(ProgressPage);
        m_progressText->setText(text("Import.Importing"));
    } else {
        m_previewNote->setText(text("Import.Checking"));
    }
    m_progress->setValue(0);
    updateButtons();
    DLImportOptions o = options();
    o.dryRun = trial;
    // The options hold just a raw pointer to the flag. The worker's lambda captures this shared
    // pointer as well, which keeps the flag alive even if the dialog is destroyed during the run.
    const auto cancel = m_cancel;
    o.cancel = cancel.get();
    QPointer<DLImportContactsDialog> self(this);
    // Widgets may be touched only on the GUI thread, so the update is queued to it. Example: 250
    // of 2000 done sets the bar to 125 of 1000. A total of 0 is skipped, as it would divide by
    // zero.
    o.progress = [self](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            qApp,
            [self, done, total] {
                if (self && total > 0)
                    self->m_progress->setValue(int(done * 1000 / total));
            },
            Qt::QueuedConnection);
    };
    // The opener is fetched here and called inside the worker, so the import uses a context
    // created on its own thread and not the window's m_context.
    auto opener = m_context->opener();
    const QString path = m_path;
    // Whatever the worker needs is captured by value; it must not reach for the dialog's members,
    // since the dialog may be closed meanwhile.
    QThread* thread = QThread::create([self, opener, path, o, cancel, trial] {
        DLImportSummary summary;
        QString error;
        try {
            std::unique_ptr<DLPObjectContext> context = opener();
            summary = DLContactImporter::importFile(*context, path, o);
        } catch (const DLException& e) {
            error = e.reason();
        }
        // Posted to qApp and not to the dialog, which may no longer exist. The pointer is tested
        // on the GUI thread, where the dialog is also destroyed, so it can't vanish between the
        // test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [self, trial, summary, error] {
                if (self)
                    self->runEnded(trial, summary, error);
            },
            Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Ends both kinds of run on the GUI thread. A trial stays on the preview page and refreshes its
// note and duplicates; an import moves on to the summary. imported is emitted only for a real
// import without an error, and before runFinished, which is emitted in every case.
void DLImportContactsDialog::runEnded(bool trial, const DLImportSummary& summary, const QString& error)
{
    m_running = false;
    if (trial) {
        m_trial = summary;
        if (!error.isEmpty()) {
            m_previewNote->setText(error);
        } else {
            // The first number is the records that can be used, whatever would happen to them: 90
            // added, 8 skipped and 2 updated give 100.
            m_previewNote->setText(text("Import.TrialResult")
                                       .arg(summary.added + summary.skipped + summary.updated)
                                       .arg(summary.duplicates.size())
                                       .arg(summary.rejectedCount)
                                       .arg(summary.warnings.size()));
        }
        m_duplicates->setRowCount(0);
        for (const DLImportDuplicate& d : summary.duplicates) {
            const int r = m_duplicates->rowCount();
            m_duplicates->insertRow(r);
            m_duplicates->setItem(r, 0, new QTableWidgetItem(QString::number(d.line)));
            m_duplicates->setItem(r, 1, new QTableWidgetItem(d.name));
            m_duplicates->setItem(r, 2, new QTableWidgetItem(d.contactName));
            m_duplicates->setItem(r, 3, new QTableWidgetItem(d.matchedBy));
            auto* combo = new QComboBox(m_duplicates);
            for (const DLImportOptions::Duplicates a :
                 {DLImportOptions::Skip, DLImportOptions::Update, DLImportOptions::Add})
                combo->addItem(text(actionKey(a)));
            // A choice made for this line before an earlier trial wins over the general policy, so
            // it survives going back to the columns. The index is set before connecting; otherwise
            // the preset would be stored in m_byLine as if the user had picked it.
            combo->setCurrentIndex(
                int(m_byLine.value(d.line, DLImportOptions::Duplicates(qMax(0, m_policy->checkedId())))));
            const qint64 line = d.line;
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, line](int index) { setDuplicateAction(line, DLImportOptions::Duplicates(index)); });
            m_duplicates->setCellWidget(r, 4, combo);
        }
        m_duplicates->resizeColumnsToContents();
    } else {
        m_summary = summary;
        m_summaryText->setPlainText(error.isEmpty() ? summaryText() : error);
        m_pages->setCurrentIndex(SummaryPage);
        if (error.isEmpty())
            emit imported(summary.id);
    }
    updateButtons();
    emit runFinished();
}

// Builds the text from m_summary, so it is meaningful once an import has ended. The sections for
// rejected records and warnings appear only when they have entries.
QString DLImportContactsDialog::summaryText() const
{
    QStringList lines{text("Import.Summary")
                          .arg(m_summary.id)
                          .arg(m_summary.added)
                          .arg(m_summary.updated)
                          .arg(m_summary.skipped)
                          .arg(m_summary.rejectedCount)};
    if (!m_summary.rejected.isEmpty()) {
        lines << QString() << text("Import.RejectedHeading");
        // The reason goes in last, so a sequence such as "%1" inside it isn't taken for a
        // placeholder by a later arg().
        for (const DLRecordProblem& p : m_summary.rejected)
            lines << text("Import.LineReason").arg(p.line).arg(p.reason);
    }
    if (!m_summary.warnings.isEmpty()) {
        lines << QString() << text("Import.WarningsHeading");
        for (const DLRecordProblem& p : m_summary.warnings)
            lines << text("Import.LineReason").arg(p.line).arg(p.reason);
    }
    lines << QString() << text("Import.UndoHint").arg(m_summary.id);
    return lines.join(QLatin1Char('\n'));
}

// Also callable from code, hence its own check for a run in progress. From the preview it starts
// the real import with the choices as they stand at that moment.
void DLImportContactsDialog::next()
{
    if (m_running)
        return;
    switch (page()) {
    case ColumnsPage:
        showPreview();
        break;
    case PreviewPage:
        startRun(false);
        break;
    case SummaryPage:
        accept();
        break;
    default:
        break;
    }
}

// Only the preview of a CSV file has a page to go back to; in other cases the call does nothing.
void DLImportContactsDialog::back()
{
    if (!m_running && page() == PreviewPage && m_format == QLatin1String("csv"))
        showColumns();
}

// Only raises the flag. m_running and the page stay as they are until the worker ends and
// runEnded() is delivered.
void DLImportContactsDialog::cancelImport()
{
    if (m_cancel)
        *m_cancel = true;
}

// Derives the buttons from the current page and m_running alone, so it must be called after either
// changes. The cancel button stays enabled during a run, since it is the way to stop it.
void DLImportContactsDialog::updateButtons()
{
    const Page p = page();
    m_back->setVisible(p == PreviewPage && m_format == QLatin1String("csv"));
    m_back->setEnabled(!m_running);
    m_next->setVisible(p != ProgressPage);
    m_next->setEnabled(!m_running);
    m_next->setText(p == PreviewPage       ? text("Import.Import")
                        : p == SummaryPage ? text("Import.Done")
                                           : text("Import.Next"));
    m_cancelButton->setVisible(p != SummaryPage);
    m_cancelButton->setText(text("Cancel"));
}
