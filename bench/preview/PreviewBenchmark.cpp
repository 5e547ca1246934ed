// The Send SMS window's preview of 10,000 recipients with three merge fields (numbers in
// E.164, warnings, segments, totals, the filled table model) against its limit: a plain loop
// that renders the same texts with kainjow's Mustache and puts the numbers into E.164 with
// libphonenumber; beside it merging the same texts alone, as a send does. The preview side is the window's own refresh of
// its pane. Interleaved rounds in one run; medians and spread.
#include "BenchRounds.h"

#include <kainjow/mustache.hpp>
#include <phonenumbers/phonenumberutil.h>
#include "HostStandIns.h"

#include <KRTAbstractSMSService.h>
#include <KRTDefaults.h>
#include <KRTPhoneNumberFormatter.h>
#include <KRTPlugin.h>
#include <KRTSendPreview.h>
#include <KRTSendPreviewController.h>
#include <KRTSendPreviewModel.h>
#include <KRTSendPreviewPane.h>
#include <KRTSendSMSWindowController.h>
#include <KRTToxTextView.h>
#include <KRWrenlo.h>

#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRecipients = 10000;
constexpr int kRounds = 15;
const QString kContent = QStringLiteral("Hi <$contact.firstName$> <$contact.lastName$>, your order is ready. "
                                        "See you soon, <$me.firstName$>");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void line(const char* what, const std::vector<double>& v)
{
    std::printf("%-60s median %7.1f ms (min %.1f, max %.1f)\n", what, median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
}

void ratio(const char* what, const std::vector<double>& v)
{
    std::printf("%-32s median %.2f (min %.2f, max %.2f; goal: at most 2.00)\n", what, median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

// No version check from a benchmark.
class BenchPrincipal : public KRWrenlo
{
public:
    void hostHasFinishedLaunching() override { }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));

    QTemporaryDir dir;
    StandInApplication host;
    StandInLoginController login;
    {
        auto setup = DLPObjectContext::open(dir.filePath(QStringLiteral("bench.sqlite")));
        DLPObject* own = setup->createObjectForEntityNamed(QStringLiteral("Contact"));
        own->setValueForKey(QStringLiteral("Sam"), QStringLiteral("firstName"));
        DLPObject* user = setup->createObjectForEntityNamed(QStringLiteral("User"));
        user->setValueForKey(QStringLiteral("sam"), QStringLiteral("login"));
        user->setValueForKey(true, QStringLiteral("active"));
        user->setValueForKey(QVariant::fromValue(own), QStringLiteral("contact"));
        DLPObject* label = setup->createObjectForEntityNamed(QStringLiteral("Label"));
        label->setValueForKey(QStringLiteral("mobile"), QStringLiteral("name"));
        for (int i = 0; i < kRecipients; ++i) {
            DLPObject* contact = setup->createObjectForEntityNamed(QStringLiteral("Contact"));
            // Every fiftieth has no first name, so the preview has warnings to find.
            contact->setValueForKey(i % 50 ? QStringLiteral("First%1").arg(i) : QString(), QStringLiteral("firstName"));
            contact->setValueForKey(QStringLiteral("Last%1").arg(i), QStringLiteral("lastName"));
            DLPObject* phone = setup->createObjectForEntityNamed(QStringLiteral("Phone"));
            phone->setValueForKey(QStringLiteral("+1 (555) %1-%2").arg(100 + i % 900).arg(1000 + i % 9000),
                                  QStringLiteral("phoneNumber"));
            phone->setValueForKey(QVariant::fromValue(label), QStringLiteral("label"));
            phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
            phone->setValueForKey(0, QStringLiteral("position"));
        }
        setup->saveChanges();
    }
    auto context = DLPObjectContext::open(dir.filePath(QStringLiteral("bench.sqlite")), QStringLiteral("sam"));
    auto plugin = std::make_unique<BenchPrincipal>();
    TKAlert::setAnswerer([](const TKAlertRequest&) { return TKAlert::FirstButtonReturn; });
    login.becomeMain();
    host.openDocument(context.get())->controller()->becomeMain();
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({QStringLiteral("mobile")});
    defaults->setSelectedService(QStringLiteral("twilio"));
    defaults->setPhoneRegion(QStringLiteral("US"));
    defaults->setPricePerSegment(
        QStringLiteral("twilio"),
        {{QStringLiteral("price"), 0.0079}, {QStringLiteral("currency"), QStringLiteral("USD")}});

    QList<GWContact*> contacts;
    for (DLPObject* object :
         context->objectsForEntityNamed(QStringLiteral("Contact"), QStringLiteral("lastName LIKE 'Last*'")))
        contacts << qobject_cast<GWContact*>(object);
    QStringList numbers;
    for (GWContact* contact : contacts)
        numbers << KRWrenlo::mobilePhoneForContact(contact)->phoneNumber();

    // The Send SMS window with these recipients and the message; the pane is refilled as
    // after a pause in typing.
    KRTSendSMSWindowController* window = KRTSendSMSWindowController::openWithContacts(contacts);
    // The numbers it checks ahead on opening are known before the rounds start.
    QThreadPool::globalInstance()->waitForDone();
    window->messageContentTextView()->setString(kContent);
    if (window->messageContentTextView()->string() != kContent || window->contacts().size() != kRecipients) {
        std::fprintf(stderr, "the window does not hold the benchmark's message and recipients\n");
        return 1;
    }
    KRTSendPreviewController* previewController = window->previewController();
    auto preview = [&] {
        previewController->refreshPreview();
        KRTSendPreviewPane* pane = previewController->pane();
        return pane->model()->rowCount() + int(pane->totalsLabel()->text().size());
    };
    // What a send does to the same recipients before anything goes out.
    auto mergeOnly = [&] {
        KRTAbstractSMSService service;
        qsizetype length = 0;
        for (GWContact* contact : contacts)
            length += service.mergeSMSContent(kContent, contact).size();
        return int(length);
    };
    // The independent limit: what a person would write for the same table without Wrenlo, the
    // texts rendered by kainjow's Mustache from values read beforehand and each number put
    // into E.164 by libphonenumber, every number parsed afresh.
    kainjow::mustache::mustache plainTemplate(
        std::string("Hi {{first}} {{last}}, your order is ready. See you soon, {{me}}"));
    std::vector<kainjow::mustache::data> plainValues;
    std::vector<std::string> plainNumbers;
    for (GWContact* contact : contacts) {
        kainjow::mustache::data values;
        values.set("first", contact->firstName().toStdString());
        values.set("last", contact->lastName().toStdString());
        values.set("me", std::string("Sam"));
        plainValues.push_back(std::move(values));
        plainNumbers.push_back(KRWrenlo::mobilePhoneForContact(contact)->phoneNumber().toStdString());
    }
    auto plainLoop = [&] {
        const i18n::phonenumbers::PhoneNumberUtil* util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
        size_t length = 0;
        for (size_t i = 0; i < plainValues.size(); ++i) {
            length += plainTemplate.render(plainValues[i]).size();
            i18n::phonenumbers::PhoneNumber parsed;
            std::string e164;
            if (util->Parse(plainNumbers[i], "US", &parsed) == i18n::phonenumbers::PhoneNumberUtil::NO_PARSING_ERROR
                && util->IsValidNumber(parsed))
                util->Format(parsed, i18n::phonenumbers::PhoneNumberUtil::E164, &e164);
            length += e164.size();
        }
        return int(length);
    };
    auto numbersOnly = [&] {
        int valid = 0;
        for (const QString& number : numbers)
            valid += KRTPhoneNumberFormatter::e164(number, QStringLiteral("US")).isValid();
        return valid;
    };

    // One round of each loads the phones and warms the caches. Then interleaved rounds of
    // a preview of numbers never checked before in this process (the store keeps each saved
    // number read in E.164, so neither the preview nor the window's check ahead parses them;
    // only numbers it keeps read for another country setting are parsed), a preview with the
    // numbers known (a refill after typing, or the first after the window has been open a
    // moment) and merging alone.
    volatile int sink = preview() + mergeOnly();
    // "--profile first|refill|merge": only that side, many times, for a profiler.
    if (argc > 2 && qstrcmp(argv[1], "--profile") == 0) {
        const bool merge = qstrcmp(argv[2], "merge") == 0;
        const bool first = qstrcmp(argv[2], "first") == 0;
        for (int round = 0; round < 30; ++round) {
            if (first)
                KRTPhoneNumberFormatter::clearCache();
            sink = sink + (merge ? mergeOnly() : preview());
        }
        return 0;
    }
    sink = sink + plainLoop();
    std::vector<double> firstMs, refillMs, mergeMs, plainMs, firstRatios, refillRatios, plainRatios;
    for (int round = 0; round < kRounds; ++round) {
        double times[4];
        for (int k = 0; k < 4; ++k) {
            // The order turns each round, so no side always runs on a warmer cache.
            const int which = (k + round) % 4;
            if (which == 0)
                KRTPhoneNumberFormatter::clearCache();
            QElapsedTimer timer;
            timer.start();
            sink = sink + (which == 2 ? mergeOnly() : which == 3 ? plainLoop() : preview());
            times[which] = timer.nsecsElapsed() / 1e6;
        }
        firstMs.push_back(times[0]);
        refillMs.push_back(times[1]);
        mergeMs.push_back(times[2]);
        plainMs.push_back(times[3]);
        firstRatios.push_back(times[0] / times[2]);
        refillRatios.push_back(times[1] / times[2]);
        plainRatios.push_back(times[0] / times[3]);
    }
    std::vector<double> numbersMs;
    for (int round = 0; round < 3; ++round) {
        KRTPhoneNumberFormatter::clearCache();
        QElapsedTimer timer;
        timer.start();
        sink = sink + numbersOnly();
        numbersMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    (void)sink;

    std::printf("%d recipients, three merge fields, %d interleaved rounds, %d hardware threads\n", kRecipients, kRounds,
                QThread::idealThreadCount());
    line("preview, numbers never checked before:", firstMs);
    line("preview with the numbers known:", refillMs);
    line("merging the same texts alone:", mergeMs);
    line("plain Mustache + libphonenumber loop (the limit):", plainMs);
    line("(the numbers alone in E.164 on one thread, not interleaved)", numbersMs);
    ratio("ratio numbers unknown / merge:", firstRatios);
    ratio("ratio numbers known / merge:", refillRatios);
    ratio("ratio numbers unknown / plain loop:", plainRatios);
    wrenlo::bench::recordFigure("preview of 10,000, numbers never checked, vs Mustache + libphonenumber",
                                wrenlo::bench::formatted("%.1f ms", median(firstMs)),
                                wrenlo::bench::formatted("%.1f ms", median(plainMs)), median(plainRatios), "<= 2.00",
                                median(plainRatios) <= 2.0);
    wrenlo::bench::recordFigure("preview of 10,000, numbers never checked, vs the merge alone",
                                wrenlo::bench::formatted("%.1f ms", median(firstMs)),
                                wrenlo::bench::formatted("%.1f ms", median(mergeMs)), median(firstRatios), "<= 2.00",
                                median(firstRatios) <= 2.0);
    wrenlo::bench::recordFigure("preview of 10,000, numbers known, vs the merge alone",
                                wrenlo::bench::formatted("%.1f ms", median(refillMs)),
                                wrenlo::bench::formatted("%.1f ms", median(mergeMs)), median(refillRatios), "<= 2.00",
                                median(refillRatios) <= 2.0);

    window->cancelPressed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    login.becomeMain();
    TKAlert::setAnswerer({});
    return 0;
}
