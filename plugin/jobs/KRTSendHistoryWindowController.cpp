/*
 * Shows the send jobs of the signed-in database with the recipients of the selected one, and lets
 * the user resume, cancel, repeat or ask about the delivery of a job. The journal is the source of
 * what is shown: actions write to it or start a runner that does, then refresh() reads it again
 * and rebuilds both tables and the buttons. Actions take their job from the table's selection, so
 * a job must be listed and selected before it can be acted on. Delivery questions run on a pool
 * thread with their own connection and post their result back to the main thread.
 */
#include "KRTSendHistoryWindowController.h"

#include <TKWindowPlacement.h>

#include "KRTAbstractSMSService.h"
#include "KRTDeliveryStatus.h"
#include "KRTQuitWhileSending.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTScheduledSendJob.h"
#include "KRTSendJournal.h"
#include "KRTTwilioSMSService.h"

#include <KRTLog.h>
#include <KRTPlugin.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <TKAlert.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QShortcut>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A weak pointer, so it turns null by itself when the controller is deleted; showHistory() then
// makes a new one.
QPointer<KRTSendHistoryWindowController>& sharedWindow()
{
    static QPointer<KRTSendHistoryWindowController> window;
    return window;
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat) : QString();
}

void setRow(QTableWidget* table, int row, const QStringList& cells, const QVariant& key = {})
{
    // The cells can be selected but not edited. The row's id travels in the first cell's user
    // data, where selectedJob() and selectJob() look for it, so column 0 has to be filled in each
    // row.
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (column == 0)
            item->setData(Qt::UserRole, key);
        table->setItem(row, column, item);
    }
}

// Every column but the last fits its contents; the last takes the rest of the width
// (sizing it to its contents too would undo the stretch until the next resize).
void fitColumns(QTableWidget* table)
{
    for (int column = 0; column + 1 < table->columnCount(); ++column)
        table->resizeColumnToContents(column);
}

// A job sent later whose time has not come: nobody has been texted yet.
bool isWaitingToStart(const KRTSendJob& job)
{
    // Skipped recipients do not count as started: with 2 skipped and 3 pending, a job due in an
    // hour is still waiting. A single accepted one makes started 1, and the job then counts as
    // running although its time lies ahead.
    const int started = job.count(KRTSendRecipient::Accepted) + job.count(KRTSendRecipient::Rejected)
        + job.count(KRTSendRecipient::InFlight) + job.count(KRTSendRecipient::Claimed)
        + job.count(KRTSendRecipient::Uncertain);
    return job.state == KRTSendJob::Running && job.startAt.isValid() && job.startAt > KRTScheduledSendJob::now()
        && started == 0 && job.count(KRTSendRecipient::Pending) > 0;
}

} // namespace

KRTSendHistoryWindowController::KRTSendHistoryWindowController()
{
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

KRTSendHistoryWindowController::~KRTSendHistoryWindowController()
{
    // The flag is set before the wait, so that a question on its way can end early instead of
    // holding up the main thread until it has gone through all its messages. The wait comes before
    // the members are destroyed.
    m_stopAsking->store(true);
    m_askingPool.waitForDone();
    KRTPluginSession::sharedPluginSession()->unregisterSessionObject(this);
}

namespace {

// Where a recipient's message is, for the counts: queued, sent, delivered, failed, undelivered,
// refused (by the service, or a number that cannot be texted) or optedOut.
QString outcomeOf(const KRTSendRecipient& r)
{
    const KRTRecipientState state = r.state;
    // Skipped when the job was made (skipReason) or when it ran (errorMessage), in English or
    // in the language of this run.
    const QString reason = r.skipReason.isEmpty() ? r.errorMessage : r.skipReason;
    // Tested before the states, because an opted-out recipient can be Rejected as well as Skipped.
    // A rejected one with error code 21610 thus becomes optedOut and not refused, which also keeps
    // it out of sendAgainToTheFailed().
    const bool optedOut = r.errorCode == QLatin1String("21610")
        || (state == KRTSendRecipient::Skipped
            && (reason.contains(QLatin1String("opted out"))
                || reason
                    == DLLocalizeString(QStringLiteral("KRTPhoneNumberFormatter"), QStringLiteral("Number.OptedOut"))));
    if (optedOut)
        return QStringLiteral("optedOut");
    if (state == KRTSendRecipient::Rejected || state == KRTSendRecipient::Skipped)
        return QStringLiteral("refused");
    // Pending, claimed, in flight and uncertain recipients all end up here, so "queued" also
    // covers messages that may already have gone out.
    if (state != KRTSendRecipient::Accepted)
        return QStringLiteral("queued");
    // Only these three delivery states are passed on. An accepted message with no delivery state
    // yet, or with any other, counts as sent.
    if (r.deliveryStatus == QLatin1String("delivered") || r.deliveryStatus == QLatin1String("failed")
        || r.deliveryStatus == QLatin1String("undelivered"))
        return r.deliveryStatus;
    return QStringLiteral("sent");
}

} // namespace

QString KRTSendHistoryWindowController::text(const QString& key) const
{
    return DLLocalizeString(QStringLiteral("KRTSendHistoryWindowController"), key);
}

KRTSendHistoryWindowController* KRTSendHistoryWindowController::showHistory()
{
    // An open window is used again. Either way it is filled before it is shown, so what appears is
    // the journal's present state.
    if (!sharedWindow()) {
        auto* controller = new KRTSendHistoryWindowController;
        controller->build();
        sharedWindow() = controller;
    }
    KRTSendHistoryWindowController* controller = sharedWindow();
    controller->refresh();
    // Over the database window it was opened from, not in a corner of the screen.
    QWidget* shown = controller->m_window.get();
    tkPlaceOverActiveWindow(shown);
    controller->m_window->show();
    controller->m_window->raise();
    controller->m_window->activateWindow();
    return controller;
}

void KRTSendHistoryWindowController::addMenuItem(QMenu* pluginsMenu)
{
    if (!pluginsMenu)
        return;
    // The plug-in's submenu is the last one the principal added.
    QMenu* submenu = nullptr;
    for (QAction* action : pluginsMenu->actions())
        if (action->menu())
            submenu = action->menu();
    if (!submenu || submenu->actions().isEmpty())
        return;
    auto* item = new QAction(
        DLLocalizeString(QStringLiteral("KRTSendHistoryWindowController"), QStringLiteral("Menu.SendHistory")),
        submenu);
    // The sign-in is checked at the click and not when the item is made, since the menu can
    // outlast it; without a database the item does nothing. The action is its own receiver, so the
    // connection ends with the submenu that owns it.
    QObject::connect(item, &QAction::triggered, item, [] {
        if (KRTPlugin::objectContext())
            showHistory();
    });
    // After the principal's own items, whose order is fixed.
    submenu->addSeparator();
    submenu->addAction(item);
}

void KRTSendHistoryWindowController::build()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("KRTSendHistoryWindowController"));
    m_window->setWindowTitle(text(QStringLiteral("History.Title")));
    auto* layout = new QVBoxLayout(m_window.get());
    auto* splitter = new QSplitter(Qt::Vertical, m_window.get());
    m_jobs = new QTableWidget(0, 8, splitter);
    // The titles are one localized text split at "|". Their number and order must match the cells
    // that refresh() and showRecipients() pass to setRow(): 8 for jobs, 6 for recipients.
    m_jobs->setHorizontalHeaderLabels(text(QStringLiteral("History.JobColumns")).split(QLatin1Char('|')));
    m_recipients = new QTableWidget(0, 6, splitter);
    m_recipients->setHorizontalHeaderLabels(text(QStringLiteral("History.RecipientColumns")).split(QLatin1Char('|')));
    for (QTableWidget* table : {m_jobs, m_recipients}) {
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setWordWrap(false);
    }
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    m_counts = new QLabel(m_window.get());
    m_counts->setObjectName(QStringLiteral("jobCountsLabel"));
    m_counts->setTextFormat(Qt::PlainText);
    layout->addWidget(m_counts);
    auto* buttons = new QHBoxLayout;
    m_status = new QLabel(m_window.get());
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText); // names and the services' answers
    m_refresh = new QPushButton(text(QStringLiteral("History.Refresh")), m_window.get());
    m_cancel = new QPushButton(text(QStringLiteral("History.Cancel")), m_window.get());
    m_resume = new QPushButton(text(QStringLiteral("History.Resume")), m_window.get());
    m_resume->setDefault(true);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_refresh);
    // Asks Twilio how the selected job's messages (every job's without a selection) were delivered.
    m_delivery = new QPushButton(text(QStringLiteral("History.DeliveryStatus")), m_window.get());
    m_delivery->setObjectName(QStringLiteral("deliveryStatusButton"));
    buttons->addWidget(m_delivery);
    connect(m_delivery, &QPushButton::clicked, this, &KRTSendHistoryWindowController::askDeliveryStatus);
    m_sendAgain = new QPushButton(text(QStringLiteral("History.SendAgain")), m_window.get());
    m_sendAgain->setObjectName(QStringLiteral("sendAgainButton"));
    connect(m_sendAgain, &QPushButton::clicked, this, &KRTSendHistoryWindowController::sendAgainToTheFailed);
    buttons->addWidget(m_sendAgain);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_resume);
    layout->addLayout(buttons);
    m_window->resize(820, 520);

    // Escape closes it, as it closes the other windows of the plug-in.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get());
    connect(close, &QShortcut::activated, m_window.get(), &QWidget::close);
    connect(m_jobs, &QTableWidget::itemSelectionChanged, this, [this] {
        // The status line spoke of the job chosen before.
        if (!isSending())
            m_status->clear();
        showRecipients();
        updateButtons();
    });
    connect(m_refresh, &QPushButton::clicked, this, &KRTSendHistoryWindowController::refresh);
    connect(m_resume, &QPushButton::clicked, this, &KRTSendHistoryWindowController::resumeSelected);
    connect(m_cancel, &QPushButton::clicked, this, &KRTSendHistoryWindowController::cancelSelected);
    // What the host's background work changes shows as it happens.
    for (const char* name : {KRTDeliveryStatusDidChangeNotification, KRTScheduledSendDidChangeNotification})
        DLNotificationCenter::defaultCenter()->addObserver(this, QString::fromLatin1(name), nullptr,
                                                           [this](const DLNotification&) { refresh(); });
}

void KRTSendHistoryWindowController::refresh()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        return;
    // A journal is tied to one context, so it is made anew when the signed-in context is a
    // different one.
    if (!m_journal || m_journal->context() != context)
        m_journal = std::make_unique<KRTSendJournal>(context);
    const qint64 selected = selectedJob();
    const QList<KRTSendJob> jobs = m_journal->jobs(500);
    // Refilling the table would otherwise fire the selection handler for half-filled rows. The
    // block lasts to the end of the method and covers selectJob(), so recipients and buttons are
    // updated by hand below. It also keeps the status line: the handler would clear a text that a
    // caller set just before refreshing.
    const QSignalBlocker blocker(m_jobs);
    m_jobs->setRowCount(int(jobs.size()));
    for (int row = 0; row < jobs.size(); ++row) {
        const KRTSendJob& job = jobs.at(row);
        setRow(m_jobs, row,
               {QString::number(job.id), timeText(job.createdAt), timeText(job.startAt), job.createdBy,
                text(job.service),
                text(QStringLiteral("History.State.")
                     + (isWaitingToStart(job) ? QStringLiteral("waiting") : krtStateText(job.state))),
                text(QStringLiteral("History.Counts")).arg(job.count(KRTSendRecipient::Accepted)).arg(job.total),
                job.stopReason},
               job.id);
    }
    fitColumns(m_jobs);
    // The selection is restored by id, not by row. If job 41 was in row 0 and a newer job now
    // stands above it, row 1 is selected. Without an earlier selection the first job is taken, and
    // with an empty list the id 0 matches no row.
    selectJob(selected ? selected : (jobs.isEmpty() ? 0 : jobs.first().id));
    showRecipients();
    updateButtons();
}

qint64 KRTSendHistoryWindowController::selectedJob() const
{
    // The table does not exist before build(). No selection gives 0, which the callers take as "no
    // job".
    const QList<QTableWidgetItem*> items = m_jobs ? m_jobs->selectedItems() : QList<QTableWidgetItem*>();
    for (QTableWidgetItem* item : items)
        if (item->column() == 0)
            return item->data(Qt::UserRole).toLongLong();
    return 0;
}

void KRTSendHistoryWindowController::selectJob(qint64 jobId)
{
    // An id that is not listed leaves the selection as it was. Outside refresh() the signals are
    // not blocked, so selecting a row also updates the recipients and buttons.
    for (int row = 0; row < m_jobs->rowCount(); ++row)
        if (m_jobs->item(row, 0)->data(Qt::UserRole).toLongLong() == jobId)
            m_jobs->selectRow(row);
}

void KRTSendHistoryWindowController::showRecipients()
{
    const qint64 id = selectedJob();
    const QList<KRTSendRecipient> recipients = id && m_journal ? m_journal->recipients(id) : QList<KRTSendRecipient>();
    m_recipients->setRowCount(int(recipients.size()));
    for (int row = 0; row < recipients.size(); ++row) {
        const KRTSendRecipient& r = recipients.at(row);
        // An error outranks a skip reason, and the provider's message id shows only when there is
        // neither.
        QString detail = !r.errorMessage.isEmpty() ? r.errorMessage
            : !r.skipReason.isEmpty()              ? r.skipReason
                                                   : r.providerMessageId;
        // Delivery in a column of its own, beside the message id or the reason.
        const QString delivery
            = r.deliveryStatus.isEmpty() ? QString() : KRTDeliveryStatus::describe(r.deliveryStatus, r.errorCode);
        setRow(m_recipients, row,
               {r.contactName, r.number, text(QStringLiteral("History.RecipientState.") + krtStateText(r.state)),
                delivery, detail, r.mergedText},
               r.id);
    }
    fitColumns(m_recipients);
    // The job's recipients by where their message is.
    QMap<QString, int> counts;
    // Each recipient falls into exactly one kind, so the counts add up to the number of
    // recipients. A delivered message is not counted as sent as well.
    for (const KRTSendRecipient& r : recipients)
        ++counts[outcomeOf(r)];
    QStringList parts;
    // Queued and sent appear even at zero, the others only when they occur. Of 10 recipients with
    // 7 delivered, 2 accepted without a delivery state and 1 rejected, the line gives queued 0,
    // sent 2, delivered 7 and refused 1.
    for (const char* kind : {"queued", "sent", "delivered", "failed", "undelivered", "refused", "optedOut"})
        if (counts.value(QString::fromLatin1(kind)) > 0 || qstrcmp(kind, "queued") == 0 || qstrcmp(kind, "sent") == 0)
            parts << text(QStringLiteral("History.Count.") + QString::fromLatin1(kind))
                         .arg(counts.value(QString::fromLatin1(kind)));
    m_counts->setText(id ? parts.join(QStringLiteral(" \u00b7 ")) : QString());
}

bool KRTSendHistoryWindowController::isSending() const
{
    // Speaks only of the runner this window started. A job sent by the cron job or by another
    // process does not count, and the pointer is null again once the runner is deleted.
    return m_runner && m_runner->isRunning();
}

void KRTSendHistoryWindowController::updateButtons()
{
    const std::optional<KRTSendJob> job = selectedJob() && m_journal ? m_journal->job(selectedJob()) : std::nullopt;
    // Cancel is offered while any recipient is unsettled, also during a send of this window;
    // unlike Resume and Send Again it does not depend on isSending().
    const bool open = job
        && job->count(KRTSendRecipient::Pending) + job->count(KRTSendRecipient::Uncertain)
                + job->count(KRTSendRecipient::Claimed) + job->count(KRTSendRecipient::InFlight)
            > 0;
    // A job whose sender is gone is resumable here as from the command line; a dry run never is.
    m_resume->setEnabled(job && !isSending() && KRTSendJobSteps::isResumable(m_journal.get(), *job));
    m_cancel->setEnabled(job && open);
    // These are the three outcomes sendAgainToTheFailed() picks, and the two lists must stay
    // alike: an outcome named only here would enable a button that finds nobody to send to. During
    // a send the button stays off, as the method would return at once.
    bool failed = false;
    if (job && !isSending())
        for (const KRTSendRecipient& r : m_journal->recipients(job->id)) {
            const QString outcome = outcomeOf(r);
            failed = failed || outcome == QLatin1String("failed") || outcome == QLatin1String("undelivered")
                || outcome == QLatin1String("refused");
        }
    m_sendAgain->setEnabled(failed);
}

void KRTSendHistoryWindowController::resumeSelected()
{
    const qint64 id = selectedJob();
    const std::optional<KRTSendJob> job = id && m_journal ? m_journal->job(id) : std::nullopt;
    if (!job || isSending())
        return;
    try {
        // The same road as every other resume: recovery, look-ups, then the runner.
        QString refusal;
        std::unique_ptr<KRTSendJobRunner> started
            = KRTSendJobSteps::resume(m_journal.get(), id, KRTSendJobSteps::ResumeOptions(), &refusal);
        // No runner means the job cannot be resumed, and refusal says why. The journal may have
        // changed on the way, so the tables are read again; the text set before stays, because
        // refresh() blocks the selection handler.
        if (!started) {
            m_status->setText(refusal);
            refresh();
            return;
        }
        KRTSendJobRunner* runner = started.release();
        // The window owns the runner from here: it is deleted with the window unless the finished
        // handler gets there first.
        runner->setParent(this);
        KRTQuitWhileSending::watch(runner);
        // Each step reads the whole list again, so the counts and the recipients' states keep up
        // with the send.
        connect(runner, &KRTSendJobRunner::progress, this, [this](int handled, int total) {
            m_status->setText(
                DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), QStringLiteral("Wrenlo.sendProgress"))
                    .arg(handled)
                    .arg(total));
            refresh();
        });
        // Queued, so the handler runs after the runner has returned from emitting the signal.
        // deleteLater() only marks the runner for deletion at a later turn of the event loop, so
        // summary() can still use it on the next line.
        connect(
            runner, &KRTSendJobRunner::finished, this,
            [this, runner, id] {
                runner->deleteLater();
                m_status->setText(KRTSendJobSteps::summary(m_journal.get(), id, 5, runner));
                refresh();
            },
            Qt::QueuedConnection);
        m_runner = runner;
        refresh();
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("Resuming send job %1 failed: %2").arg(id).arg(error.reason()));
        m_status->setText(error.reason());
    }
}

void KRTSendHistoryWindowController::sendAgainToTheFailed()
{
    const qint64 id = selectedJob();
    const std::optional<KRTSendJob> job = id && m_journal ? m_journal->job(id) : std::nullopt;
    if (!job || isSending())
        return;
    DLPObjectContext* context = m_journal->context();
    QList<GWContact*> contacts;
    // The outcome is worked out afresh from the journal, so recipients whose delivery state
    // changed since the table was filled are judged by their present one.
    for (const KRTSendRecipient& r : m_journal->recipients(id)) {
        const QString outcome = outcomeOf(r);
        if (outcome != QLatin1String("failed") && outcome != QLatin1String("undelivered")
            && outcome != QLatin1String("refused"))
            continue;
        // A recipient whose id yields no Contact object is left out. The question below therefore
        // counts contacts found, not failed rows: of 5 failed with 1 not found it asks about 4.
        if (auto* contact
            = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), r.contactId)))
            contacts << contact;
    }
    if (contacts.isEmpty())
        return;
    // Only the first button, answer 0, goes on. Nothing has been written up to here, so any other
    // answer leaves no trace in the journal.
    if (TKAlert::ask(text(QStringLiteral("__PRODUCT_NAME__")),
                     text(QStringLiteral("History.SendAgainQuestion")).arg(contacts.size()),
                     {text(QStringLiteral("History.SendAgainButton")), text(QStringLiteral("Wrenlo.mainCancelButton"))},
                     m_window.get(), TKAlertStyleInformational)
        != 0)
        return;
    try {
        std::unique_ptr<KRTAbstractSMSService> service = KRTAbstractSMSService::serviceForIdentifier(job->service);
        if (!service) {
            m_status->setText(KRTSendJobSteps::refusalForService(job->service));
            return;
        }
        // Merged again for each of them; it starts as a stopped job that Resume sends.
        const KRTSendJob again
            = KRTSendJobSteps::createJob(m_journal.get(), service.get(), job->service, job->content, contacts,
                                         KRTSendJobRunner::settingsForService(job->service));
        m_journal->setJobState(again.id, KRTSendJob::Stopped, QString());
        // The order matters. The new job has to be listed before selectJob() can find it, and
        // selected before resumeSelected(), which takes its job from the selection, can send it.
        // If the resume is refused, the job stays in the history as a stopped one and can be
        // resumed later.
        refresh();
        selectJob(again.id);
        resumeSelected();
    } catch (const DLException& error) {
        m_status->setText(error.reason());
    }
}

void KRTSendHistoryWindowController::cancelSelected()
{
    const qint64 id = selectedJob();
    const std::optional<KRTSendJob> job = id && m_journal ? m_journal->job(id) : std::nullopt;
    if (!job)
        return;
    try {
        // The cases go from narrow to wide. A send of this window is stopped through its runner. A
        // job waiting for its time is in the Running state too, so it must be caught before the
        // plain Running case; otherwise it would get the reason "cancelled" instead of the one
        // saying that it had not started. Only what is left counts as stopped, and there the
        // pending recipients are skipped before the job is settled.
        if (m_runner && m_runner->jobId() == id && m_runner->isRunning()) {
            m_runner->cancel();
        } else if (isWaitingToStart(*job)) {
            // The host's cron job and the workers start only running jobs.
            m_journal->setJobState(id, KRTSendJob::Stopped, text(QStringLiteral("History.CancelledBeforeStart")));
        } else if (job->state == KRTSendJob::Running) {
            // Another window or the workers send it: they stop before their next request.
            m_journal->setJobState(id, KRTSendJob::Stopped, QStringLiteral("cancelled"));
        } else {
            // A stopped job: the rest is not sent. What may have arrived stays uncertain.
            m_journal->skipPending(id, text(QStringLiteral("History.CancelledReason")));
            m_journal->settleJob(id);
        }
    } catch (const DLException& error) {
        m_status->setText(error.reason());
    }
    refresh();
}

void KRTSendHistoryWindowController::askDeliveryStatus()
{
    // One question at a time: m_asking is set and cleared on the main thread only, so it needs no
    // lock.
    if (!m_journal || m_asking)
        return;
    // The account is read here, on the main thread; the asking touches only its own connection.
    auto service = std::make_shared<KRTTwilioSMSService>();
    QString reason;
    if (!service->prepareForJob(&reason)) {
        m_status->setText(reason);
        return;
    }
    KRTDeliveryStatus::Query query;
    query.jobId = selectedJob();
    // The task gets its own share of the flag and does not reach through the window for it.
    const std::shared_ptr<std::atomic<bool>> stop = m_stopAsking;
    query.stopped = [stop] { return stop->load(); };
    const auto open = m_journal->context()->opener();
    m_asking = true;
    m_delivery->setEnabled(false);
    m_status->setText(text(QStringLiteral("History.DeliveryAsking")));
    // The task may end after the window is gone. This pointer is then null, and the result is
    // dropped.
    QPointer<KRTSendHistoryWindowController> self(this);
    // The journal made here lives on the pool thread with a connection opened there, apart from
    // m_journal. A database error becomes the result's failure text, so deliveryStatusAsked()
    // still runs and the button does not stay disabled.
    m_askingPool.start([self, service, query, open] {
        KRTDeliveryStatus::Result result;
        try {
            const std::unique_ptr<DLPObjectContext> context = open();
            KRTSendJournal journal(context.get());
            result = KRTDeliveryStatus::refresh(&journal, *service, query);
        } catch (const DLException& error) {
            result.failure = error.reason();
        }
        // Posted to the application object, which does not depend on the window's life. The window
        // is looked at only inside the posted call, on the main thread, where it is also deleted,
        // so it cannot vanish between the test and the use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result] {
                if (!self)
                    return;
                self->deliveryStatusAsked(result);
            },
            Qt::QueuedConnection);
    });
}

void KRTSendHistoryWindowController::deliveryStatusAsked(const KRTDeliveryStatus::Result& result)
{
    m_asking = false;
    m_delivery->setEnabled(true);
    // A failure replaces the count of answers. refresh() still follows, since some delivery states
    // may have been recorded before the failure.
    m_status->setText(result.failure.isEmpty()
                          ? DLLocalizePlural(this, QStringLiteral("History.DeliveryAsked"), int(result.answered))
                          : result.failure);
    refresh();
}

void KRTSendHistoryWindowController::dispose()
{
    // A question on its way stops before its next request.
    m_stopAsking->store(true);
    // The database goes with the sign-off.
    if (m_runner)
        m_runner->abandon();
    // The window disappears at once, though its deletion has to wait for the event loop.
    if (m_window)
        m_window->hide();
    // The next sign-in makes a window of its own, also before this one is deleted.
    if (sharedWindow() == this)
        sharedWindow() = nullptr;
    // The destructor then waits for a running question; the flag set above gives it a head start
    // on stopping.
    deleteLater();
}
