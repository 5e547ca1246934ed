// wrenlo-send: signs in like the host, applies the Send SMS command's rules, merges and
// sends through the selected service, writes the notes and reports on standard error.
#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRWrenlo.h"

#include <DLDocument.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>
#include <DLSelector.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <QApplication>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Exit codes: every number accepted; something was not sent; the command line or sign-in failed.
constexpr int kAllSent = 0;
constexpr int kNotAllSent = 1;
// Also returned when the run ends before a send is attempted: an unknown job, user, template or
// contact id, a bad qualifier, or a message that is refused as empty.
constexpr int kUsage = 2;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: wrenlo-send [--database URL] [--user LOGIN] (--to QUALIFIER | --contact ID...)\n"
             "                   (--text TEXT | --template NAME) [--yes]\n"
             "  --database   SQLite file or postgresql:// URL (default: the demo database)\n"
             "  --user       login to sign in as (default: the first active user)\n"
             "  --to         contacts matching a qualifier, e.g. \"lastName = 'Miller'\"\n"
             "  --contact    a contact's id; may be repeated\n"
             "  --text       the message; merge fields are written <$contact.firstName$>\n"
             "  --template   a stored template, by name\n"
             "  --yes        send to the others when some contacts have no mobile number\n"
             "Exits 0 only when every number was accepted.\n";
    err().flush();
    return kUsage;
}

struct Options
{
    QString database;
    QString user;
    QString qualifier;
    QStringList contactIds;
    std::optional<QString> text;
    std::optional<QString> templateName;
    bool yes = false;
};

bool parse(QStringList args, Options* options)
{
    bool hasTo = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--yes")) {
            options->yes = true;
            continue;
        }
        if (args.isEmpty())
            return false;
        const QString value = args.takeFirst();
        if (option == QLatin1String("--database"))
            options->database = value;
        else if (option == QLatin1String("--user"))
            options->user = value;
        else if (option == QLatin1String("--to")) {
            // A blank qualifier would select every contact: that takes TRUEPREDICATE.
            if (value.trimmed().isEmpty()) {
                err() << "wrenlo-send: --to needs a qualifier; --to TRUEPREDICATE selects every contact\n";
                return false;
            }
            options->qualifier = value;
            hasTo = true;
        } else if (option == QLatin1String("--contact"))
            options->contactIds << value;
        else if (option == QLatin1String("--text"))
            options->text = value;
        else if (option == QLatin1String("--template"))
            options->templateName = value;
        else
            return false;
    }
    return hasTo != !options->contactIds.isEmpty() && options->text.has_value() != options->templateName.has_value();
}

// The signed-in database as the host shows it: one document with one main window.
class SendWindowController : public DLWindowController
{
public:
    explicit SendWindowController(DLPObjectContext* context) : m_context(context) {}
    QWidget* window() const override { return m_window.get(); }
    DLPObjectContext* objectContext() const override { return m_context; }

private:
    // Never shown; it only gives window() something to return for as long as the controller lives.
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    // Not owned. main declares the context before the host objects, so it outlives them.
    DLPObjectContext* m_context;
};

// Holds its one window controller by value and hands out pointers to it, so those pointers are
// good only as long as the document.
class SendDocument : public DLDocument
{
public:
    explicit SendDocument(DLPObjectContext* context) : m_controller(context), m_context(context) {}
    DLPObjectContext* objectContext() const override { return m_context; }
    DLWindowController* firstOrderedMainWindowController() const override
    {
        // The const method has to return a non-const pointer. The cast is allowed because the
        // document lives inside the SendApplication that main creates as a non-const local.
        return const_cast<SendWindowController*>(&m_controller);
    }
    // Nothing is selected here; main passes the contacts with the action itself, under
    // kMCMenuManagerObjectsKey.
    QList<QObject*> selectedObjects() const override { return {}; }

private:
    SendWindowController m_controller;
    DLPObjectContext* m_context;
};

// The outermost of three nested objects: it owns the document, which owns the window controller.
// All three share the one context that main opened and owns.
class SendApplication : public DLApplication
{
public:
    explicit SendApplication(DLPObjectContext* context) : m_document(context) {}
    QList<DLDocument*> documents() const override { return {const_cast<SendDocument*>(&m_document)}; }
    // Gives main the document without a cast, so that it can announce the document's window
    // controller as the main window.
    SendDocument* document() { return &m_document; }

private:
    SendDocument m_document;
};

// A command-line run is not a host launch: no version checks.
class SendPrincipal : public KRWrenlo
{
public:
    void dayliteHasFinishedLaunching() override {}
};

// Finds the contacts by id or by qualifier; parse() has made sure that only one of the two was
// given. Only an unknown id clears *ok. An empty list with *ok still true means the qualifier
// matched nobody, and a malformed qualifier leaves as a DLQualifierError that main catches.
QList<GWContact*> resolveContacts(DLPObjectContext* context, const Options& options, bool* ok)
{
    *ok = true;
    QList<GWContact*> contacts;
    if (!options.contactIds.isEmpty()) {
        for (const QString& id : options.contactIds) {
            bool numeric = false;
            // An id such as "12a" is not numeric and takes the same path as an id nobody has,
            // without asking the database.
            const qint64 key = id.toLongLong(&numeric);
            auto* contact = numeric ? qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), key))
                                    : nullptr;
            if (!contact) {
                err() << "wrenlo-send: there is no contact with the id " << id << "\n";
                *ok = false;
                // Goes on to the next id so that one run names all the wrong ones; main then stops
                // because *ok is false.
                continue;
            }
            // Keeps a contact named twice from getting the message twice, while the order of first
            // mention stays.
            if (!contacts.contains(contact))
                contacts << contact;
        }
        return contacts;
    }
    for (DLPObject* object : context->objectsForEntityNamed(QStringLiteral("Contact"), options.qualifier))
        if (auto* contact = qobject_cast<GWContact*>(object))
            contacts << contact;
    return contacts;
}

} // namespace

int main(int argc, char** argv)
{
    // No windows are shown; the platform plug-in only has to exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));

    Options options;
    if (!parse(app.arguments().mid(1), &options))
        return usage();

    // Alerts go to standard error. The question whether to send to the others is the one
    // with two buttons: --yes answers it with Send, otherwise the send stops there.
    bool declined = false;
    TKAlert::setAnswerer([&options, &declined](const TKAlertRequest& request) {
        err() << request.messageText << "\n";
        if (!request.informativeText.isEmpty())
            err() << request.informativeText << "\n";
        if (!request.detailText.isEmpty())
            err() << request.detailText << "\n";
        err().flush();
        if (request.buttons.size() > 1 && !options.yes) {
            declined = true;
            return TKAlert::FirstButtonReturn + 1;
        }
        return TKAlert::FirstButtonReturn;
    });

    std::unique_ptr<DLPObjectContext> context;
    try {
        context = options.database.isEmpty() ? DLPObjectContext::openDefaultDemoDatabase(options.user)
                                             : DLPObjectContext::open(options.database, options.user);
    } catch (const DLException& exception) {
        err() << "wrenlo-send: " << exception.reason() << "\n";
        return kUsage;
    }

    try {
        if (!options.user.isEmpty() && !context->user()) {
            err() << "wrenlo-send: there is no user " << options.user << "\n";
            return kUsage;
        }

        SendApplication host(context.get());
        SendPrincipal plugin;
        DLNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(DLWindowDidBecomeMainNotification), host.document()->firstOrderedMainWindowController());
        if (KRTPlugin::objectContext() != context.get()) {
            err() << "wrenlo-send: signing in to " << context->databaseName() << " failed\n";
            return kUsage;
        }

        QString content;
        if (options.text) {
            content = *options.text;
        } else {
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
                err() << "wrenlo-send: there is no template named " << *options.templateName << "\n";
                return kUsage;
            }
        }

        bool contactsOk = true;
        QList<GWContact*> contacts;
        try {
            contacts = resolveContacts(context.get(), options, &contactsOk);
        } catch (const DLQualifierError& exception) {
            err() << "wrenlo-send: " << exception.reason() << "\n";
            return kUsage;
        }
        if (!contactsOk)
            return kUsage;
        if (contacts.isEmpty()) {
            err() << "wrenlo-send: no contact matches\n";
            return kNotAllSent;
        }

        // The Send SMS command decides who gets the message, as in the host.
        std::optional<QList<GWContact*>> recipients;
        KRWrenlo::setSendSMSWindowOpener([&recipients](const QList<GWContact*>& chosen) { recipients = chosen; });
        QVariantList selection;
        for (GWContact* contact : contacts)
            selection << QVariant::fromValue<DLPObject*>(contact);
        DLSelector::performAction(&plugin, QStringLiteral("__Wrenlo_SendSMSAction:"),
                                  QVariantMap{{QString::fromLatin1(kMCMenuManagerObjectsKey), selection}});
        KRWrenlo::setSendSMSWindowOpener({});
        if (!recipients) {
            if (declined)
                err() << "wrenlo-send: nothing was sent (--yes sends to the contacts that have a mobile number)\n";
            return kNotAllSent;
        }

        QList<GWPhone*> numbers;
        for (GWContact* contact : *recipients)
            if (GWPhone* phone = plugin.findPhoneForContact(contact))
                numbers << phone;

        std::unique_ptr<KRTAbstractSMSService> service =
            KRTAbstractSMSService::serviceForIdentifier(KRTDefaults::sharedDefaults()->selectedService());
        if (!service) {
            err() << "wrenlo-send: the selected service " << KRTDefaults::sharedDefaults()->selectedService()
                  << " is unknown\n";
            return kNotAllSent;
        }
        KRTAbstractSMSService* sender = service.get();
        int lastAccepted = 0;
        service->setProgressHandler([sender, &lastAccepted](int, int total, GWContact*) {
            if (sender->acceptedCount() == lastAccepted)
                return;
            lastAccepted = sender->acceptedCount();
            err() << "sent " << lastAccepted << " of " << total << "\n";
            err().flush();
        });
        service->sendSMSWithContent(content, numbers);
        // Contacts left out with --yes have no number; every number handed over counts.
        const bool allSent = service->acceptedCount() == numbers.size() && service->unnotedCount() == 0;
        return allSent ? kAllSent : kNotAllSent;
    } catch (const DLException& exception) {
        err() << "wrenlo-send: " << exception.name() << ": " << exception.reason() << "\n";
        return kNotAllSent;
    }
}
