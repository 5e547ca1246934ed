#pragma once

#include <HostStandIns.h>

#include <KRTDefaults.h>
#include <KRTPlugin.h>
#include <KRWrenlo.h>

#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <GWPhone.h>
#include <TKAlert.h>
#include <TKMessagesBridge.h>
#include <TestSupport.h>
#include <GatewayServer.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>
#include <ostream>

// An alert as the user saw it; an informative text of "*" matches any non-empty text.
struct SeenAlert
{
    QString message;
    QString informative;
    QStringList listItems = {}; // not compared
    bool operator==(const SeenAlert& other) const
    {
        const bool anyText = (informative == QLatin1String("*") && !other.informative.isEmpty())
            || (other.informative == QLatin1String("*") && !informative.isEmpty());
        return message == other.message && (anyText || informative == other.informative);
    }
};

inline void PrintTo(const SeenAlert& alert, std::ostream* out)
{
    *out << "{" << alert.message.toStdString() << " | " << alert.informative.toStdString() << "}";
}

inline SeenAlert successAlert()
{
    return {QStringLiteral("Wrenlo"), QStringLiteral("All messages were sent.")};
}
inline SeenAlert errorAlert(const QString& text)
{
    return {QString::fromUtf8("Wrenlo \u2013 Error"), text};
}
// A reply with a status other than 2xx, as the alert says it for the recipient.
inline SeenAlert refusedAlert(const QString& name, const QString& number, int status, const QString& message = {})
{
    QString text = QStringLiteral("The message to %1 (%2) was not sent: the server answered with HTTP status %3. "
                                  "No further message was sent.")
                       .arg(name, number)
                       .arg(status);
    if (!message.isEmpty())
        text += QStringLiteral("\n") + message;
    return errorAlert(text);
}
// A request that got no usable answer (dropped, timed out, too large).
inline SeenAlert noAnswerAlert(const QString& name, const QString& number, const QString& server)
{
    return errorAlert(QStringLiteral("The message to %1 (%2) may not have been sent: no usable answer came from %3. "
                                     "No further message was sent.")
                          .arg(name, number, server));
}

// One send against a scripted gateway, and what it leaves behind.
struct SendOutcome
{
    const char* what;
    QList<GatewayReply> script;
    int recipients;        // the first of Ann, Bob and Cid
    QStringList requested; // numbers the gateway saw, in order
    QStringList noted;     // first names of the contacts that got a note
    QList<SeenAlert> alerts;
    int timeoutMs = 30000;
};

// A signed-in plug-in on a fresh database (SQLite unless backend() says otherwise) whose
// user "alex" has an own contact ("me"), with every alert recorded and answered with its
// first button.
class DeliveryFixture : public ::testing::Test
{
protected:
    virtual QString backend() const { return QStringLiteral("sqlite"); }

    void SetUp() override
    {
        KRTPlugin::resetProcessStateForTesting();
        ASSERT_TRUE(dir.isValid());
        const QString path = wrenlo::test::freshDatabaseUrl(backend(), dir);
        if (path.isEmpty())
            GTEST_SKIP() << "no " << backend().toStdString() << " test server";
        {
            auto setup = DLPObjectContext::open(path);
            DLPObject* own = setup->createObjectForEntityNamed(QStringLiteral("Contact"));
            own->setValueForKey(QStringLiteral("Alex"), QStringLiteral("firstName"));
            DLPObject* user = setup->createObjectForEntityNamed(QStringLiteral("User"));
            user->setValueForKey(QStringLiteral("alex"), QStringLiteral("login"));
            user->setValueForKey(true, QStringLiteral("active"));
            user->setValueForKey(QVariant::fromValue(own), QStringLiteral("contact"));
            setup->saveChanges();
        }
        context = DLPObjectContext::open(path, QStringLiteral("alex"));
        plugin = std::make_unique<KRWrenlo>();
        alertAnswerer.onAlert = [this](const TKAlertRequest& request) {
            alerts.append({request.messageText, request.informativeText, request.listItems});
            buttons.append(request.buttons);
        };
        login.becomeMain();
        app.openDocument(context.get())->controller()->becomeMain();
        ASSERT_EQ(KRTPlugin::objectContext(), context.get());
    }

    void TearDown() override
    {
        login.becomeMain();
        TKMessagesBridge::setShared({});
        wrenlo::test::forgetLoopbackGateways();
    }

    GWLabel* mobileLabel()
    {
        if (!m_mobile) {
            m_mobile = context->createObjectForEntityNamed(QStringLiteral("Label"));
            m_mobile->setValueForKey(QStringLiteral("mobile"), QStringLiteral("name"));
            m_mobile->setValueForKey(0, QStringLiteral("typeCode"));
        }
        return qobject_cast<GWLabel*>(m_mobile);
    }

    // A contact with one mobile phone; answers the phone entry.
    GWPhone* recipient(const QString& firstName, const QString& number)
    {
        DLPObject* contact = context->createObjectForEntityNamed(QStringLiteral("Contact"));
        contact->setValueForKey(firstName, QStringLiteral("firstName"));
        DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
        phone->setValueForKey(number, QStringLiteral("phoneNumber"));
        phone->setValueForKey(QVariant::fromValue<DLPObject*>(mobileLabel()), QStringLiteral("label"));
        phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
        phone->setValueForKey(0, QStringLiteral("position"));
        context->saveChanges();
        return qobject_cast<GWPhone*>(phone);
    }

    // Runs every case through `send` (which answers the accepted count) and compares the
    // requests `sentTo` reports, the notes, the alerts and the accepted count.
    void checkOutcomes(GatewayServer& gateway, const std::vector<SendOutcome>& cases,
                       const std::function<int(const QList<GWPhone*>&, int timeoutMs)>& send,
                       const std::function<QStringList()>& sentTo)
    {
        for (const SendOutcome& c : cases) {
            SCOPED_TRACE(c.what);
            gateway.clearRecords();
            gateway.setScript(c.script);
            alerts.clear();
            const QList<GWPhone*> phones = recipients(QStringList{"Ann", "Bob", "Cid"}.mid(0, c.recipients));
            const int accepted = send(phones, c.timeoutMs);
            EXPECT_EQ(sentTo(), c.requested);
            EXPECT_EQ(notedNames(phones), c.noted);
            EXPECT_EQ(alerts, c.alerts);
            EXPECT_EQ(accepted, c.noted.size());
        }
    }

    QList<GWPhone*> recipients(const QStringList& names)
    {
        QList<GWPhone*> phones;
        int i = 0;
        for (const QString& name : names)
            phones << recipient(name, QStringLiteral("+41 79 555 00 %1").arg(++i, 2, 10, QLatin1Char('0')));
        return phones;
    }

    // The plain texts of the contact's notes, oldest first.
    static QStringList noteTexts(GWContact* contact)
    {
        QStringList texts;
        for (GWNote* note : contact->notes())
            texts << note->plainTextRepresentation();
        return texts;
    }

    // The first names of the contacts that got a note, in the order of `phones`.
    static QStringList notedNames(const QList<GWPhone*>& phones)
    {
        QStringList names;
        for (GWPhone* phone : phones)
            if (!phone->contact()->notes().isEmpty())
                names << phone->contact()->firstName();
        return names;
    }

    void setConnectionValues(const QString& service, const QVariantMap& values)
    {
        QVariantMap all = KRTDefaults::sharedDefaults()->connectionValues();
        all.insert(service, values);
        KRTDefaults::sharedDefaults()->setConnectionValues(all);
    }

    // Starts `gateway` and has the Twilio service send to it from a test account.
    void sendThroughTwilioGateway(GatewayServer& gateway)
    {
        ASSERT_TRUE(wrenlo::test::startLoopbackGateway(gateway));
        setConnectionValues("twilio", {{"sid", "AC0123"}, {"secret", "s"}, {"fromNumber", "+15005550006"}});
    }

    QTemporaryDir dir;
    StandInApplication app;
    StandInLoginController login;
    std::unique_ptr<DLPObjectContext> context;
    std::unique_ptr<KRWrenlo> plugin;
    wrenlo::test::AlertAnswerer alertAnswerer;
    QList<SeenAlert> alerts;
    QList<QStringList> buttons;

private:
    DLPObject* m_mobile = nullptr;
};
