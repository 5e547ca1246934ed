/*
 * Checks the shipped translations against the English string tables and pages in the source tree.
 * readFolder turns the .ts files of one folder into a map keyed by context and source text, and
 * the first test compares that map for each language with the English one in both directions. The
 * second test pairs HTML pages with their translations by file name. Both take the languages from
 * DLLocalization::availableLanguages(), skip English, compare with placeholders() and gather their
 * findings in one list, so a single run reports them together.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>

#include "DLLocalization.h"
#include "TestSupport.h"

using wrenlo::test::sourceDir;

namespace {

struct Entry
{
    QStringList texts; // one, or one per plural form
    bool numerus = false;
    bool unfinished = false;
};

// (table, key) -> entry, over every .ts file of one folder.
using Table = std::map<std::pair<QString, QString>, Entry>;

// Problems with a file are collected beside the entries instead of stopping the read, so the test
// can report them with the rest.
struct ReadTables
{
    Table entries;
    QStringList errors;
};

// An empty language switches off the check of the declared one, which is how the English tables
// are read. A folder that does not exist lists no files and yields no entries, so each English key
// then shows up as missing.
ReadTables readFolder(const QString& folder, const QString& language)
{
    ReadTables result;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            result.errors << file.fileName() + QStringLiteral(": cannot be read");
            continue;
        }
        QXmlStreamReader xml(&file);
        QString context, key;
        Entry entry;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto element = xml.name();
            if (element == QLatin1String("TS")) {
                // Only the part before the underscore counts: "de_CH" in the file agrees with the
                // folder "de".
                const QString declared = xml.attributes().value(QLatin1String("language")).toString();
                // lrelease takes the plural rules from it.
                if (!language.isEmpty() && declared.section(QLatin1Char('_'), 0, 0) != language)
                    result.errors << file.fileName() + QStringLiteral(": declares language ") + declared;
            } else if (element == QLatin1String("name")) {
                // In a .ts file the context's name precedes its messages, so this value holds for
                // the messages that follow until the next context.
                context = xml.readElementText();
            } else if (element == QLatin1String("message")) {
                // Cleared for each message; without this the texts and flags of the previous
                // message would carry over.
                entry = {};
                entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (element == QLatin1String("source")) {
                key = xml.readElementText();
            } else if (element == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                // Vanished and obsolete messages are treated like unfinished ones, so a key that
                // exists only in such a form is found but still reported.
                entry.unfinished = type == QLatin1String("unfinished") || type == QLatin1String("vanished")
                    || type == QLatin1String("obsolete");
                // With plural forms the text sits in child elements, and readElementText would
                // raise an error on them. The numerusform branch reads those forms as the loop
                // reaches them.
                if (!entry.numerus) {
                    entry.texts << xml.readElementText();
                    result.entries[{context, key}] = entry;
                }
            } else if (element == QLatin1String("numerusform")) {
                entry.texts << xml.readElementText();
                // Stored again after each form, so the last store holds them all; a plural message
                // without a form never gets an entry.
                result.entries[{context, key}] = entry;
            }
        }
        // A malformed file ends the loop early. What was read before the error stays in the
        // result, and the error itself goes into the list.
        if (xml.hasError())
            result.errors << file.fileName() + QStringLiteral(": ") + xml.errorString();
    }
    return result;
}

// What a translation must keep: %1..%99, %n, merge fields <$...$> and {{...}} (not {{! comments}}), and links.
std::multiset<QString> placeholders(const QStringList& texts)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(%(?:n|L?\d{1,2})|<\$[^$]*\$>|\{\{[^!}][^}]*\}\}|href="[^"]*")"));
    // Each placeholder counts once however often it occurs, because languages differ in their
    // number of plural forms: "%n contact" and "%n contacts" together give just "%n", the same as
    // a language with three forms.
    std::set<QString> seen;
    for (const QString& text : texts) {
        auto it = pattern.globalMatch(text);
        while (it.hasNext())
            seen.insert(it.next().captured(0));
    }
    return {seen.begin(), seen.end()};
}

QString joined(const std::multiset<QString>& set)
{
    return QStringList(set.begin(), set.end()).join(QLatin1Char(' '));
}

// The words of a text, without placeholders and punctuation: "%n contacts" reads "contacts".
QString wordsOf(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(%(?:n|\d{1,2}))"));
    // Digits, "+" and "." survive, so "+15005550006" and "help.html" can be matched in the list
    // below, while "Version:" becomes "version".
    static const QRegularExpression nonLetters(QStringLiteral(R"([^\p{L}\d+.]+)"));
    return QString(text).remove(placeholder).replace(nonLetters, QStringLiteral(" ")).trimmed().toLower();
}

// Words that are rightly the same as in English in a language (names, codes, shared words).
const std::map<QString, std::set<QString>> kSameAsEnglish = {
    {QStringLiteral("*"),
     {QStringLiteral("ok"), QStringLiteral("twilio"), QStringLiteral("whatever mobile"), QStringLiteral("sms"),
      QStringLiteral("ac"), QStringLiteral("+15005550006"), QStringLiteral("help.html"), QStringLiteral("wrenlo")}},
    {QStringLiteral("de"),
     {QStringLiteral("name"), QStringLiteral("text"), QStringLiteral("plugins"), QStringLiteral("version")}},
    {QStringLiteral("fr"),
     {QStringLiteral("contact"), QStringLiteral("contacts"), QStringLiteral("description"), QStringLiteral("message"),
      QStringLiteral("messages"), QStringLiteral("segment"), QStringLiteral("segments"), QStringLiteral("service"),
      QStringLiteral("date"), QStringLiteral("note"), QStringLiteral("notes"), QStringLiteral("version")}},
    {QStringLiteral("es"), {QStringLiteral("error")}},
};

// The whole text has to match an entry: in French "Messages" passes, but "New messages" does not,
// though it contains the word.
bool mayStayEnglish(const QString& language, const QString& text)
{
    const QString words = wordsOf(text);
    if (words.isEmpty()) // nothing but placeholders and punctuation ("%1 · %2")
        return true;
    for (const QString& set : {QStringLiteral("*"), language}) {
        const auto it = kSameAsEnglish.find(set);
        if (it != kSameAsEnglish.end() && it->second.count(words))
            return true;
    }
    return false;
}

// Folders of English tables shipped in bundles; test fixtures are left out.
QStringList englishFolders()
{
    QStringList folders;
    const QString root = sourceDir();
    QDirIterator it(root, {QStringLiteral("strings")}, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths are judged relative to the root, so a checkout that itself lies below a hidden
        // folder or one named build is not left out.
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("tests/")) || relative.startsWith(QLatin1String("build"))
            || relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        if (!QDir(path).entryList({QStringLiteral("*.ts")}, QDir::Files).isEmpty())
            folders << path;
    }
    // QDirIterator gives no fixed order; sorting keeps the report the same from run to run.
    folders.sort();
    return folders;
}

} // namespace

TEST(TranslationsTest, EveryEnglishKeyIsTranslatedInEveryLanguageWithItsPlaceholders)
{
    const QStringList folders = englishFolders();
    // Guards against passing without having compared anything, as when the source folder is wrong.
    ASSERT_GE(folders.size(), 2) << "no string tables found under " << sourceDir().toStdString();
    QStringList problems;
    for (const QString& folder : folders) {
        const ReadTables english = readFolder(folder, {});
        problems << english.errors;
        const QString where = QDir(sourceDir()).relativeFilePath(folder);
        for (const QString& language : DLLocalization::availableLanguages()) {
            if (language == QLatin1String("en"))
                continue;
            const QString path = folder + QLatin1Char('/') + language;
            const ReadTables translated = readFolder(path, language);
            problems << translated.errors;
            for (const auto& [id, source] : english.entries) {
                const QString name = QStringLiteral("%1/%2: %3 \"%4\"").arg(where, language, id.first, id.second);
                const auto found = translated.entries.find(id);
                if (found == translated.entries.end()) {
                    problems << name + QStringLiteral(" is missing");
                    continue;
                }
                const Entry& entry = found->second;
                if (entry.unfinished)
                    problems << name + QStringLiteral(" is marked unfinished (lrelease leaves it out)");
                if (entry.numerus != source.numerus)
                    problems << name + QStringLiteral(" differs from English in having plural forms");
                for (const QString& text : entry.texts) {
                    // The order of the branches picks one finding per text: a text equal to its
                    // key is reported as such even where the English text is the same. Copies of
                    // English pass when mayStayEnglish knows the words.
                    if (text.trimmed().isEmpty())
                        problems << name + QStringLiteral(" is empty");
                    else if (text == id.second && !mayStayEnglish(language, text))
                        problems << name + QStringLiteral(" is its key");
                    else if (source.texts.contains(text) && !mayStayEnglish(language, text))
                        problems << name + QStringLiteral(" is still English: ") + text;
                }
                const auto want = placeholders(source.texts);
                const auto have = placeholders(entry.texts);
                if (want != have)
                    problems << name + QStringLiteral(" keeps [%1] of [%2]").arg(joined(have), joined(want));
                // Column titles come as one text split at "|": as many columns in every language.
                for (const QString& text : entry.texts) {
                    // A title such as "Name|Phone" has one bar for two columns. Each plural form
                    // is measured against the first English text.
                    if (text.count(QLatin1Char('|')) != source.texts.value(0).count(QLatin1Char('|')))
                        problems << name + QStringLiteral(" has another number of \"|\"-separated parts");
                }
            }
            // The other direction finds translations whose English text was changed or removed,
            // since the source text is part of the key.
            for (const auto& [id, entry] : translated.entries) {
                if (!english.entries.count(id))
                    problems << QStringLiteral("%1/%2: %3 \"%4\" is not in the English tables")
                                    .arg(where, language, id.first, id.second);
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join('\n').toStdString();
}

TEST(TranslationsTest, TheHelpPageAndEveryReportPageComeInEveryLanguage)
{
    const QDir root(sourceDir());
    QStringList problems;
    QStringList pages = {QStringLiteral("plugin/resources/Resources/Help.html")};
    QDirIterator reports(root.filePath(QStringLiteral("host/resources/reports")), {QStringLiteral("*.html")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (reports.hasNext()) {
        const QString path = root.relativeFilePath(reports.next());
        // For "Letter.de.html" the complete base name is "Letter.de", with a dot, while
        // "Letter.html" gives "Letter". An English page with a further dot in its name would be
        // taken for a translation.
        if (QFileInfo(path).completeBaseName().contains(QLatin1Char('.')))
            continue; // a page in another language
        pages << path;
    }
    ASSERT_GE(pages.size(), 2);
    for (const QString& language : DLLocalization::availableLanguages()) {
        if (language == QLatin1String("en"))
            continue;
        for (const QString& page : pages) {
            const QFileInfo info(root.filePath(page));
            // Puts the language before the suffix: "Help.html" is looked for as "Help.de.html" in
            // the same folder.
            const QString translated = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
                + language + QLatin1Char('.') + info.suffix();
            QFile file(translated);
            if (!file.open(QIODevice::ReadOnly)) {
                problems << root.relativeFilePath(translated) + QStringLiteral(" is missing");
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.contains(QStringLiteral("lang=\"%1\"").arg(language)))
                problems << root.relativeFilePath(translated) + QStringLiteral(" does not declare its language");
            QFile english(info.filePath());
            if (english.open(QIODevice::ReadOnly)) {
                const QStringList source = {QString::fromUtf8(english.readAll())};
                // Merge fields and links stay, so the page shows the same data and goes to the same places.
                if (placeholders(source) != placeholders({text}))
                    problems << root.relativeFilePath(translated)
                            + QStringLiteral(" keeps [%1] of [%2]")
                                  .arg(joined(placeholders({text})), joined(placeholders(source)));
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}
