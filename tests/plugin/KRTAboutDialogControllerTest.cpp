#include <KRTAboutDialogController.h>
#include <KRWrenlo.h>

#include <QLabel>

#include <gtest/gtest.h>

TEST(KRTAboutDialogController, VersionLineCarriesTheShortRevision)
{
    KRWrenlo::registerPluginBundle();
    struct Case
    {
        QVariantMap info;
        QString version;
        QString copyright;
    };
    // The revision is cut to seven characters: "0123456789abcdef" gives "0123456", and "abc1234"
    // stays whole. Missing values leave their place empty, hence the two spaces in the last case.
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "2.0"},
          {"git-commit", "0123456789abcdef"},
          {"NSHumanReadableCopyright", "(c) Us"}},
         "Version 2.0 (0123456)",
         "(c) Us"},
        {{{"CFBundleShortVersionString", "2.0"}, {"git-commit", "abc1234"}}, "Version 2.0 (abc1234)", ""},
        {{{"CFBundleShortVersionString", "1.5"}, {"git-commit", ""}}, "Version 1.5 ()", ""},
        {{}, "Version  ()", ""},
    };
    for (const Case& c : cases) {
        auto* about = new KRTAboutDialogController;
        // Keeps the controller from being released on close, since the loop deletes it itself.
        about->setReleasedWhenClosed(false);
        about->setInfoDictionary(c.info);
        about->window();
        EXPECT_EQ(about->titleLabel()->text(), QStringLiteral("Wrenlo"));
        EXPECT_EQ(about->versionLabel()->text(), c.version);
        EXPECT_EQ(about->copyrightLabel()->text(), c.copyright);
        delete about;
    }
}
