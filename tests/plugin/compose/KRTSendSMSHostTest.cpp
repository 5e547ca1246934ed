#include "HostedWrenloTest.h"

#include <TwilioGateway.h>

#include <DLDatabaseDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <DLPluginLoader.h>
#include <GWContact.h>
#include <GWNote.h>
#include <GWPhone.h>
#include <MCUserDefaults.h>
#include <TKAlert.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The visible top-level window holding the message editor.
QWidget* sendSMSWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->findChild<QTextEdit*>(QStringLiteral("MessageContentTextView")))
            return widget;
    }
    return nullptr;
}

// The whole road through the host: the contact action on two demo contacts, a template
// with a first-name field, Send through the Twilio-like gateway, one note per message.
using SendSMSThroughTheHostTest = HostedWrenloTest;

TEST_F(SendSMSThroughTheHostTest, TemplateWithAFieldGoesToEachContactAndIsLogged)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    gateway.setExpectedCredentials(QStringLiteral("AC123"), QStringLiteral("s3cret"));
    qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
    // The window activations of the start and the sign-in happen as in a running host,
    // before the send runs from the event loop; the database window ends up main.
    QCoreApplication::processEvents();
    window->window()->activateWindow();
    QCoreApplication::processEvents();

    // Two contacts with phones and first names; their first phones' labels count as mobile.
    QList<GWContact*> chosen;
    QVariantList labels;
    for (GWContact* contact : window->contacts()) {
        if (chosen.size() < 2 && !contact->phones().isEmpty() && !contact->firstName().isEmpty()) {
            chosen << contact;
            labels << contact->phones().first()->label()->name();
        }
    }
    ASSERT_EQ(chosen.size(), 2);
    window->selectContacts(chosen);
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QAction* send = actionTitled(menu.get(), QStringLiteral("Send SMS…"));
    ASSERT_NE(send, nullptr);

    // Nothing set up yet: the command refuses (and the plug-in's settings are now registered).
    send->trigger();
    ASSERT_EQ(alerts.size(), 1);
    alerts.clear();

    MCUserDefaults* defaults = document->objectContext()->userDefaults();
    defaults->setArray(labels, QStringLiteral("KRTLabelTokens"));
    defaults->setString(QStringLiteral("twilio"), QStringLiteral("KRTSelectedService"));
    defaults->setDictionary({{QStringLiteral("twilio"),
                              QVariantMap{{QStringLiteral("sid"), QStringLiteral("AC123")},
                                          {QStringLiteral("secret"), QStringLiteral("s3cret")},
                                          {QStringLiteral("fromNumber"), QStringLiteral("+15005550006")}}}},
                            QStringLiteral("KRWrenloValues"));
    defaults->setArray({QVariantMap{{QStringLiteral("name"), QStringLiteral("Greeting")},
                                    {QStringLiteral("text"), QStringLiteral("Hello <$contact.firstName$>, see you!")}}},
                       QStringLiteral("KRWrenloTemplates"));

    send->trigger();
    ASSERT_TRUE(alerts.isEmpty()) << qPrintable(alerts.first().informativeText);

    QWidget* smsWindow = sendSMSWindow();
    ASSERT_NE(smsWindow, nullptr);
    auto* templates = smsWindow->findChild<QToolButton*>(QStringLiteral("templatePopup"));
    ASSERT_NE(templates, nullptr);
    QAction* greeting = actionTitled(templates->menu(), QStringLiteral("Greeting"));
    ASSERT_NE(greeting, nullptr);
    greeting->trigger();
    smsWindow->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    // The send runs from the event loop; the window ends when everyone got the message.
    for (int i = 0; i < 5000 && sendSMSWindow(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }

    const QList<GatewayRequest> requests = gateway.requests();
    ASSERT_EQ(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests.at(i).formValue(QStringLiteral("Body")),
                  QStringLiteral("Hello %1, see you!").arg(chosen.at(i)->firstName()));
        // Stored as "+1 555 ...", sent in E.164.
        EXPECT_EQ(requests.at(i).formValue(QStringLiteral("To")),
                  chosen.at(i)->phones().first()->phoneNumber().remove(QLatin1Char(' ')));
    }
    ASSERT_EQ(alerts.size(), 2); // the confirmation, then the service's success alert
    EXPECT_TRUE(alerts.first().informativeText.startsWith(QStringLiteral("Send this message to 2 people?")));
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Wrenlo"));
    EXPECT_EQ(sendSMSWindow(), nullptr);

    for (GWContact* contact : chosen) {
        QStringList logged;
        for (GWNote* note : contact->notes()) {
            if (note->category() && note->category()->name() == QLatin1String("SMS"))
                logged << note->plainTextRepresentation();
        }
        EXPECT_EQ(logged, QStringList{QStringLiteral("Hello %1, see you!").arg(contact->firstName())});
    }

    qunsetenv("WRENLO_TWILIO_URL");
}

} // namespace

// A number that replied STOP shows in the contact's detail, where a user lets texts go to it again.
TEST_F(SendSMSThroughTheHostTest, OptOutShowsInTheContactsDetailAndCanBeCleared)
{
    GWContact* contact = nullptr;
    for (GWContact* candidate : window->contacts())
        if (!contact && !candidate->phones().isEmpty())
            contact = candidate;
    ASSERT_NE(contact, nullptr);
    // Demo numbers are written "+1 555 ...": the list keeps them in E.164.
    const QString number = contact->phones().first()->phoneNumber().remove(QLatin1Char(' '));
    DLPObjectContext* context = document->objectContext();
    context->executeRawSQL("INSERT INTO dl_opt_out (number, service, code, message, recorded_at) "
                           "VALUES (?, 'twilio', 21610, 'unsubscribed', '2026-12-01T10:00:00Z')",
                           {number});

    window->selectContacts({contact});
    window->refreshDetails(); // it may have been selected already
    QWidget* section = window->window()->findChild<QWidget*>(QStringLiteral("optOutSection"));
    ASSERT_NE(section, nullptr);
    auto* clear = section->findChild<QPushButton*>(QStringLiteral("clearOptOutButton"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_EQ(context->executeRawSQL("SELECT number FROM dl_opt_out").size(), 0);
    EXPECT_FALSE(clear->isVisibleTo(section));

    // Another contact without an opt-out shows no section.
    for (GWContact* other : window->contacts())
        if (other != contact) {
            window->selectContacts({other});
            break;
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->window()->findChild<QWidget*>(QStringLiteral("optOutSection")), nullptr);
}

// The contact shown first at sign-in has an opt-out: its detail asks for the settings while the
// database window is being built, before it is the main window. The settings still come from
// the database for everything after.
TEST_F(SendSMSThroughTheHostTest, AnOptOutShownAtSignInLeavesTheSettingsBoundToTheDatabase)
{
    QCoreApplication::processEvents();
    GWContact* first = window->contacts().first();
    ASSERT_FALSE(first->phones().isEmpty());
    DLPObjectContext* context = document->objectContext();
    context->executeRawSQL("INSERT INTO dl_opt_out (number, service, code, message, recorded_at) "
                           "VALUES (?, 'twilio', 21610, 'unsubscribed', '2026-12-01T10:00:00Z')",
                           {first->phones().first()->phoneNumber().remove(QLatin1Char(' '))});
    // The command registers the plug-in's settings, refusing since none is set yet.
    window->selectContacts({first});
    {
        std::unique_ptr<QMenu> before(window->buildContactsContextMenu());
        actionTitled(before.get(), QStringLiteral("Send SMS…"))->trigger();
    }
    alerts.clear();
    MCUserDefaults* defaults = context->userDefaults();
    GWContact* other = nullptr;
    for (GWContact* candidate : window->contacts())
        if (!other && candidate != first && !candidate->phones().isEmpty())
            other = candidate;
    ASSERT_NE(other, nullptr);
    const qint64 otherId = other->primaryKeyValue().toLongLong();
    defaults->setArray({first->phones().first()->label()->name(), other->phones().first()->label()->name()},
                       QStringLiteral("KRTLabelTokens"));
    defaults->setString(QStringLiteral("twilio"), QStringLiteral("KRTSelectedService"));

    host.signOff(document);
    QCoreApplication::processEvents();
    document = host.signIn(DLPObjectContext::defaultDemoDatabasePath(), QString());
    ASSERT_NE(document, nullptr);
    window = document->mainWindowController();
    QCoreApplication::processEvents();
    window->window()->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(window->window()->findChild<QWidget*>(QStringLiteral("optOutSection")), nullptr);

    window->selectContactsWithIds({otherId});
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QAction* send = actionTitled(menu.get(), QStringLiteral("Send SMS…"));
    ASSERT_NE(send, nullptr);
    send->trigger();
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.first().informativeText);
    QWidget* smsWindow = sendSMSWindow();
    ASSERT_NE(smsWindow, nullptr);
    smsWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Quit while a send runs: the host asks. Keep Sending goes on; Stop and Quit stops before the next
// request, records what was on its way, and leaves the rest pending for a resume.
TEST_F(SendSMSThroughTheHostTest, QuitWhileSendingAsksAndStopAndQuitLeavesTheRestPending)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    gateway.setReplyDelay(150);
    qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
    QCoreApplication::processEvents();
    window->window()->activateWindow();
    QCoreApplication::processEvents();

    QList<GWContact*> chosen;
    QVariantList labels;
    for (GWContact* contact : window->contacts()) {
        if (chosen.size() < 6 && !contact->phones().isEmpty()) {
            chosen << contact;
            labels << contact->phones().first()->label()->name();
        }
    }
    ASSERT_EQ(chosen.size(), 6);
    window->selectContacts(chosen);
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QAction* send = actionTitled(menu.get(), QStringLiteral("Send SMS…"));
    send->trigger(); // registers the settings
    alerts.clear();
    DLPObjectContext* context = document->objectContext();
    MCUserDefaults* defaults = context->userDefaults();
    defaults->setArray(labels, QStringLiteral("KRTLabelTokens"));
    defaults->setString(QStringLiteral("twilio"), QStringLiteral("KRTSelectedService"));
    defaults->setDictionary({{QStringLiteral("twilio"),
                              QVariantMap{{QStringLiteral("sid"), QStringLiteral("AC123")},
                                          {QStringLiteral("secret"), QStringLiteral("s3cret")},
                                          {QStringLiteral("fromNumber"), QStringLiteral("+15005550006")},
                                          {QStringLiteral("concurrency"), 1}}}},
                            QStringLiteral("KRWrenloValues"));
    send->trigger();
    menu.reset(); // the window it belongs to goes with the quit
    ASSERT_TRUE(alerts.isEmpty()) << qPrintable(alerts.first().informativeText);
    QWidget* smsWindow = sendSMSWindow();
    ASSERT_NE(smsWindow, nullptr);
    smsWindow->findChild<QTextEdit*>(QStringLiteral("MessageContentTextView"))->setPlainText(QStringLiteral("Hi"));
    smsWindow->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    auto waitForRequests = [&](int n) {
        for (int i = 0; i < 3000 && gateway.requestCount() < n; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    };
    waitForRequests(1);
    ASSERT_GE(gateway.requestCount(), 1);

    alerts.clear();
    QStringList answers{QStringLiteral("Keep Sending"), QStringLiteral("Stop and Quit")};
    TKAlert::setAnswerer([&](const TKAlertRequest& r) {
        alerts << r;
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        return TKAlert::FirstButtonReturn + std::max<int>(0, int(r.buttons.indexOf(answer)));
    });
    auto* quit = window->window()->findChild<QAction*>(QStringLiteral("quitAction"));
    ASSERT_NE(quit, nullptr);
    quit->trigger(); // the host quits on the next turn of the loop
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons, (QStringList{"Stop and Quit", "Keep Sending"}));
    EXPECT_TRUE(alerts.first().informativeText.contains("still being sent"))
        << qPrintable(alerts.first().informativeText);
    EXPECT_EQ(host.databaseDocuments().size(), 1);
    waitForRequests(2);
    EXPECT_GE(gateway.requestCount(), 2); // still sending

    const QString database = context->databaseName();
    quit->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(host.databaseDocuments().isEmpty());
    document = nullptr;
    const int sent = gateway.requestCount();
    EXPECT_LT(sent, 6);

    auto reopened = DLPObjectContext::open(database);
    const QList<QVariantMap> job = reopened->executeRawSQL(QStringLiteral("SELECT id, state FROM dl_send_job"));
    ASSERT_EQ(job.size(), 1);
    EXPECT_EQ(job.first().value("state").toString(), QStringLiteral("stopped"));
    const QList<QVariantMap> states = reopened->executeRawSQL(
        QStringLiteral("SELECT state, COUNT(*) AS n FROM dl_send_recipient GROUP BY state ORDER BY state"));
    QMap<QString, int> counts;
    for (const QVariantMap& row : states)
        counts[row.value("state").toString()] = row.value("n").toInt();
    EXPECT_GT(counts.value("pending"), 0) << sent;
    EXPECT_EQ(counts.value("pending") + counts.value("accepted"), 6);
    EXPECT_EQ(counts.value("uncertain"), 0);
    qunsetenv("WRENLO_TWILIO_URL");
}
