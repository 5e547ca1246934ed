// The merge as a send runs it: the service's mergeSMSContent, which the send job calls for
// each recipient, for each of 10,000 generated contacts read from SQLite (a merge object per
// message with the recipient, the signed-in user's contact and the moment, read only when the
// template has a date field), against kainjow's Mustache rendering the same template from the
// same values, made beforehand in its own data type (the date texts too, once). Two
// templates: one without and one with date fields.
#include "BenchRounds.h"
#include "HostStandIns.h"

#include <DLContactGenerator.h>
#include <DLDemoData.h>
#include <DLMergeEngine.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <KRTTwilioSMSService.h>
#include <KRWrenlo.h>

#include <kainjow/mustache.hpp>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kContacts = 10000;

QString message(const char* start, const char* end, bool dated)
{
    const QString text = QStringLiteral(
        "%1contact.individualSalutation%2, your order for %1contact.organization.name%2 is ready. "
        "%1contact.firstName%2, pick it up at our shop on Main Street 5 by Friday noon. %1me.firstName%2");
    const QString date = QStringLiteral(" (%1rightNow.dayName%2, %1rightNow.shortDate%2)");
    return (dated ? text + date : text).arg(QLatin1String(start), QLatin1String(end));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merge.sqlite"));
    {
        auto made = DLPObjectContext::open(path);
        DLInsertDemoData(*made);
        DLContactGenerator::insertContacts(*made, kContacts);
    }
    StandInApplication standIn;
    StandInLoginController login;
    auto context = DLPObjectContext::open(path, QStringLiteral("sam"));
    KRWrenlo plugin;
    login.becomeMain();
    standIn.openDocument(context.get())->controller()->becomeMain();

    QList<DLPObject*> objects = context->objectsForEntityNamed(QStringLiteral("Contact"));
    context->prefetchKeyPath(objects, QStringLiteral("organization"));
    QList<GWContact*> contacts;
    std::vector<kainjow::mustache::data> values;
    const std::string me = context->user()->contact()->firstName().toStdString();
    for (DLPObject* object : objects) {
        auto* contact = qobject_cast<GWContact*>(object);
        contacts << contact;
        kainjow::mustache::data organization;
        organization.set("name",
                         contact->organization() ? contact->organization()->name().toStdString() : std::string());
        kainjow::mustache::data person;
        person.set("firstName", contact->firstName().toStdString());
        person.set("individualSalutation", contact->individualSalutation().toStdString());
        person.set("organization", organization);
        kainjow::mustache::data meData;
        meData.set("firstName", me);
        kainjow::mustache::data root;
        root.set("contact", person);
        root.set("me", meData);
        values.push_back(root);
    }

    // The date texts as the engine writes them, for Mustache's data.
    kainjow::mustache::data moment;
    const QLocale locale;
    moment.set("dayName", locale.dayName(DLRightNow().date().dayOfWeek(), QLocale::LongFormat).toStdString());
    moment.set("shortDate", locale.toString(DLRightNow().date(), QLocale::ShortFormat).toStdString());
    for (auto& root : values)
        root.set("rightNow", moment);

    KRTTwilioSMSService service;
    bool met = true;
    for (const bool dated : {false, true}) {
        const QString ours = message("<$", "$>", dated);
        size_t oursLength = 0, theirsLength = 0;
        auto merge = [&] {
            oursLength = 0;
            for (GWContact* contact : std::as_const(contacts))
                oursLength += size_t(service.mergeSMSContent(ours, contact).size());
        };
        kainjow::mustache::mustache tmpl(message("{{&", "}}", dated).toStdString());
        auto mustache = [&] {
            theirsLength = 0;
            for (const auto& root : values) {
                std::string out;
                out.reserve(240);
                tmpl.render(root, [&out](const std::string& piece) { out += piece; });
                theirsLength += out.size(); // the generated names and dates are ASCII: bytes are characters
            }
        };
        met = wrenlo::bench::compareInterleaved(
                  QStringLiteral("merge as the send runs it, %L1 messages, %2 date fields")
                      .arg(contacts.size())
                      .arg(dated ? QStringLiteral("with") : QStringLiteral("without"))
                      .toStdString(),
                  9, merge, mustache, 2.0)
            && met;
        std::printf("  merged characters: ours %zu, Mustache %zu%s\n", oursLength, theirsLength,
                    oursLength == theirsLength ? "" : "  -- DIFFERENT");
    }
    login.becomeMain();
    return met ? 0 : 1;
}
