// wrenlo-send: signs in like the host, applies the Send SMS command's rules, merges and
// sends through the selected service, writes the notes and reports on standard error.
#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRTDeliveryStatus.h"
#include "KRTPhoneNumberFormatter.h"
#include "KRTSendJobRunner.h"
#include "KRTSendPreview.h"
#include "KRTSendPreviewReport.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"
#include "KRTSharedNumbers.h"
#include "KRTRepliesCommand.h"
#include "KRTSchemaSteps.h"
#include "KRWrenlo.h"

#include <DLBundle.h>
#include <DLDemoDatabase.h>
#include <DLLocalization.h>
#include <DLDocument.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>
#include <DLSelector.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <TKAlert.h>
#include <TKTerminalStream.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QTextStream>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace {

// SIGTERM (systemctl stop) and SIGINT end a worker cleanly: nothing new goes out, what is on
// its way is recorded, the rest is left to the other workers.
volatile std::sig_atomic_t g_stopRequested = 0;

// Only stores to the flag, because a signal handler may do very little else; a volatile
// sig_atomic_t is a type it is allowed to write. runWorker reads the flag between its steps, and
// runJob polls it from a timer while a worker's event loop runs.
extern "C" void requestStop(int)
{
    g_stopRequested = 1;
}

// Called by runWorker alone, so for every other command SIGTERM and SIGINT keep their default
// effect and end the process at once.
void stopOnTerminationSignals()
{
    // The empty initialiser leaves sa_flags at 0, so no SA_RESTART is asked for and no other
    // option of sigaction is switched on by stray stack contents.
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Exit codes: every number accepted; something was not sent; the command line or sign-in failed.
constexpr int kAllSent = 0;
// Covers more than refused numbers: it is also the answer when no contact matches, when the
// question about the others is declined, when settings are missing and when another sender still
// holds part of the job.
constexpr int kNotAllSent = 1;
constexpr int kUsage = 2;

// Names and texts from the database reach the terminal escaped.
TKTerminalStream& err()
{
    // Built on first use and shared by all functions here, so their lines stay in order. Callers
    // flush it themselves where the text has to show before a wait or before another stream writes
    // to the same terminal.
    static TKTerminalStream stream(stderr);
    return stream;
}

// The command's own messages in the user's language; "wrenlo-send:", "sent n of N" and the
// tables of jobs stay as scripts read them.
QString say(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRWrenlo"), QString::fromLatin1(key));
}

// The count is handed over so that the plural form fits it. Callers then fill in only what is left
// with arg, such as the job's id or its start time.
QString sayCounted(const char* key, int n)
{
    return DLLocalizePlural(QStringLiteral("KRWrenlo"), QString::fromLatin1(key), n);
}

// Help that was asked for is a result: it goes to standard output and exits 0. After a wrong
// command line the same text goes to standard error and the exit code is 2, so a script reading
// the output does not mistake it for data.
int usage(bool asked = false)
{
    TKTerminalStream out(asked ? stdout : stderr);
    out << "usage: wrenlo-send [--database URL [--password-file FILE]] [--user LOGIN] (--to QUALIFIER | --contact "
           "ID...)\n"
           "                   (--text TEXT | --template NAME) [--yes] [--each-contact]\n"
           "                   [--dry-run [--json]]\n"
           "                   [--rate PER_SECOND] [--concurrency N] [--workers] [--at TIME]\n"
           "                   [--stop-at-first-refusal]\n"
           "       wrenlo-send [--database URL] jobs | show JOB | resume JOB | status [JOB] | cancel JOB\n"
           "                   | worker [--until-idle] | inbox [--unread] [--json] | reply CONTACT --text TEXT\n"
           "  --database   SQLite file or postgresql:// URL (default: the demo database); leave the\n"
           "               password out of the URL: it comes from PGPASSWORD, ~/.pgpass or --password-file\n"
           "  --password-file FILE  a libpq password file (host:port:database:user:password, mode 0600)\n"
           "  --user       login to sign in as (default: the first active user)\n"
           "  --to         contacts matching a qualifier, e.g. \"lastName = 'Miller'\"\n"
           "  --contact    a contact's id; may be repeated\n"
           "  --text       the message; merge fields are written <$contact.firstName$>\n"
           "  --template   a stored template, by name\n"
           "  --yes        send to the others when some contacts have no mobile number\n"
           "  --each-contact  text every contact, also those who share a number with another\n"
           "               (by default each number is texted once, merged for the first of them)\n"
           "  --dry-run    write the job and its merged texts to the send journal, send nothing, and print\n"
           "               every recipient's number as sent, text, encoding, segments and warnings\n"
           "  --json       with --dry-run: one JSON object per recipient, then the totals\n"
           "  --rate       messages per second at most (0: no limit; default: the service's setting)\n"
           "  --concurrency  requests on their way at once (default: the service's setting)\n"
           "  --workers    leave the sending to `wrenlo-send worker` processes (PostgreSQL)\n"
           "  --stop-at-first-refusal  a number the service refuses stops the send (else it is noted\n"
           "               for that recipient and the send goes on); resume keeps the choice\n"
           "  --at         send later: the job waits until TIME (ISO 8601, local time unless it names\n"
           "               a zone, e.g. 2026-12-19T09:00) for `wrenlo-send worker` or the host\n"
           "  cancel JOB   stops a job that has not started yet\n"
           "  jobs         the send journal's jobs, newest first\n"
           "  show JOB     a job and each recipient's state\n"
           "  resume JOB   looks up uncertain messages where the service can, then sends the pending\n"
           "  status [JOB] asks Twilio how the job's accepted messages (all jobs' without JOB) are delivered\n"
           "  worker       sends the pending recipients of jobs handed to the workers, and follows\n"
           "               the delivery of Twilio messages for a day after they went out; SIGTERM\n"
           "               stops it once the messages on their way are recorded\n"
           "  --until-idle with worker: ends when no job is left for the workers\n"
           "  inbox        fetches the replies customers sent to the Twilio numbers and lists every received\n"
           "               message with its contact, newest first (* unread); --unread only the unread ones,\n"
           "               --json one JSON object per message\n"
           "  reply CONTACT  answers a contact (its id) or a number that wrote (+15551230001) with --text,\n"
           "               through the send journal; the worker also fetches replies between sends\n"
           "  --help       this help\n"
           "WRENLO_DATABASE in the environment stands for --database when it is not given.\n"
           "Exits 0 only when every number was accepted.\n";
    out.flush();
    return asked ? kAllSent : kUsage;
}

// Filled by parse and read by everything after it. The optional members separate "not given" from
// a given value: --rate 0 lifts the limit, while no --rate keeps the service's own setting.
struct Options
{
    QString database;
    QString passwordFile;
    QString user;
    QString qualifier;
    QStringList contactIds;
    // An optional, so that an empty --text still counts as given: parse accepts it, and main then
    // has KRTSendJobSteps::refusalForMessage judge the content.
    std::optional<QString> text;
    std::optional<QString> templateName;
    bool yes = false;
    bool eachContact = false; // a number several contacts share is texted to each of them
    bool dryRun = false;
    bool json = false;
    bool workers = false;
    bool untilIdle = false;
    bool stopAtFirstRefusal = false;
    std::optional<double> rate;
    std::optional<int> concurrency;
    // Invalid unless --at was given; handOver tests isValid() to tell a later send from one that
    // starts now.
    QDateTime startAt;
    // Parse also stores "status" and "cancel" here. Empty means a new send, which is built from
    // the recipient and message options.
    QString command; // "", "jobs", "show", "resume", "worker", "inbox", "reply"
    QString replyTo; // reply: a contact's id or a number
    bool unread = false;
    // Positive for show, resume and cancel, which parse refuses without a job. For status, 0
    // stands for all jobs.
    qint64 job = 0;
};

// Reads the command line; false with `problem` set to what is wrong, in one line.
bool parse(QStringList args, Options* options, QString* problem)
{
    // Returns false so that each check can set the message and leave in one statement, "return
    // fail(...)".
    auto fail = [problem](const QString& what) {
        *problem = what;
        return false;
    };
    bool hasTo = false;
    // Each pass takes one word off the front, and its value or job number with it. Options and the
    // command can therefore come in any order, and rules that combine several of them have to wait
    // until the list is empty.
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--json")) {
            options->json = true;
            continue;
        }
        if (option == QLatin1String("--stop-at-first-refusal")) {
            options->stopAtFirstRefusal = true;
            continue;
        }
        if (option == QLatin1String("--unread")) {
            options->unread = true;
            continue;
        }
        // The nested conditionals pick a bool member as an lvalue, and the assignment at the end
        // sets it. The last arm is the fallback: a flag added to the condition without an arm of
        // its own would switch on untilIdle.
        if (option == QLatin1String("--yes") || option == QLatin1String("--dry-run")
            || option == QLatin1String("--workers") || option == QLatin1String("--until-idle")
            || option == QLatin1String("--each-contact")) {
            (option == QLatin1String("--yes")                ? options->yes
                 : option == QLatin1String("--dry-run")      ? options->dryRun
                 : option == QLatin1String("--workers")      ? options->workers
                 : option == QLatin1String("--each-contact") ? options->eachContact
                                                             : options->untilIdle)
                = true;
            continue;
        }
        // The first word without a leading "--" is the command. A second one no longer gets in
        // here and ends below as an unexpected argument, as in "jobs extra".
        if (options->command.isEmpty() && !option.startsWith(QLatin1String("--"))) {
            options->command = option;
            if (option == QLatin1String("show") || option == QLatin1String("resume")
                || option == QLatin1String("cancel")) {
                // Stays false when no word follows, so a missing number, "abc", "0" and "-3" all
                // end in the same message.
                bool ok = false;
                options->job = args.isEmpty() ? 0 : args.takeFirst().toLongLong(&ok);
                if (!ok || options->job <= 0)
                    return fail(say("CLI.NeedsJob").arg(option));
            } else if (option == QLatin1String("status")) {
                // The job is optional: all jobs without it.
                bool ok = false;
                // Only looks at the next word and removes it once it proves to be a positive
                // number. In "status --database FILE" the option thus stays in the list for the
                // next pass.
                const qint64 job = args.isEmpty() ? 0 : args.first().toLongLong(&ok);
                if (ok && job > 0) {
                    options->job = job;
                    args.removeFirst();
                }
            } else if (option == QLatin1String("reply")) {
                if (args.isEmpty())
                    return fail(say("CLI.ReplyNeedsContact"));
                // Kept as text, since it may be a contact's id or a phone number with a plus sign;
                // KRTRepliesCommand::prepareReply gets it as typed.
                options->replyTo = args.takeFirst();
            } else if (option != QLatin1String("jobs") && option != QLatin1String("worker")
                       && option != QLatin1String("inbox")) {
                return fail(say("CLI.UnknownCommand").arg(option));
            }
            continue;
        }
        // Each name listed here needs its own arm in the chain below. Without one, its value would
        // be taken off the list and dropped without a message.
        static const QStringList withValue{"--database", "--password-file", "--user", "--to", "--contact",
                                           "--text",     "--template",      "--rate", "--at", "--concurrency"};
        if (!withValue.contains(option))
            return fail(option.startsWith(QLatin1String("--")) ? say("CLI.UnknownOption").arg(option)
                                                               : say("CLI.UnexpectedArgument").arg(option));
        if (args.isEmpty())
            return fail(say("CLI.NeedsValue").arg(option));
        // Taken whatever it looks like, so a message may itself begin with "--". When an option is
        // repeated the last value counts, except for --contact, which collects its values.
        const QString value = args.takeFirst();
        if (option == QLatin1String("--database"))
            options->database = value;
        else if (option == QLatin1String("--password-file"))
            options->passwordFile = value;
        else if (option == QLatin1String("--user"))
            options->user = value;
        else if (option == QLatin1String("--to")) {
            // A blank qualifier would select every contact: that takes TRUEPREDICATE.
            if (value.trimmed().isEmpty())
                return fail(say("CLI.NeedsQualifier"));
            // Stored as typed; the trimming above serves only the test for a blank value.
            options->qualifier = value;
            hasTo = true;
        } else if (option == QLatin1String("--contact"))
            options->contactIds << value;
        else if (option == QLatin1String("--text"))
            options->text = value;
        else if (option == QLatin1String("--template"))
            options->templateName = value;
        else if (option == QLatin1String("--rate")) {
            bool ok = false;
            options->rate = value.toDouble(&ok);
            if (!ok || *options->rate < 0)
                return fail(say("CLI.BadRate").arg(value));
        } else if (option == QLatin1String("--at")) {
            // Text without a zone is read as local time, text with "Z" or an offset in that zone,
            // and the comparison below is between moments. With the clock at 10:00:30, a time of
            // 10:00 is 30 seconds old and passes, while 09:59 is 90 seconds old and is refused.
            options->startAt = QDateTime::fromString(value, Qt::ISODate);
            if (!options->startAt.isValid())
                return fail(say("CLI.BadTime").arg(value));
            // A minute's grace for "now" typed by hand; earlier than that is a mistake.
            if (options->startAt < QDateTime::currentDateTime().addSecs(-60))
                return fail(say("CLI.TimeInThePast").arg(value));
        } else if (option == QLatin1String("--concurrency")) {
            // Whole numbers from 1 up are accepted: "0", "-2" and "1.5" all end in the message
            // below.
            bool ok = false;
            options->concurrency = value.toInt(&ok);
            if (!ok || *options->concurrency < 1)
                return fail(say("CLI.BadConcurrency").arg(value));
        }
    }
    // Checked after the loop because the option may stand before the command, as in "--unread
    // inbox".
    if (options->unread && options->command != QLatin1String("inbox"))
        return fail(say("CLI.UnreadWithInbox"));
    if (options->json && !options->dryRun && options->command != QLatin1String("inbox"))
        return fail(say("CLI.JsonWith"));
    // Reply names its recipient itself, so it refuses --to and --contact, and it needs --text
    // rather than a template. Main reads *options.text for a reply without testing it and relies
    // on this check.
    if (options->command == QLatin1String("reply")) {
        if (hasTo || !options->contactIds.isEmpty() || !options->text || options->templateName)
            return fail(say("CLI.ReplyTakes"));
        return true;
    }
    // The other commands work on jobs or messages that exist already, so recipients and a message
    // are refused. Options such as --rate and --concurrency pass, because resume and worker hand
    // them to runJob.
    if (!options->command.isEmpty()) {
        if (hasTo || !options->contactIds.isEmpty() || options->text || options->templateName)
            return fail(say("CLI.TakesNoRecipients").arg(options->command));
        return true;
    }
    // Equal sides mean both or neither were given. With --to and --contact together it is true ==
    // true, with none of them false == false; exactly one makes the sides differ and passes.
    if (hasTo == !options->contactIds.isEmpty())
        return fail(hasTo ? say("CLI.ToAndContact") : say("CLI.RecipientsMissing"));
    // The same test for the message: exactly one of --text and --template has to be there. Main
    // relies on it when it reads *options.templateName in the branch without a text.
    if (options->text.has_value() == options->templateName.has_value())
        return fail(options->text ? say("CLI.TextAndTemplate") : say("CLI.MessageMissing"));
    return true;
}

// The signed-in database as the host shows it: one document with one main window.
class SendWindowController : public DLWindowController
{
public:
    explicit SendWindowController(DLPObjectContext* context)
        : m_context(context)
    { }
    QWidget* window() const override { return m_window.get(); }
    DLPObjectContext* objectContext() const override { return m_context; }

private:
    // Created but not shown; it exists so that window() has a widget to answer with. A QWidget
    // needs the QApplication, which main therefore constructs before this controller.
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    // Borrowed: main owns the context and declares it outside the block that holds the host
    // objects, so it outlives them.
    DLPObjectContext* m_context;
};

// Holds its one controller by value and gives both the same context, so whoever asks the document
// or the window for its database gets the same answer.
class SendDocument : public DLDocument
{
public:
    explicit SendDocument(DLPObjectContext* context)
        : m_controller(context)
        , m_context(context)
    { }
    DLPObjectContext* objectContext() const override { return m_context; }
    DLWindowController* firstOrderedMainWindowController() const override
    {
        // The interface is const but hands out a pointer that can be written through, and the
        // controller is a member by value, hence the cast.
        return const_cast<SendWindowController*>(&m_controller);
    }
    // Empty because the recipients come from the command line: main passes them straight to the
    // principal's rules and not through a selection.
    QList<QObject*> selectedObjects() const override { return {}; }

private:
    SendWindowController m_controller;
    DLPObjectContext* m_context;
};

// Stands in for the running host with one open document. Main posts the notification that its
// window became the main one and then checks that the plug-in has taken up this context.
class SendApplication : public DLApplication
{
public:
    explicit SendApplication(DLPObjectContext* context)
        : m_document(context)
    { }
    QList<DLDocument*> documents() const override { return {const_cast<SendDocument*>(&m_document)}; }
    SendDocument* document() { return &m_document; }

private:
    SendDocument m_document;
};

// A command-line run is not a host launch: no version checks.
class SendPrincipal : public KRWrenlo
{
public:
    void hostHasFinishedLaunching() override { }
    // The command's rules for contacts read a batch at a time.
    using KRWrenlo::confirmLeftOut;
    using KRWrenlo::hasSettingsToSend;
};

// Finds the contacts by id, or by qualifier when no id was given. An unknown id sets ok to false
// but the loop goes on, so one run reports all wrong ids before main gives up. An empty list with
// ok still true means that nothing matched. A qualifier that cannot be read leaves as
// DLQualifierError, which main catches.
QList<GWContact*> resolveContacts(DLPObjectContext* context, const Options& options, bool* ok)
{
    *ok = true;
    QList<GWContact*> contacts;
    if (!options.contactIds.isEmpty()) {
        for (const QString& id : options.contactIds) {
            // Text that is not a number skips the lookup and ends in the same message as an id
            // without a contact.
            bool numeric = false;
            const qint64 key = id.toLongLong(&numeric);
            auto* contact = numeric
                ? qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), key))
                : nullptr;
            if (!contact) {
                err() << "wrenlo-send: " << say("CLI.NoContact").arg(id) << "\n";
                *ok = false;
                continue;
            }
            // Drops a contact given twice and keeps its first place: the ids 5, 7, 5 give 5, 7.
            if (!contacts.contains(contact))
                contacts << contact;
        }
        return contacts;
    }
    // Reads all matches into memory. Main comes here with a qualifier only for a dry run, whose
    // preview needs the contact objects; a real send by qualifier is streamed.
    for (DLPObject* object : context->objectsForEntityNamed(QStringLiteral("Contact"), options.qualifier))
        if (auto* contact = qobject_cast<GWContact*>(object))
            contacts << contact;
    return contacts;
}

// Goes through TKAlert, so the text reaches standard error by way of the answerer main installs,
// in the same form as the alerts raised inside the plug-in.
void alert(const QString& message, const QString& informative)
{
    TKAlert::inform(message, informative);
}

// Begins with the service's settings and lets the command line override them. The tests ask
// whether a value was given and not what it is, so a rate of 0 does replace the service's limit.
// stopAtFirstRefusal is set each time, so here the command line alone decides it.
KRTSendJobRunner::Settings runSettings(const QString& service, const Options& options)
{
    KRTSendJobRunner::Settings settings = KRTSendJobRunner::settingsForService(service);
    if (options.rate)
        settings.messagesPerSecond = *options.rate;
    if (options.concurrency)
        settings.concurrency = *options.concurrency;
    settings.stopAtFirstRefusal = options.stopAtFirstRefusal;
    return settings;
}

// Sends what is pending of the job in this process, printing "sent n of N" as messages are
// accepted and the summary at the end. Every road into a job goes through KRTSendJobSteps::resume.
int runJob(KRTSendJournal& journal, qint64 jobId, const Options& options, bool worker = false)
{
    // The rate and concurrency are passed on as optionals, so a value left out on the command line
    // stays recognisable as left out. Only a worker shares the job with other senders.
    KRTSendJobSteps::ResumeOptions resumeOptions;
    resumeOptions.shared = worker;
    resumeOptions.worker = worker;
    resumeOptions.messagesPerSecond = options.rate;
    resumeOptions.concurrency = options.concurrency;
    // Nothing here holds the context's objects while the job runs.
    resumeOptions.releaseObjects = true;
    QString refusal;
    int lookedUp = 0;
    // Owned by this function for the whole run: the handlers and the timer below use it until the
    // event loop ends. Without a runner, refusal says why.
    const std::unique_ptr<KRTSendJobRunner> runner
        = KRTSendJobSteps::resume(&journal, jobId, resumeOptions, &refusal, &lookedUp);
    if (lookedUp)
        err() << sayCounted("CLI.LookedUp", lookedUp) << "\n";
    if (!runner) {
        // For a worker a refused job is no error and raises no alert; runWorker simply looks for
        // its next job.
        if (worker)
            return kAllSent;
        alert(say("Alert.ErrorTitle").arg(QStringLiteral("Wrenlo")), refusal);
        return kNotAllSent;
    }
    // Read after resume, which may have looked up uncertain messages and so changed the number
    // accepted. The count is the base for the progress lines: with 40 accepted earlier, the first
    // new message prints "sent 41".
    const std::optional<KRTSendJob> job = journal.job(jobId);
    const int acceptedBefore = job ? job->count(KRTSendRecipient::Accepted) : 0;
    int lastAccepted = acceptedBefore;
    QElapsedTimer sinceFlush;
    QObject::connect(runner.get(), &KRTSendJobRunner::progress, [&](int, int total) {
        // One line per accepted message, also when several were recorded in one step. The
        // lines go out a few times a second rather than one write per message.
        const int accepted = acceptedBefore + runner->acceptedThisRun();
        // Catches up one line at a time. If 40 were accepted before and one signal finds three new
        // ones, it prints 41, 42 and 43; a signal without a newly accepted message prints nothing.
        while (lastAccepted < accepted)
            err() << "sent " << ++lastAccepted << " of " << total << "\n";
        // Flushes on the first signal, then once 100 ms have passed since the last flush, and at
        // the final message, so that the end does not wait for the clock.
        if (!sinceFlush.isValid() || sinceFlush.hasExpired(100) || lastAccepted >= total) {
            err().flush();
            sinceFlush.start();
        }
    });
    QEventLoop loop;
    QObject::connect(runner.get(), &KRTSendJobRunner::finished, &loop, &QEventLoop::quit);
    QTimer stopCheck;
    // The signal handler can only set a flag, so a timer looks at it ten times a second from
    // inside the event loop. It keeps firing until the loop ends, so leave() may be called more
    // than once for one stop.
    if (worker) {
        KRTSendJobRunner* held = runner.get();
        QObject::connect(&stopCheck, &QTimer::timeout, held, [held] {
            if (g_stopRequested)
                held->leave();
        });
        stopCheck.start(100);
    }
    // A runner with nothing left to do may have finished before the connection to quit was made.
    // Entering the loop then would wait for a signal that has already gone by.
    if (runner->isRunning())
        loop.exec();
    // Writes out the lines held back since the last flush before any closing message.
    err().flush();
    // A worker leaves the outcome in the journal: other workers may still hold recipients of the
    // job, so it gives no verdict of its own.
    if (worker)
        return kAllSent;
    // Success takes both: every recipient accepted according to the journal, and no failure of
    // this run to write to it, since after such a failure its rows do not tell the whole story.
    if (!runner->journalFailed() && KRTSendJobSteps::everyoneAccepted(&journal, jobId)) {
        alert(
            QStringLiteral("Wrenlo"),
            DLLocalizeString(QStringLiteral("KRTAbstractSMSService"), QStringLiteral("FeedbackAlert.SuccessMessage")));
        return kAllSent;
    }
    if (!runner->journalFailed() && journal.hasLiveHolders(jobId)) {
        // A sender of the same job still has messages on the way: this one's part is done and
        // the other tells how the job ends.
        err() << "wrenlo-send: " << say("CLI.JobBusy").arg(jobId) << "\n";
        return kNotAllSent;
    }
    alert(say("Alert.ErrorTitle").arg(QStringLiteral("Wrenlo")),
          KRTSendJobSteps::summary(&journal, jobId, 1000, runner.get()));
    // Gives the job's number after the summary, so that it can be passed to show or resume.
    err() << "wrenlo-send: " << say("CLI.JobToLookAt").arg(jobId) << "\n";
    return kNotAllSent;
}

// A job just written: sent later, left to the workers, or sent now.
int handOver(KRTSendJournal& journal, const KRTSendJob& job, const Options& options)
{
    // Tested before --workers, so --at hands the job to the workers with or without that option.
    // The start time is written before the runner: in the other order, a worker polling between
    // the two writes could take up the job without its time.
    if (options.startAt.isValid()) {
        journal.setJobStartAt(job.id, options.startAt);
        journal.setJobRunner(job.id, QString::fromLatin1(KRTSendJob::Workers));
        err() << "wrenlo-send: "
              << sayCounted("CLI.StartsAt", int(job.total))
                     .arg(QString::number(job.id), options.startAt.toString(Qt::ISODate))
              << "\n";
        return kAllSent;
    }
    // Exit code 0 here means that the job was handed over; nothing has been sent yet.
    if (options.workers) {
        journal.setJobRunner(job.id, QString::fromLatin1(KRTSendJob::Workers));
        err() << "wrenlo-send: " << sayCounted("CLI.ToWorkers", int(job.total)).arg(job.id) << "\n";
        return kAllSent;
    }
    return runJob(journal, job.id, options);
}

// Shows local time, and "-" for a time that is not set, so that a tab-separated column is not left
// empty.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

int listJobs(KRTSendJournal& journal)
{
    TKTerminalStream out(stdout);
    out << "JOB\tCREATED\tBY\tSERVICE\tSTATE\tACCEPTED\tTOTAL\tREASON\n";
    for (const KRTSendJob& job : journal.jobs(1000)) {
        // A job sent later that has not started is waiting, not running.
        const bool waiting = job.state == KRTSendJob::Running && job.startAt.isValid()
            && job.startAt > QDateTime::currentDateTimeUtc()
            && job.count(KRTSendRecipient::Pending) == job.total - job.count(KRTSendRecipient::Skipped);
        // Waiting takes a start in the future and nobody beyond pending or skipped. With 10
        // recipients, 2 skipped and 8 pending, 8 equals 10 - 2 and the job waits; once one is
        // accepted, 7 no longer equals 8 and the job's own state is shown.
        const QString state
            = waiting ? QStringLiteral("waiting until %1").arg(timeText(job.startAt)) : krtStateText(job.state);
        out << job.id << '\t' << timeText(job.createdAt) << '\t' << job.createdBy << '\t' << job.service << '\t'
            << state << (job.runner == QLatin1String(KRTSendJob::Workers) ? "/workers" : "") << '\t'
            << job.count(KRTSendRecipient::Accepted) << '\t' << job.total << '\t' << job.stopReason << '\n';
    }
    return kAllSent;
}

// What each recipient would get, as the Send SMS window's preview shows it.
void printPreview(DLPObjectContext* context, const QString& content, const QList<GWContact*>& recipients, bool json)
{
    const KRTSendPreview preview = KRTSendPreview::fromSettings(context);
    // The rows are worked out once and the totals taken from them, so both parts of the printout
    // agree in either format.
    const QList<KRTPreviewRow> rows = preview.rows(content, recipients);
    const KRTPreviewTotals totals = preview.totals(rows);
    TKTerminalStream out(stdout);
    if (json)
        out << QString::fromUtf8(KRTSendPreviewReport::jsonLines(rows, totals));
    else
        out << KRTSendPreviewReport::table(rows, totals);
}

// The contacts folded into another because they share its number (or, with --each-contact, texted each).
void printSharedNumbers(const KRTSharedNumbers::Result& shared, bool eachContact, bool json)
{
    TKTerminalStream out(stdout);
    // One line per shared number. Folded holds the others and not the contact in texted: of three
    // contacts with one number, one is texted and two are folded.
    for (const KRTSharedNumbers::Group& group : shared.groups) {
        QStringList names;
        for (GWContact* contact : group.folded)
            names << contact->name();
        if (json) {
            QJsonArray folded;
            for (const QString& name : names)
                folded << name;
            const QJsonObject line{{QStringLiteral("sharedNumber"), group.number},
                                   {QStringLiteral("texted"), group.texted->name()},
                                   {QStringLiteral("folded"), folded},
                                   {QStringLiteral("textedEach"), eachContact}};
            // Compact form keeps each object on one line, so these lines can be read one by one
            // like those printPreview has written before them.
            out << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) << '\n';
        } else if (eachContact) {
            out << "shared number " << group.number << ": " << group.texted->name() << ", " << names.join(", ")
                << ", each texted (--each-contact)\n";
        } else {
            out << "shared number " << group.number << ": texted once, to " << group.texted->name() << "; folded "
                << names.join(", ") << " (--each-contact texts each)\n";
        }
    }
}

int showJob(KRTSendJournal& journal, qint64 id)
{
    const std::optional<KRTSendJob> job = journal.job(id);
    if (!job) {
        err() << "wrenlo-send: " << say("CLI.NoJob").arg(id) << "\n";
        return kUsage;
    }
    TKTerminalStream out(stdout);
    out << "job " << job->id << ", " << job->service << ", " << krtStateText(job->state);
    if (!job->stopReason.isEmpty())
        out << " (" << job->stopReason << ")";
    out << ", created " << timeText(job->createdAt) << " by " << job->createdBy << "\n";
    out << "message: " << job->content << "\n";
    for (const KRTSendRecipient& r : journal.recipients(id)) {
        // Positions count from 0 in the journal and from 1 in the list.
        out << r.position + 1 << '\t' << r.contactName << '\t' << r.number << '\t' << krtStateText(r.state);
        // The columns from here on appear only when they have content, so their number varies from
        // row to row. The merged text comes last in every row.
        if (!r.providerMessageId.isEmpty())
            out << '\t' << r.providerMessageId;
        if (!r.deliveryStatus.isEmpty())
            out << '\t' << KRTDeliveryStatus::describe(r.deliveryStatus, r.errorCode);
        // The provider's error wins over the reason for skipping, and an error code, if there is
        // one, goes in front of whichever is shown.
        if (!r.errorMessage.isEmpty() || !r.skipReason.isEmpty())
            out << '\t' << (r.errorCode.isEmpty() ? QString() : r.errorCode + QStringLiteral(" "))
                << (r.errorMessage.isEmpty() ? r.skipReason : r.errorMessage);
        out << '\t' << r.mergedText << '\n';
    }
    return kAllSent;
}

int resumeJob(KRTSendJournal& journal, qint64 id, const Options& options)
{
    // Looked up first so that an unknown job is reported as a wrong command line, with exit code
    // 2, and not as a send that failed.
    if (!journal.job(id)) {
        err() << "wrenlo-send: " << say("CLI.NoJob").arg(id) << "\n";
        return kUsage;
    }
    return runJob(journal, id, options);
}

// A job that waits for its time is stopped before anyone is texted.
int cancelJob(KRTSendJournal& journal, qint64 id)
{
    const std::optional<KRTSendJob> job = journal.job(id);
    if (!job) {
        err() << "wrenlo-send: " << say("CLI.NoJob").arg(id) << "\n";
        return kUsage;
    }
    // Claimed, in flight and uncertain count as started too, because a message may already be on
    // its way. Five pending recipients give 0 and the job can be cancelled; one uncertain among
    // them gives 1 and it is refused. Skipped ones do not count.
    const int started = job->count(KRTSendRecipient::Accepted) + job->count(KRTSendRecipient::Rejected)
        + job->count(KRTSendRecipient::InFlight) + job->count(KRTSendRecipient::Claimed)
        + job->count(KRTSendRecipient::Uncertain);
    if (job->state != KRTSendJob::Running || started > 0) {
        err() << "wrenlo-send: " << say("CLI.NotCancelled").arg(id) << "\n";
        return kNotAllSent;
    }
    // The reason is stored with the job: listJobs prints it in its last column and showJob in
    // brackets after the state.
    journal.setJobState(id, KRTSendJob::Stopped, QStringLiteral("cancelled before it started"));
    err() << "wrenlo-send: " << say("CLI.Cancelled").arg(id) << "\n";
    return kAllSent;
}

// Asks for the delivery of accepted messages and lists them: job, recipient, status.
int refreshStatus(KRTSendJournal& journal, qint64 id)
{
    // An id of 0 means all jobs and skips the check. For any other id this check is what allows
    // the job to be dereferenced further down.
    if (id && !journal.job(id)) {
        err() << "wrenlo-send: " << say("CLI.NoJob").arg(id) << "\n";
        return kUsage;
    }
    const KRTDeliveryStatus::Result result = KRTDeliveryStatus::refresh(&journal, id);
    // A failure is reported but does not end the command: the list below still shows what the
    // journal holds, and the exit code carries the failure.
    if (!result.failure.isEmpty())
        err() << "wrenlo-send: " << result.failure << "\n";
    QTextStream out(stdout);
    const QList<KRTSendJob> jobs = id ? QList<KRTSendJob>{*journal.job(id)} : journal.jobs();
    for (const KRTSendJob& job : jobs)
        for (const KRTSendRecipient& r : journal.recipients(job.id, {KRTSendRecipient::Accepted}))
            out << job.id << '\t' << r.contactName << '\t' << r.numberSent << '\t'
                << (r.deliveryStatus.isEmpty() ? QStringLiteral("-")
                                               : KRTDeliveryStatus::describe(r.deliveryStatus, r.errorCode))
                << '\n';
    return result.failure.isEmpty() ? kAllSent : kNotAllSent;
}

// Shares the pending recipients of worker jobs with the other workers until told to stop
// (or, with --until-idle, until none is left).
int runWorker(KRTSendJournal& journal, const Options& options)
{
    // Not started yet, which makes the first idle pass ask for deliveries at once instead of after
    // a minute.
    QElapsedTimer statusClock;
    stopOnTerminationSignals();
    for (;;) {
        if (g_stopRequested)
            return kAllSent;
        // Comes before nextWorkerJob, so the choice of a job in this pass already sees what the
        // recovery changed.
        journal.recoverAbandoned(0);
        const qint64 id = journal.nextWorkerJob();
        if (!id) {
            // With --until-idle the worker ends here, before it fetches replies or deliveries.
            if (options.untilIdle)
                return kAllSent;
            // Between sends, the replies customers sent, once a minute.
            KRTRepliesCommand::fetchWhenDue(journal.context());
            // Between sends, the delivery of the last day's messages, once a minute.
            if (!statusClock.isValid() || statusClock.hasExpired(60000)) {
                KRTDeliveryStatus::refreshRecent(&journal);
                statusClock.start();
            }
            // Waits two seconds in 20 steps of 100 ms, so that a stop request is noticed within
            // about one step.
            for (int i = 0; i < 20 && !g_stopRequested; ++i)
                QThread::msleep(100);
            continue;
        }
        const std::optional<KRTSendJob> job = journal.job(id);
        // Stops a job whose service is unknown here; left running, it could be handed to this loop
        // again and again.
        if (!KRTAbstractSMSService::serviceForIdentifier(job->service)) {
            journal.setJobState(id, KRTSendJob::Stopped, QStringLiteral("unknown service %1").arg(job->service));
            continue;
        }
        // Asked again because the signal may have come during the journal calls above; otherwise
        // one more job would be started after the stop.
        if (g_stopRequested)
            return kAllSent;
        // Open rows before the run, compared with the same sum afterwards. With 3 pending and 1
        // uncertain it is 4: still 4 means nothing moved, and the loop pauses for a second instead
        // of spinning; 2 means progress, and the next pass starts at once.
        const int before = job->count(KRTSendRecipient::Pending) + job->count(KRTSendRecipient::Uncertain);
        runJob(journal, id, options, true);
        // A job whose only open rows are too recent to look up again waits a moment.
        const std::optional<KRTSendJob> after = journal.job(id);
        if (after && after->state == KRTSendJob::Running
            && after->count(KRTSendRecipient::Pending) + after->count(KRTSendRecipient::Uncertain) == before)
            for (int i = 0; i < 10 && !g_stopRequested; ++i)
                QThread::msleep(100);
        continue;
    }
}

} // namespace

// Reads the command line, signs in, lets the plug-in take up the context and then runs a command
// or a new send. Commands return from the dispatch, so the code after it handles new sends only. A
// real send by qualifier writes its job in batches; explicit contacts and dry runs go through
// objects in memory. Both roads end in handOver, except for a dry run, which only prints.
int main(int argc, char** argv)
{
    // Looks through the raw arguments before anything else, so help needs neither Qt nor a
    // database and works beside otherwise wrong options.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return usage(true);
    // No windows are shown and no text is drawn; the platform plug-in only has to exist. The
    // minimal one reads no font configuration (offscreen reads it at exit).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    // Reads QT_QPA_PLATFORM while it is constructed, so the variable has to be set before this
    // line. It is a QApplication and not a core application because the window controller creates
    // a QWidget.
    QApplication app(argc, argv);
    // Qt derives default settings and data locations from the application and organization names,
    // so both are set before anything is read.
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));
    // Comes before parse, whose messages are already in the user's language.
    DLLocalization::applyPreferredLanguage();

    Options options;
    QString problem;
    if (!parse(app.arguments().mid(1), &options, &problem)) {
        err() << "wrenlo-send: " << problem << "\n";
        // usage() writes through a stream of its own to the same standard error; without this
        // flush the problem could appear after the help text.
        err().flush();
        return usage();
    }
    QString passwordError;
    // Comes before the database is opened, which is when a password is needed.
    if (!DLPObjectContext::usePasswordFile(options.passwordFile, &passwordError)) {
        err() << "wrenlo-send: " << passwordError << "\n";
        return kUsage;
    }
    // A service passes its database in the environment: a URL with a password stays out of ps.
    if (options.database.isEmpty())
        options.database = qEnvironmentVariable("WRENLO_DATABASE");
    // A send understands every number with libphonenumber, whose tables load in a few
    // milliseconds: on another thread while the database opens.
    struct WarmUp
    {
        std::thread thread;
        // Destroying a std::thread that is still joinable ends the program, and main has many
        // early returns. This destructor joins on all of them; for a command no thread was started
        // and there is nothing to join.
        ~WarmUp()
        {
            if (thread.joinable())
                thread.join();
        }
    } phoneNumbers;
    // Only a new send warms up. The answer of the call is not used; it is made for the loading it
    // causes.
    if (options.command.isEmpty())
        phoneNumbers.thread = std::thread([] { KRTPhoneNumberFormatter::isSupportedRegion(QStringLiteral("US")); });

    // Alerts go to standard error. The question whether to send to the others is the one
    // with two buttons: --yes answers it with Send, otherwise the send stops there.
    bool declined = false;
    // Holds options and declined by reference; both are locals of main and are there as long as it
    // runs. Declined lets the code below tell a question answered with no from a refusal the
    // plug-in has already explained.
    TKAlert::setAnswerer([&options, &declined](const TKAlertRequest& request) {
        const bool question = request.buttons.size() > 1;
        // A copy, because the last paragraph may be cut off: "A, blank line, B, blank line,
        // question" becomes A and B. Text without a blank line is printed whole, since lastIndexOf
        // then answers -1.
        QString informative = request.informativeText;
        // --yes has answered the question (its last paragraph) already: it is not asked.
        if (question && options.yes && informative.lastIndexOf(QStringLiteral("\n\n")) > 0)
            informative.truncate(informative.lastIndexOf(QStringLiteral("\n\n")));
        err() << request.messageText << "\n";
        if (!informative.isEmpty())
            err() << informative << "\n";
        for (const QString& item : request.listItems)
            err() << "  " << item << "\n";
        if (!request.detailText.isEmpty())
            err() << request.detailText << "\n";
        err().flush();
        // Answers with the second button, which turns the question down, and remembers it.
        if (question && !options.yes) {
            declined = true;
            return TKAlert::FirstButtonReturn + 1;
        }
        return TKAlert::FirstButtonReturn;
    });

    // Declared outside the try blocks so that it outlives the host, the plug-in and the journal,
    // all of which work on it.
    std::unique_ptr<DLPObjectContext> context;
    try {
        // Has to come before the database is opened, so that the steps are registered by the time
        // the store is.
        KRTSchemaSteps::registerWithStore();
        context = options.database.isEmpty() ? DLDemoDatabase::open(options.user)
                                             : DLDemoDatabase::openExisting(options.database, options.user);
    } catch (const DLException& exception) {
        err() << "wrenlo-send: " << exception.reason() << "\n";
        return kUsage;
    }

    try {
        // A login that was asked for but not found ends the run, so nothing is sent without the
        // user that was named.
        if (!options.user.isEmpty() && !context->user()) {
            err() << "wrenlo-send: " << say("CLI.NoUser").arg(options.user) << "\n";
            return kUsage;
        }

        SendApplication host(context.get());
        // Constructed after the host and before the notification below, so it exists when its
        // window is announced as the main one. Being declared later, it is also destroyed before
        // the host.
        SendPrincipal plugin;
        DLNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(DLWindowDidBecomeMainNotification),
            host.document()->firstOrderedMainWindowController());
        // Confirms that the plug-in now works on the context opened here. The rules and the send
        // read through it, so a different or missing context has to end the run.
        if (KRTPlugin::objectContext() != context.get()) {
            err() << "wrenlo-send: " << say("CLI.SignInFailed").arg(context->databaseName()) << "\n";
            return kUsage;
        }

        KRTSendJournal journal(context.get());
        if (options.command == QLatin1String("jobs"))
            return listJobs(journal);
        if (options.command == QLatin1String("show"))
            return showJob(journal, options.job);
        if (options.command == QLatin1String("resume"))
            return resumeJob(journal, options.job, options);
        if (options.command == QLatin1String("worker"))
            return runWorker(journal, options);
        if (options.command == QLatin1String("status"))
            return refreshStatus(journal, options.job);
        if (options.command == QLatin1String("cancel"))
            return cancelJob(journal, options.job);
        if (options.command == QLatin1String("inbox"))
            return KRTRepliesCommand::inbox(context.get(), options.unread, options.json);
        if (options.command == QLatin1String("reply")) {
            int status = kAllSent;
            // Answers 0 when no job was written, and status then holds the exit code. A reply with
            // a job goes through runJob like any other send, so it is journaled and reported the
            // same way.
            const qint64 replyJob = KRTRepliesCommand::prepareReply(&journal, options.replyTo, *options.text, &status);
            return replyJob ? runJob(journal, replyJob, options) : status;
        }

        QString content;
        if (options.text) {
            content = *options.text;
        } else {
            // Kept apart from the content so that a template that exists but has no text is not
            // reported as missing; its text goes to the check for empty messages instead. The
            // first template with the name is taken.
            bool found = false;
            for (const QVariant& record : KRTDefaults::sharedDefaults()->templates()) {
                const QVariantMap map = record.toMap();
                if (map.value(QStringLiteral("name")).toString() == *options.templateName) {
                    content = map.value(QStringLiteral("text")).toString();
                    found = true;
                    break;
                }
            }
            if (!found) {
                err() << "wrenlo-send: " << say("CLI.NoTemplate").arg(*options.templateName) << "\n";
                return kUsage;
            }
        }

        // Nothing goes out for an empty message, not even an empty note.
        const QString emptyRefusal = KRTSendJobSteps::refusalForMessage(content);
        // Refused here, before recipients are chosen and before a job is written to the journal.
        if (!emptyRefusal.isEmpty()) {
            err() << "wrenlo-send: " << emptyRefusal << "\n";
            return kUsage;
        }

        // A dry run with a qualifier takes the other road below, because its preview needs the
        // contacts as objects.
        if (!options.qualifier.isEmpty() && !options.dryRun) {
            // However many contacts match, they are read a batch at a time.
            if (!plugin.hasSettingsToSend())
                return kNotAllSent;
            const QString serviceIdentifier = KRTDefaults::sharedDefaults()->selectedService();
            std::unique_ptr<KRTAbstractSMSService> service
                = KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier);
            if (!service) {
                err() << "wrenlo-send: " << say("CLI.UnknownService").arg(serviceIdentifier) << "\n";
                return kNotAllSent;
            }
            // A qualifier that does not compile is refused before anything is written; the first
            // match is enough to go on.
            try {
                bool matches = false;
                context->enumerateValuesForEntityNamed(QStringLiteral("Contact"), options.qualifier, {},
                                                       {QStringLiteral("id")}, 1, [&](const QList<QVariantList>&) {
                                                           matches = true;
                                                           return false;
                                                       });
                if (!matches) {
                    err() << "wrenlo-send: " << say("CLI.NoMatch") << "\n";
                    return kNotAllSent;
                }
            } catch (const DLQualifierError& exception) {
                err() << "wrenlo-send: " << exception.reason() << "\n";
                return kUsage;
            }
            const KRTSendJobSteps::StreamedJob streamed = KRTSendJobSteps::createJobForQualifier(
                &journal, service.get(), serviceIdentifier, content, options.qualifier,
                runSettings(serviceIdentifier, options), options.eachContact,
                [&plugin](const KRTSendJobSteps::LeftOut& leftOut, bool othersLeft) {
                    return plugin.confirmLeftOut(KRTDefaults::sharedDefaults()->labelTokens(), leftOut.withoutMobile,
                                                 leftOut.namesWithoutMobile, leftOut.optedOut, leftOut.namesOptedOut,
                                                 othersLeft);
                });
            // Without a job there are three cases: nothing matched any more, the question was
            // declined, or the reason was already given by an alert, and then no further line is
            // printed.
            if (!streamed.job) {
                if (streamed.matched == 0)
                    err() << "wrenlo-send: " << say("CLI.NoMatch") << "\n";
                else if (declined)
                    err() << "wrenlo-send: " << say("CLI.NothingSent") << "\n";
                return kNotAllSent;
            }
            // Lets go of what was read while the job was built, before a send that may take long.
            context->releaseObjects();
            return handOver(journal, *streamed.job, options);
        }

        bool contactsOk = true;
        QList<GWContact*> contacts;
        try {
            contacts = resolveContacts(context.get(), options, &contactsOk);
        } catch (const DLQualifierError& exception) {
            err() << "wrenlo-send: " << exception.reason() << "\n";
            return kUsage;
        }
        // One wrong id stops the whole send, so a mistyped list is not texted in part.
        if (!contactsOk)
            return kUsage;
        if (contacts.isEmpty()) {
            err() << "wrenlo-send: " << say("CLI.NoMatch") << "\n";
            return kNotAllSent;
        }

        // The Send SMS command's rules decide who gets the message, as in the host.
        std::optional<QList<GWContact*>> recipients = plugin.chooseRecipients(contacts);
        // chooseRecipients has already said why it ended, so a line is added only when the
        // question was declined.
        if (!recipients) {
            if (declined)
                err() << "wrenlo-send: " << say("CLI.NothingSent") << "\n";
            return kNotAllSent;
        }

        // A number several of them share is texted once unless each contact is asked for.
        const KRTSharedNumbers::Result shared
            = KRTSharedNumbers::fold(*recipients, KRTDefaults::sharedDefaults()->phoneRegion());
        // The folding is worked out in both cases because a dry run lists the shared numbers
        // either way. If A and B share a number and C has its own, A and C are texted by default,
        // and A, B and C with --each-contact.
        if (!options.eachContact)
            recipients = shared.recipients;

        const QString serviceIdentifier = KRTDefaults::sharedDefaults()->selectedService();
        std::unique_ptr<KRTAbstractSMSService> service = KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier);
        if (!service) {
            err() << "wrenlo-send: " << say("CLI.UnknownService").arg(serviceIdentifier) << "\n";
            return kNotAllSent;
        }
        // Every recipient and its merged text is in the journal before the first request.
        KRTSendJob job = KRTSendJobSteps::createJob(&journal, service.get(), serviceIdentifier, content, *recipients,
                                                    runSettings(serviceIdentifier, options), options.dryRun);
        if (options.dryRun) {
            // Marks the job as stopped, so that it stays in the journal for show but does not
            // count as one that is still to be sent.
            journal.setJobState(job.id, KRTSendJob::Stopped, QStringLiteral("dry run"));
            printPreview(context.get(), content, *recipients, options.json);
            printSharedNumbers(shared, options.eachContact, options.json);
            err() << "wrenlo-send: " << say("CLI.DryRun").arg(job.id) << "\n";
            return kAllSent;
        }
        // The contacts and phones are in the journal now: a long send does not keep them.
        contacts.clear();
        // Both lists hold plain pointers to objects the context is about to release, so they are
        // emptied first. The groups in shared point to the same contacts and must not be read
        // after the release either.
        recipients.reset();
        context->releaseObjects();
        return handOver(journal, job, options);
    } catch (const DLException& exception) {
        // Reached by errors from the store after sign-in. The exit code is the one for an
        // incomplete send, because a job may already be in the journal at this point.
        err() << "wrenlo-send: " << exception.name() << ": " << exception.reason() << "\n";
        return kNotAllSent;
    }
}
