#pragma once

#include <HostStandIns.h>
#include <TestSupport.h>

#include <KRTPlugin.h>
#include <KRWrenlo.h>

#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A signed-in plug-in on a fresh SQLite database, with alerts answered by a script.
class SignedInPluginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KRTPlugin::resetProcessStateForTesting();
        ASSERT_TRUE(dir.isValid());
        // Machine-local settings of this test only; tests run side by side.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        context = openDatabase(QStringLiteral("main.sqlite"));
        plugin = std::make_unique<KRWrenlo>();
        signIn(context.get());
    }

    void TearDown() override
    {
        // Takes the main role from the document's controller before the members are destroyed, and
        // drops an opener that may capture the test object.
        login.becomeMain();
        KRWrenlo::setSendSMSWindowOpener({});
    }

    std::unique_ptr<DLPObjectContext> openDatabase(const QString& name)
    {
        return DLPObjectContext::open(dir.filePath(name));
    }

    void signIn(DLPObjectContext* database)
    {
        login.becomeMain();
        app.closeAll();
        app.openDocument(database)->controller()->becomeMain();
    }

    // Finds or makes the label. One that differs just in case is passed over, so "Mobile" and
    // "mobile" can exist side by side.
    GWLabel* phoneLabel(const QString& name)
    {
        const QList<DLPObject*> found = context->objectsForEntityNamed(
            QStringLiteral("Label"), QStringLiteral("name = $name AND typeCode = 0"), {{QStringLiteral("name"), name}});
        for (DLPObject* object : found) {
            // The qualifier may compare without regard to case; the plug-in does not.
            if (object->name() == name)
                return qobject_cast<GWLabel*>(object);
        }
        DLPObject* label = context->createObjectForEntityNamed(QStringLiteral("Label"));
        label->setValueForKey(name, QStringLiteral("name"));
        label->setValueForKey(0, QStringLiteral("typeCode"));
        return qobject_cast<GWLabel*>(label);
    }

    // A contact with phones labelled as given, in that order; numbers are made up.
    GWContact* makeContact(const QString& firstName, const QStringList& phoneLabels)
    {
        auto* contact = qobject_cast<GWContact*>(context->createObjectForEntityNamed(QStringLiteral("Contact")));
        contact->setValueForKey(firstName, QStringLiteral("firstName"));
        int position = 0;
        for (const QString& labelName : phoneLabels) {
            DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
            // A number of its own: contacts that share one are texted once.
            phone->setValueForKey(QStringLiteral("+4930%1%2%3")
                                      .arg(firstName.size())
                                      .arg(position)
                                      .arg(++m_numbers, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("phoneNumber"));
            phone->setValueForKey(QVariant::fromValue<DLPObject*>(phoneLabel(labelName)), QStringLiteral("label"));
            phone->setValueForKey(QVariant::fromValue<DLPObject*>(contact), QStringLiteral("contact"));
            // Counts from 0 in the order of the labels, the order by which the plug-in picks a
            // number.
            phone->setValueForKey(position++, QStringLiteral("position"));
        }
        context->saveChanges();
        return contact;
    }

    // Ann's two phones, the first ones made, get +4930300001 and +4930310002: name length,
    // position, then this counter in four digits.
    int m_numbers = 0;
    QTemporaryDir dir;
    StandInApplication app;
    StandInLoginController login;
    std::unique_ptr<DLPObjectContext> context;
    // Declared after `context` and `dir`, so it is destroyed before them.
    std::unique_ptr<KRWrenlo> plugin;
    wrenlo::test::AlertAnswerer alertAnswerer;
    // Refers into alertAnswerer, which therefore has to be declared above.
    QList<TKAlertRequest>& alerts = alertAnswerer.requests;
    int& answerIndex = alertAnswerer.answer;
};
