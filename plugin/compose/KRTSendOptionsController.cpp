/*
 * Adds the choices of a send to the window's layout, works out who is texted when contacts share a
 * number, asks for confirmation and sends a test. The constructor looks the layouts up and creates
 * no controls when they are absent, so the getters for the choices allow for null boxes. fold()
 * fills the shared-number result once, and the methods that need it call it first. The test send
 * has a journal and a runner of its own, apart from the window's job.
 */
#include "KRTSendOptionsController.h"

#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRTQuitWhileSending.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"
#include "KRTSendPreview.h"
#include "KRTSendPreviewPane.h"
#include "KRTSendSMSWindowController.h"

#include <KRTPlugin.h>
#include <KRTToxTextView.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <MCUserDefaults.h>
#include <TKAlert.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QWidget>

namespace {

// The user's own number for tests, per login, in the database: {"sam": "+15550100"}.
const QString kOwnNumbersKey = QStringLiteral("KRTOwnNumbers");

// The login is the key to the stored own number and the creator of the test job; it is empty when
// the context has no user.
QString loginOf(DLPObjectContext* context)
{
    GWUser* user = context ? context->user() : nullptr;
    return user ? user->valueForKey(QStringLiteral("login")).toString() : QString();
}

} // namespace

KRTSendOptionsController::KRTSendOptionsController(KRTSendSMSWindowController* window)
    : QObject(window)
    , m_window(window)
{
    // The window creates this object while it is still being built, but its widget is set by then,
    // so this call returns it instead of building it again.
    QWidget* shown = window->window();
    auto* main = qobject_cast<QVBoxLayout*>(shown->layout());
    auto* status = shown->findChild<QHBoxLayout*>(QStringLiteral("statusRow"));
    // The control pointers then stay null, and the getters answer with the defaults: each number
    // once, no stop at a refusal, no later time.
    if (!main || !status)
        return;

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("sendOptionsRow"));
    row->setSpacing(18);
    m_eachNumberOnce = new QCheckBox(shown);
    m_eachNumberOnce->setObjectName(QStringLiteral("eachNumberOnceCheckBox"));
    // Set before toggled is connected, so the default does not announce a change of recipients.
    m_eachNumberOnce->setChecked(true);
    m_eachNumberOnce->setVisible(false);
    connect(m_eachNumberOnce, &QCheckBox::toggled, this, &KRTSendOptionsController::recipientsChanged);
    // Beside the recipients it is about; in the row below it would make the window wider than
    // a small screen.
    status->insertWidget(status->count() - 1, m_eachNumberOnce);

    m_sendLater = new QCheckBox(text("Send.Later"), shown);
    m_sendLater->setObjectName(QStringLiteral("sendLaterCheckBox"));
    m_sendLaterTime = new QDateTimeEdit(QDateTime::currentDateTime().addSecs(3600), shown);
    m_sendLaterTime->setObjectName(QStringLiteral("sendLaterTime"));
    m_sendLaterTime->setCalendarPopup(true);
    m_sendLaterTime->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    m_sendLaterTime->setEnabled(false);
    connect(m_sendLater, &QCheckBox::toggled, m_sendLaterTime, &QWidget::setEnabled);
    row->addWidget(m_sendLater);
    row->addWidget(m_sendLaterTime);
    m_stopAtFirstRefusal = new QCheckBox(text("Send.StopAtFirstRefusal"), shown);
    m_stopAtFirstRefusal->setObjectName(QStringLiteral("stopAtFirstRefusalCheckBox"));
    m_stopAtFirstRefusal->setChecked(
        KRTSendJobRunner::settingsForService(KRTDefaults::sharedDefaults()->selectedService()).stopAtFirstRefusal);
    // clicked is not emitted for setChecked(), so loading the service's setting into the box does
    // not count as a choice of the user.
    connect(m_stopAtFirstRefusal, &QCheckBox::clicked, this, [this] { m_stopChosen = true; });
    row->addWidget(m_stopAtFirstRefusal);
    row->addStretch(1);

    m_testButton = new QPushButton(text("Send.TestToMe"), shown);
    m_testButton->setObjectName(QStringLiteral("sendTestButton"));
    m_testButton->setAutoDefault(false);
    connect(m_testButton, &QPushButton::clicked, this, &KRTSendOptionsController::sendTestToMe);
    row->addWidget(m_testButton);
    main->insertLayout(main->indexOf(status) + 1, row);
    if (window->contactsRead())
        fold();
}

// Const because the getters call it; the result is kept in mutable members. It is worked out once,
// so a later change of the phone region does not reach an open window.
void KRTSendOptionsController::fold() const
{
    if (m_folded || !m_window)
        return;
    // Set before the work is done: sharedNumbersText() below calls fold() again and has to return
    // from it at once. For the same reason m_shared is filled before that call.
    m_folded = true;
    m_shared = KRTSharedNumbers::fold(m_window->contacts(), KRTDefaults::sharedDefaults()->phoneRegion());
    if (!m_eachNumberOnce)
        return;
    // Everybody who shares a number: the contacts folded away plus the one texted in each group.
    // Groups of three and of two people give 2 + 1 folded and 2 texted, so the label says 5.
    m_eachNumberOnce->setText(
        text("Send.EachNumberOnce").arg(QLocale().toString(m_shared.foldedCount() + int(m_shared.groups.size()))));
    m_eachNumberOnce->setToolTip(sharedNumbersText());
    m_eachNumberOnce->setVisible(!m_shared.groups.isEmpty());
}

const KRTSharedNumbers::Result& KRTSendOptionsController::sharedNumbers() const
{
    fold();
    return m_shared;
}

QString KRTSendOptionsController::text(const char* key) const
{
    return DLLocalizeString(this, QString::fromLatin1(key));
}

bool KRTSendOptionsController::eachNumberOnce() const
{
    return !m_eachNumberOnce || m_eachNumberOnce->isChecked();
}

QList<GWContact*> KRTSendOptionsController::recipients() const
{
    if (!m_window)
        return {};
    fold();
    // Unticking the box only switches to the window's full list; m_shared is kept, so ticking it
    // again needs no new folding.
    return eachNumberOnce() && !m_shared.groups.isEmpty() ? m_shared.recipients : m_window->contacts();
}

QString KRTSendOptionsController::sharedNumbersText() const
{
    fold();
    QStringList lines;
    for (const KRTSharedNumbers::Group& group : m_shared.groups) {
        QStringList names;
        for (GWContact* contact : group.folded)
            names << contact->name();
        lines << text("Send.SharesNumber").arg(names.join(QStringLiteral(", ")), group.number, group.texted->name());
    }
    return lines.join(QLatin1Char('\n'));
}

bool KRTSendOptionsController::stopAtFirstRefusal() const
{
    return m_stopAtFirstRefusal && m_stopAtFirstRefusal->isChecked();
}

// Callers test the result with isValid(); a null time means that the send starts at once.
QDateTime KRTSendOptionsController::sendLaterAt() const
{
    return m_sendLater && m_sendLater->isChecked() ? m_sendLaterTime->dateTime() : QDateTime();
}

// True only when the first button, Schedule or Send, was pressed. The totals are worked out for
// the people passed in, so the question speaks of the contacts the caller is about to text. A
// preview that fails does not stop the question: its reason stands in place of the totals.
bool KRTSendOptionsController::confirmSend(const QList<GWContact*>& people)
{
    if (!m_window)
        return false;
    QString totals;
    try {
        const KRTSendPreview preview = KRTSendPreview::fromSettings(KRTPlugin::objectContext());
        totals = KRTSendPreviewPane::totalsText(
            preview.totals(preview.rows(m_window->messageContentTextView()->string(), people)));
    } catch (const DLException& exception) {
        totals = exception.reason(); // the send itself says it again
    }
    const QString count = people.size() == 1 ? text("Send.ConfirmOnePerson")
                                             : text("Send.ConfirmPeople").arg(QLocale().toString(people.size()));
    const QDateTime later = sendLaterAt();
    if (later.isValid()) {
        // Checked when the user presses Send, because a time that was ahead when it was entered
        // may have passed since.
        if (later < QDateTime::currentDateTime()) {
            TKAlert::inform(text("__PRODUCT_NAME__"), text("Send.LaterInThePast"));
            return false;
        }
        return TKAlert::ask(
                   text("__PRODUCT_NAME__"),
                   text("Send.ConfirmLater").arg(count, totals, QLocale().toString(later, QLocale::ShortFormat)),
                   {text("Send.Schedule"), text("Wrenlo.mainCancelButton")}, m_window->window(),
                   TKAlertStyleInformational)
            == 0;
    }
    return TKAlert::ask(text("__PRODUCT_NAME__"), text("Send.Confirm").arg(count, totals),
                        {text("Wrenlo.sendButton"), text("Wrenlo.mainCancelButton")}, m_window->window(),
                        TKAlertStyleInformational)
        == 0;
}

// Puts a job with one recipient in the test journal and runs it with the selected service. The
// returns before the journal leave no job behind, and a second press while a test runs does
// nothing. Once the runner has started, the finished handler enables the button again and reports
// the outcome.
void KRTSendOptionsController::sendTestToMe()
{
    if (!m_window || (m_testRunner && m_testRunner->isRunning()))
        return;
    DLPObjectContext* context = KRTPlugin::objectContext();
    const QList<GWContact*> people = recipients();
    if (!context || people.isEmpty())
        return;
    QWidget* const parent = m_window->window();
    const QString content = m_window->messageContentTextView()->string();
    const QString refusal = KRTSendJobSteps::refusalForMessage(content);
    if (!refusal.isEmpty()) {
        TKAlert::inform(text("__PRODUCT_NAME__"), refusal, parent);
        return;
    }
    // The user's own number: asked the first time, kept for this user in the database.
    MCUserDefaults* defaults = context->userDefaults();
    const QString login = loginOf(context);
    QVariantMap numbers = defaults->dictionaryForKey(kOwnNumbersKey);
    QString number = numbers.value(login).toString();
    // A cancelled or blank prompt ends the test and stores nothing, so the next test asks again.
    if (number.isEmpty()) {
        bool ok = false;
        number = QInputDialog::getText(m_window->window(), text("__PRODUCT_NAME__"), text("Send.OwnNumberPrompt"),
                                       QLineEdit::Normal, QString(), &ok)
                     .trimmed();
        if (!ok || number.isEmpty())
            return;
        // The whole map is written back with one entry added, so the other logins keep their
        // numbers.
        numbers.insert(login, number);
        defaults->setDictionary(numbers, kOwnNumbersKey);
    }
    const QString identifier = KRTDefaults::sharedDefaults()->selectedService();
    std::unique_ptr<KRTAbstractSMSService> service = KRTSendSMSWindowController::serviceForIdentifier(identifier);
    if (!service)
        return;
    // Merged for the first recipient, as they will read it; a job of its own with no note on anyone.
    KRTSendRecipient me;
    me.contactId = 0;
    me.contactName = text("Send.TestRecipient");
    me.number = number;
    // Merging and formatting need the service, so they come before it is moved into the runner.
    me.mergedText = service->mergeSMSContent(content, people.first());
    me.numberSent = service->numberForProvider(number);
    KRTSendJob job;
    job.createdBy = login;
    job.service = identifier;
    job.content = content;
    try {
        // The runner gets a plain pointer to this journal, which is therefore a member and
        // outlives this call.
        m_testJournal = std::make_unique<KRTSendJournal>(context);
        const KRTSendJob made = m_testJournal->createJob(job, {me});
        auto* runner = new KRTSendJobRunner(m_testJournal.get(), std::move(service), made.id,
                                            KRTSendJobRunner::settingsForService(identifier), this);
        KRTQuitWhileSending::watch(runner);
        m_testRunner = runner;
        m_testButton->setEnabled(false);
        // The handler runs inside the runner's own signal, so the runner may only be deleted
        // later. The job's id is copied because `made` is gone by then, and m_window is tested
        // because the window may be gone too.
        connect(runner, &KRTSendJobRunner::finished, this, [this, runner, number, id = made.id] {
            runner->deleteLater();
            m_testButton->setEnabled(true);
            TKAlert::inform(text("__PRODUCT_NAME__"),
                            KRTSendJobSteps::everyoneAccepted(m_testJournal.get(), id)
                                ? text("Send.TestSent").arg(number)
                                : KRTSendJobSteps::summary(m_testJournal.get(), id, 3),
                            m_window ? m_window->window() : nullptr);
        });
        if (!runner->start()) {
            m_testJournal->settleJob(made.id, runner->stopReason());
            // Copied before the runner that holds it is deleted.
            const QString reason = runner->stopReason();
            delete runner;
            m_testButton->setEnabled(true);
            TKAlert::inform(text("__PRODUCT_NAME__"), reason, parent);
        }
    } catch (const DLException& exception) {
        // Covers a failure to write the job, with the button still enabled, as well as one in
        // start(), with the button already disabled.
        m_testButton->setEnabled(true);
        TKAlert::inform(text("__PRODUCT_NAME__"), exception.reason(), parent);
    }
}
