// The manual pages name exactly the options that the programs' --help lists (of the program
// and of each command), so neither forgets an option the other has.
#include <TestSupport.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A name must begin and end with a letter, so a hyphen at the end is not taken along, and short
// options such as -h do not match. The set drops repeated mentions.
QSet<QString> optionsIn(const QString& text)
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*[a-z]"));
    for (auto it = option.globalMatch(text); it.hasNext();)
        options.insert(it.next().captured());
    return options;
}

// QSet has no fixed order, so both sides are sorted to compare as text and give a readable
// difference.
QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// Returns an empty string if the program fails to start, takes over 30 seconds or exits with an
// error; the test checks for that.
QString helpOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(wrenlo::test::buildDir() + "/bin/" + program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The commands a help text lists under "Commands:", each with its own --help.
QStringList commandsIn(const QString& help)
{
    QStringList commands;
    bool listing = false;
    // Exactly two spaces, the name, then at least two more spaces: "  query  Lists records" gives
    // "query". Deeper indented continuation lines and option lines, which begin with a hyphen, do
    // not match.
    static const QRegularExpression command(QStringLiteral("^  ([a-z][a-z-]+)  "));
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Commands:")) {
            listing = true;
            continue;
        }
        const QRegularExpressionMatch match = command.match(line);
        // `listing` stays on to the end of the text, so lines of the same shape in a later section
        // count as commands too.
        if (listing && match.hasMatch())
            commands << match.captured(1);
    }
    return commands;
}

} // namespace

TEST(ManualPages, NameTheOptionsOfEveryHelpText)
{
    for (const char* program : {"wrenlo-host", "wrenlo-send", "wrenlo-gateway"}) {
        SCOPED_TRACE(program);
        const QString help = helpOf(program, {"--help"});
        ASSERT_FALSE(help.isEmpty());
        QSet<QString> fromHelp = optionsIn(help);
        for (const QString& command : commandsIn(help)) {
            const QString commandHelp = helpOf(program, {command, "--help"});
            EXPECT_FALSE(commandHelp.isEmpty()) << command.toStdString();
            // The page covers the program and its commands together, so their options are merged
            // before comparing.
            fromHelp += optionsIn(commandHelp);
        }
        QFile page(wrenlo::test::sourceDir() + "/packaging/man/" + program + ".1");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        // Manual pages write a hyphen as "\-", which would hide the options from the pattern.
        QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // The examples may use other programs' options.
        text.remove(QRegularExpression(QStringLiteral("\\.SH EXAMPLES.*?(?=\\.SH |$)"),
                                       QRegularExpression::DotMatchesEverythingOption));
        // Comparing whole lists reports an option missing on either side.
        EXPECT_EQ(sorted(optionsIn(text)).join(' ').toStdString(), sorted(fromHelp).join(' ').toStdString());
    }
}
