/*
 * Checks the template merge engine from parsing through to its limits and its use across threads.
 * A DLMergeTemplate gets its delimiters, parses the text and is handed to a DLMergeEngine, which
 * merges it with a map of named objects as often as asked. Most tests go through merge() or
 * parseError(), which wrap those steps; tests of limits, reuse or aborting build the pair
 * themselves. Failures in parsing and merging both arrive as DLMergeError. The fixture fixes the
 * default locale, because the date texts depend on it.
 */
#include "DLException.h"
#include "DLMergeEngine.h"
#include "DLMergeGlobals.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QObject>
#include <QThread>
#include <QTime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QString merge(const QString& text, const QVariantMap& mergeObject, const QString& start = QStringLiteral("<$"),
              const QString& end = QStringLiteral("$>"))
{
    DLMergeTemplate parsed;
    // Delimiters are set before parse(), which uses them to tell fields from plain text.
    parsed.setDelimiters(start, end);
    parsed.parse(text);
    DLMergeEngine engine(parsed);
    return engine.execute(mergeObject);
}

// Returns the reason of the parse failure, or an empty string when the text parses, so a caller
// looking for a phrase in it fails in that case too.
QString parseError(const QString& text, const QString& start = QStringLiteral("<$"),
                   const QString& end = QStringLiteral("$>"))
{
    DLMergeTemplate parsed;
    parsed.setDelimiters(start, end);
    try {
        parsed.parse(text);
    } catch (const DLMergeError& error) {
        // A failed parse must also leave the template marked as not parsed, which is checked here
        // for each bad text that passes through.
        EXPECT_FALSE(parsed.isParsed());
        return error.reason();
    }
    return {};
}

// The shared data holds the values sections have to tell apart: an empty string, a zero, a true, a
// list of strings, a list of maps and a nested map. The key "nickname" is left out because tests
// use it as the missing one, so adding it would break them.
QVariantMap sampleObjects()
{
    const QVariantMap organization{{"name", "Miller & Sons"}, {"extra1", "Zurich"}};
    const QVariantMap contact{{"firstName", "Ann"},
                              {"lastName", "Miller"},
                              {"middleName", ""},
                              {"organization", organization},
                              {"tags", QStringList{"red", "blue"}},
                              {"phones",
                               QVariantList{QVariantMap{{"phoneNumber", "+41 1"}, {"label", "Mobile"}},
                                            QVariantMap{{"phoneNumber", "+41 2"}, {"label", "Work"}}}},
                              {"visits", 0},
                              {"vip", true}};
    return {{"contact", contact},
            {"me", QVariantMap{{"firstName", "Bob"}}},
            {"rightNow", QDateTime(QDate(2026, 12, 18), QTime(9, 5))}};
}

// A plain object: its properties are keys; "slow" lets a test hold a merge mid-way.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString slow READ slow)
public:
    QString title() const { return QStringLiteral("Dr"); }
    // Blocks the merging thread inside a property read until release() is called. The waits in
    // this class end after 10 seconds, so a broken test fails instead of hanging.
    QString slow() const
    {
        calls.fetch_add(1);
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // The predicate covers a release() that comes before this wait: the flag is already set
        // and the wait returns at once.
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        return QStringLiteral("x");
    }

    // Returns once a merge is inside slow(), even if it got there before this call, because the
    // flag stays set.
    void waitUntilEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // These are mutable because slow() is a const property getter and still has to count, lock and
    // signal. The flag "released" is only read there, so it needs no such mark.
    mutable std::atomic<int> calls{0};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable bool entered = false;
    bool released = false;
};

class MergeEngineTest : public ::testing::Test
{
protected:
    // Expected texts such as "12/18/26" and "9:05 AM" hold for US English only. TearDown puts the
    // system locale back so that later tests do not inherit this one.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

struct MergeCase
{
    const char* text;
    const char* expected;
};

TEST_F(MergeEngineTest, FieldsResolveKeyPathsAndMissingValuesMergeEmpty)
{
    // Whatever cannot be resolved merges as empty text and raises no error. The brackets in the
    // cases make that emptiness visible.
    const MergeCase cases[] = {
        {"Hello <$contact.firstName$>!", "Hello Ann!"},
        {"<$contact.firstName$> <$contact.lastName$> of <$contact.organization.name$>", "Ann Miller of Miller & Sons"},
        {"<$ contact.firstName $>", "Ann"},
        {"no fields at all", "no fields at all"},
        {"", ""},
        {"[<$contact.nickname$>]", "[]"}, // missing key
        {"[<$contact.organization.nothing.deeper$>]", "[]"},
        {"[<$nobody.firstName$>]", "[]"},       // missing named object
        {"[<$contact.firstName.more$>]", "[]"}, // a key on a plain string
        {"[<$contact.organization$>]", "[]"},   // a dictionary has no text
        {"<$contact.tags$>", "red, blue"},
        {"<$contact.visits$>/<$contact.vip$>", "0/true"},
        {"<$me.firstName$> to <$contact.firstName$>", "Bob to Ann"},
        {"<$! a comment $>x<$!$>y", "xy"},
        {"a $> b <", "a $> b <"}, // a stray end delimiter is text
        {"<$contact.firstName$><$contact.firstName$>", "AnnAnn"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge(QString::fromUtf8(c.text), sampleObjects()), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(MergeEngineTest, ReportDelimitersWorkAndLeaveTheOtherPairAsText)
{
    const QString start = QStringLiteral("{{"), end = QStringLiteral("}}");
    // Only the pair that was set is recognised; the other pair passes through unchanged, as the
    // next two checks show in both directions.
    EXPECT_EQ(merge("Hello {{name}}", {{"name", "Ann"}}, start, end), "Hello Ann");
    EXPECT_EQ(merge("{{contact.firstName}} <$contact.firstName$>", sampleObjects(), start, end),
              "Ann <$contact.firstName$>");
    EXPECT_EQ(merge("{{contact.firstName}} <$contact.firstName$>", sampleObjects()), "{{contact.firstName}} Ann");
    // The single angle brackets around the field are plain text, and "." stands for the current
    // item of the loop.
    EXPECT_EQ(merge("{{#contact.tags}}<{{.}}>{{/contact.tags}}", sampleObjects(), start, end), "<red><blue>");
}

TEST_F(MergeEngineTest, SectionsShowLoopAndInvert)
{
    // A section repeats for each item of a list, runs once for a map or a true value, and is left
    // out for an empty string, a zero or a missing key. The "^" form shows its content in just
    // those left-out cases. In the last case two loops nest: the inner "." is the tag, while
    // phoneNumber is found one level out, giving 2 x 2 = 4 entries.
    const MergeCase cases[] = {
        {"<$#contact.phones$><$label$>: <$phoneNumber$>; <$/contact.phones$>", "Mobile: +41 1; Work: +41 2; "},
        {"<$#contact.tags$>(<$.$>)<$/contact.tags$>", "(red)(blue)"},
        // inside a loop, names the item lacks come from the outer objects
        {"<$#contact.phones$><$contact.firstName$>,<$/contact.phones$>", "Ann,Ann,"},
        {"<$#contact.organization$><$name$> in <$extra1$><$/contact.organization$>", "Miller & Sons in Zurich"},
        {"<$#contact.vip$>VIP <$/contact.vip$><$contact.firstName$>", "VIP Ann"},
        {"<$#contact.middleName$>has<$/contact.middleName$>|<$^contact.middleName$>none<$/contact.middleName$>",
         "|none"},
        {"<$#contact.nickname$>has<$/contact.nickname$><$^contact.nickname$>none<$/contact.nickname$>", "none"},
        {"<$#contact.visits$>seen<$/contact.visits$><$^contact.visits$>never<$/contact.visits$>", "never"},
        {"<$^contact.phones$>no phones<$/contact.phones$>", ""},
        {"<$#contact.phones$><$#contact.tags$><$phoneNumber$>/<$.$> <$/contact.tags$><$/contact.phones$>",
         "+41 1/red +41 1/blue +41 2/red +41 2/blue "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge(QString::fromUtf8(c.text), sampleObjects()), QString::fromUtf8(c.expected)) << c.text;

    QVariantMap empty = sampleObjects();
    // Replaces the whole contact, leaving a phones key that exists but holds an empty list, which
    // must count as missing does.
    empty["contact"] = QVariantMap{{"phones", QVariantList{}}};
    EXPECT_EQ(merge("<$#contact.phones$>x<$/contact.phones$><$^contact.phones$>no phones<$/contact.phones$>", empty),
              "no phones");
}

TEST_F(MergeEngineTest, ParseErrorsNameOffsetLineAndColumn)
{
    struct ErrorCase
    {
        const char* text;
        const char* position;
        const char* what;
    };
    const ErrorCase cases[] = {
        {"Hello <$contact.firstName", "offset 6 (line 1, column 7)", "not closed with \"$>\""},
        {"Hi\nthere <$a$> <$b and <$c$>", "offset 15 (line 2, column 13)", "not closed with \"$>\""},
        {"x <$ $>", "offset 2 (line 1, column 3)", "empty field"},
        {"<$contact..name$>", "offset 0 (line 1, column 1)", "invalid field name"},
        {"a\n\nb <$/contact.phones$>", "offset 5 (line 3, column 3)", "not open"},
        {"<$#a$><$#b$><$/a$><$/b$>", "offset 12 (line 1, column 13)", "\"b\" is open"},
        {"one\n  <$#contact.phones$>x", "offset 6 (line 2, column 3)", "section \"contact.phones\" is not closed"},
    };
    for (const auto& c : cases) {
        const QString reason = parseError(QString::fromUtf8(c.text));
        EXPECT_TRUE(reason.contains(QLatin1String(c.position))) << c.text << " -> " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.what))) << c.text << " -> " << reason.toStdString();
    }
    EXPECT_TRUE(parseError("{{name", "{{", "}}").contains("offset 0 (line 1, column 1)"));
}

// Lists of `width` items, each holding the list one level down, `depth` levels deep.
QVariantMap multiplying(int depth, int width)
{
    QVariantMap level{{QStringLiteral("name"), QStringLiteral("x")}};
    for (int d = 0; d < depth; ++d) {
        QVariantList items;
        for (int i = 0; i < width; ++i)
            items << level;
        level = QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("people"), items}};
    }
    return level;
}

TEST_F(MergeEngineTest, AMergeStopsAtItsLimitsOfLengthAndTime)
{
    // Seven sections over 20 people each would be 20^7 names: the length limit stops it.
    QString nested;
    for (int i = 0; i < 7; ++i)
        nested += QStringLiteral("<$#people$>");
    nested += QStringLiteral("<$name$>");
    for (int i = 0; i < 7; ++i)
        nested += QStringLiteral("<$/people$>");
    const QVariantMap people = multiplying(7, 20);
    DLMergeTemplate parsed;
    parsed.parse(nested);
    DLMergeEngine engine(parsed);
    EXPECT_EQ(engine.maximumLength(), DLMergeEngine::DefaultMaximumLength);
    // The first argument limits the characters, the second the milliseconds. Each call here leaves
    // one of them at 0 so that the other is the limit that stops the merge.
    engine.setLimits(10000, 0);
    try {
        engine.execute(people);
        ADD_FAILURE() << "the merge went past its length";
    } catch (const DLMergeError& error) {
        EXPECT_TRUE(error.reason().contains(QStringLiteral("passed 10000 characters"))) << qPrintable(error.reason());
    }
    // A long plain text is refused as a whole, never cut.
    DLMergeTemplate plain;
    plain.parse(QString(20000, QLatin1Char('a')));
    DLMergeEngine plainEngine(plain);
    plainEngine.setLimits(10000, 0);
    EXPECT_THROW(plainEngine.execute({}), DLMergeError);

    // The same nesting that writes nothing runs into the time limit instead.
    QString silent = nested;
    // Without the name field the seven loops still run but add no text, so the length can never
    // grow to a limit.
    silent.replace(QStringLiteral("<$name$>"), QString());
    DLMergeTemplate quiet;
    quiet.parse(silent);
    DLMergeEngine quietEngine(quiet);
    // 200 milliseconds appear in the message as "0.2 seconds".
    quietEngine.setLimits(0, 200);
    try {
        quietEngine.execute(people);
        ADD_FAILURE() << "the merge went past its time";
    } catch (const DLMergeError& error) {
        EXPECT_TRUE(error.reason().contains(QStringLiteral("longer than 0.2 seconds"))) << qPrintable(error.reason());
    }
    // Within the limits the merge is whole.
    DLMergeEngine small(parsed);
    // The template is the one whose merge was stopped above; a stopped merge leaves it usable. One
    // item per level gives 1^7 = 1 name.
    EXPECT_EQ(small.execute(multiplying(7, 1)), QStringLiteral("x"));
}

TEST_F(MergeEngineTest, SectionsNestDeeplyUpToTheLimitAndNoFurther)
{
    const auto nested = [](int depth) {
        return QString("<$#contact.vip$>").repeated(depth) + "x" + QString("<$/contact.vip$>").repeated(depth);
    };
    EXPECT_EQ(merge(nested(200), sampleObjects()), "x");
    // The 201st opening is refused where it stands; a huge nesting is refused, not a crash.
    const int opening = QString("<$#contact.vip$>").size();
    // Each opening tag is 16 characters long, so the 201st starts at 200 x 16 = 3200. The space
    // after the number keeps a longer offset such as 32000 from matching.
    EXPECT_TRUE(parseError(nested(201)).contains(QString("offset %1 ").arg(200 * opening)));
    EXPECT_TRUE(parseError(nested(30000)).contains("more than 200 nested sections"));
}

TEST_F(MergeEngineTest, MissingObjectsAndObjectListsMergeLikeValues)
{
    Probe first, second;
    // An object merged as text gives its object name, which is why the list below reads "first,
    // second".
    first.setObjectName("first");
    second.setObjectName("second");
    const QVariantMap objects{{"me", QVariant::fromValue<QObject*>(nullptr)},
                              {"probes", QVariant::fromValue(QList<QObject*>{&first, &second})},
                              {"none", QVariant::fromValue(QList<QObject*>{})}};
    // A null object pointer acts like a missing value: its text and its keys are empty, and only
    // the inverted section shows.
    EXPECT_EQ(merge("[<$me$>][<$me.firstName$>]<$#me$>x<$/me$><$^me$>no me<$/me$>", objects), "[][]no me");
    EXPECT_EQ(merge("<$probes$>|<$#probes$><$title$> <$/probes$>|<$^none$>empty<$/none$>", objects),
              "first, second|Dr Dr |empty");
}

TEST_F(MergeEngineTest, HTMLEscapingIsOptInAndAmpersandFieldsStayRaw)
{
    const QVariantMap objects{{"name", "<b>Ann & Bob</b>"}};
    // Without escaping, the plain and the "&" form give the same text.
    EXPECT_EQ(merge("{{name}}|{{&name}}", objects, "{{", "}}"), "<b>Ann & Bob</b>|<b>Ann & Bob</b>");
    DLMergeTemplate page;
    page.setDelimiters("{{", "}}");
    // Switched on before parse(). Only field values are escaped: the template's own <p> tags stay
    // as they are, and "&" exempts a single field.
    page.setEscapesHTML(true);
    page.parse("<p>{{name}}</p>{{& name}}");
    EXPECT_EQ(DLMergeEngine(page).execute(objects), "<p>&lt;b&gt;Ann &amp; Bob&lt;/b&gt;</p><b>Ann & Bob</b>");
}

TEST_F(MergeEngineTest, ATemplateThatFailedToParseCannotBeMerged)
{
    DLMergeTemplate parsed;
    parsed.parse("<$a$>");
    // The earlier successful parse does not survive a failed one, so the engine has nothing to
    // fall back on and refuses to merge.
    EXPECT_THROW(parsed.parse("<$a"), DLMergeError);
    DLMergeEngine engine(parsed);
    EXPECT_THROW(engine.execute({{"a", "1"}}), DLMergeError);
    EXPECT_THROW(parsed.setDelimiters("", "}}"), DLMergeError);
}

TEST_F(MergeEngineTest, OneParsedTemplateMergesManyObjects)
{
    DLMergeTemplate parsed;
    parsed.parse("Dear <$contact.firstName$>");
    DLMergeEngine engine(parsed);
    EXPECT_EQ(engine.execute({{"contact", QVariantMap{{"firstName", "Ann"}}}}), "Dear Ann");
    EXPECT_EQ(engine.execute({{"contact", QVariantMap{{"firstName", "Bea"}}}}), "Dear Bea");
}

TEST_F(MergeEngineTest, MomentsAndDatesAnswerTheirFormats)
{
    // The names after a date are formats, not properties of an object. A plain date merges in its
    // short form, has no time, and counts weekdays from Sunday = 1, so Thursday, March 1, 1990
    // gives 5. An unknown format or an unset date merges as empty.
    const MergeCase cases[] = {
        {"<$rightNow.shortDate$>", "12/18/26"},
        {"<$rightNow.longDate$>", "Friday, December 18, 2026"},
        {"<$rightNow.isoDate$>", "2026-12-18"},
        {"<$rightNow.time$>", "9:05 AM"},
        {"<$rightNow.year$>-<$rightNow.month$>-<$rightNow.day$>", "2026-12-18"},
        {"<$rightNow.dayName$> <$rightNow.monthName$>", "Friday December"},
        {"<$rightNow.dayOfWeek$>", "6"}, // Friday, counted from Sunday = 1
        {"<$birthday$>|<$birthday.year$>|<$birthday.dayOfWeek$>|<$birthday.time$>", "3/1/90|1990|5|"},
        {"[<$rightNow.unknownFormat$>]", "[]"},
        {"[<$never.year$>][<$never$>]", "[][]"}, // a date that is not set
    };
    QVariantMap objects = sampleObjects();
    objects["birthday"] = QDate(1990, 3, 1);
    objects["never"] = QDate();
    for (const auto& c : cases)
        EXPECT_EQ(merge(QString::fromUtf8(c.text), objects), QString::fromUtf8(c.expected)) << c.text;

    const QDateTime before = DLRightNow();
    EXPECT_LE(qAbs(before.secsTo(QDateTime::currentDateTime())), 1);
}

TEST_F(MergeEngineTest, DeferredValuesAreMadeAtTheirFirstUseOncePerMerge)
{
    int made = 0;
    // The function counts its own calls and returns that count, so the merged text shows which
    // call supplied the value.
    const QVariant n = QVariant::fromValue(DLMergeDeferredValue([&made] { return QVariant(++made); }));
    // The same deferred value sits under two paths, "n" and "box.n", and both must share one
    // result within a merge.
    const QVariantMap objects{{"n", n}, {"box", QVariantMap{{"n", n}}}, {"name", "Ann"}};
    const struct
    {
        const char* text;
        const char* expected;
        int madeOnce;
    } cases[] = {
        {"Hello <$name$>", "Hello Ann", 0},                // not asked for: never made
        {"<$n$> <$n$> <$box.n$>", "1 1 1", 1},             // one value for the whole merge
        {"<$#n$>[<$n$>]<$/n$><$^n$>none<$/n$>", "[1]", 1}, // sections see it too
    };
    for (const auto& c : cases) {
        // Reset for each case, because the expected texts count from 1. With the second case the
        // first merge makes 1 and uses it three times; the second merge makes 2, so the total is 2
        // x 1.
        made = 0;
        DLMergeTemplate parsed;
        parsed.parse(QString::fromUtf8(c.text));
        DLMergeEngine engine(parsed);
        EXPECT_EQ(engine.execute(objects), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(made, c.madeOnce) << c.text;
        engine.execute(objects); // the next merge makes its own
        EXPECT_EQ(made, 2 * c.madeOnce) << c.text;
    }

    // The deferred "rightNow" merges as the moment itself did.
    const char* dateFields = "<$rightNow.isoDate$>|<$rightNow.year$>|<$rightNow.dayName$>|<$rightNow.monthName$>";
    // The plain moment is merged before and after the deferred one, so a midnight passing in
    // between still leaves one of them to match.
    const QString before = merge(dateFields, {{"rightNow", DLRightNow()}});
    const QString deferred = merge(dateFields, {{"rightNow", DLDeferredRightNow()}});
    const QString after = merge(dateFields, {{"rightNow", DLRightNow()}});
    EXPECT_TRUE(deferred == before || deferred == after) << deferred.toStdString();
    // Only the first 8 characters are compared, because the two sides read the clock separately
    // and may differ further along.
    EXPECT_EQ(merge("<$rightNow$>", {{"rightNow", DLDeferredRightNow()}}).left(8),
              merge("<$rightNow$>", {{"rightNow", DLRightNow()}}).left(8));
}

TEST_F(MergeEngineTest, GlobalsReadTheClockWhenFirstAskedAndKeepThatMoment)
{
    wrenlo::test::ManualClock clock;
    // The replacement clock applies beyond this test, and the clock itself is a local, so it is
    // taken out again on the last line. An early return before that would leave it set.
    DLSetRightNowClock(clock.function());
    DLMergeGlobals globals;
    clock.advance(5000);
    const QDateTime first = globals.rightNow();
    EXPECT_EQ(first, clock.now()); // read when asked, not when made
    clock.advance(5000);
    // Had the second call read the clock again, it would be later by the second advance.
    EXPECT_EQ(globals.rightNow(), first);
    DLSetRightNowClock({});
}

TEST_F(MergeEngineTest, PlainObjectsAnswerTheirPropertiesAndGlobalsServeReports)
{
    Probe probe;
    EXPECT_EQ(merge("<$p.title$>[<$p.unknown$>]", {{"p", QVariant::fromValue<QObject*>(&probe)}}), "Dr[]");

    DLMergeTemplate parsed;
    parsed.setDelimiters("{{", "}}");
    parsed.parse("{{globals.rightNow.year}}|{{globals.userName}}|{{globals.applicationName}}");
    DLMergeEngine engine(parsed);
    DLMergeGlobals globals;
    // Each side now knows the other: the globals hold the engine, and the engine merges the
    // globals as an ordinary object below.
    globals.setMergeEngine(&engine);
    EXPECT_EQ(globals.mergeEngine(), &engine);
    const QString merged = engine.execute({{"globals", QVariant::fromValue(&globals)}});
    // The year comes from the globals themselves, which keep their moment, so a change of year
    // during the test cannot make the two sides differ. The two names are filled in by one arg()
    // call, so a "%3" inside the user name is not replaced.
    EXPECT_EQ(merged,
              QStringLiteral("%1|%2|%3")
                  .arg(globals.rightNow().date().year())
                  .arg(globals.userName(), QCoreApplication::applicationName()));
    EXPECT_EQ(globals.rightNow(), globals.rightNow());
}

TEST_F(MergeEngineTest, AbortFromAnotherThreadStopsTheMergeAndReturnsNothing)
{
    Probe probe;
    QVariantList many;
    for (int i = 0; i < 1000; ++i)
        many.append(i);
    // The section would read "slow" once for each of the 1000 items. The name p is not in the
    // items and is found in the outer objects.
    DLMergeTemplate parsed;
    parsed.parse("<$#items$><$p.slow$><$/items$>");
    DLMergeEngine engine(parsed);

    std::atomic<bool> threw{false};
    QString result = QStringLiteral("untouched");
    // The merge runs on its own thread because it blocks in slow(). DLMergeError is caught inside,
    // since an exception leaving a thread function ends the process.
    std::thread worker([&] {
        try {
            result = engine.execute({{"items", many}, {"p", QVariant::fromValue<QObject*>(&probe)}});
        } catch (const DLMergeError&) {
            threw = true;
        }
    });
    // The order matters: the merge must be inside the first item before abort(), and abort() must
    // come before release(), or the loop could go on to a second item and the call count would not
    // be 1.
    probe.waitUntilEntered();
    engine.abort();
    probe.release();
    worker.join();

    EXPECT_TRUE(threw);
    // execute() threw instead of returning, so the assignment never took place and no partial text
    // came out. Reading the plain string here is sound because the worker was joined first.
    EXPECT_EQ(result, "untouched");
    EXPECT_EQ(probe.calls.load(), 1); // the other 999 items were never merged
    EXPECT_TRUE(engine.isAborted());
    // Aborting is lasting: the same engine refuses the next merge as well.
    EXPECT_THROW(engine.execute({}), DLMergeError);
}

} // namespace

#include "DLMergeEngineTest.moc"
