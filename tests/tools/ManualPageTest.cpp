// The manual pages name exactly the options that the programs' --help lists (of the program
// and of each command), so neither forgets an option the other has.
#include <TestSupport.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QSet<QString> optionsIn(const QString& text)
{
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*[a-z]"));
    for (auto it = option.globalMatch(text); it.hasNext();)
        options.insert(it.next().captured());
    return options;
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

TEST(ManualPages, NameTheOptionsOfEveryHelpText)
{
    const struct
    {
        const char* program;
        QList<QStringList> helps;
    } cases[] = {
        {"wrenlo-host", {{"--help"}, {"init-db", "--help"}, {"defaults", "--help"}, {"query", "Contact", "--help"}}},
        {"wrenlo-send", {{"--help"}}},
        {"wrenlo-gateway", {{"--help"}, {"twilio", "--help"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        QSet<QString> fromHelp;
        for (const QStringList& arguments : c.helps) {
            QProcess process;
            process.start(wrenlo::test::buildDir() + "/bin/" + c.program, arguments);
            ASSERT_TRUE(process.waitForFinished(30000));
            ASSERT_EQ(process.exitCode(), 0);
            fromHelp += optionsIn(QString::fromUtf8(process.readAllStandardOutput()));
        }
        QFile page(wrenlo::test::sourceDir() + "/packaging/man/" + c.program + ".1");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // The examples may use other programs' options.
        text.remove(QRegularExpression(QStringLiteral("\\.SH EXAMPLES.*?(?=\\.SH |$)"),
                                       QRegularExpression::DotMatchesEverythingOption));
        EXPECT_EQ(sorted(optionsIn(text)), sorted(fromHelp));
    }
}
