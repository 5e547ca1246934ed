/*
 * Registers two panel classes, one whose factory returns a plain controller and one whose factory
 * throws, then clicks the second segment of a dialog that already shows the first panel. The
 * exception has to end in the log, the failed panel's slot has to stay null and the container has
 * to keep the first panel's view.
 */
#include <KRTPreferencesDialogController.h>

#include <DLException.h>
#include <TKSegmentedControl.h>
#include <TKViewController.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <KRTContainerView.h>

#include <gtest/gtest.h>
#include <TestSupport.h>

// A process of its own: the panel registry lives as long as the process, and here it holds
// a panel that cannot be made next to one that can.
namespace {

struct Plain
{
    static QString preferencesPanelTitle() { return QStringLiteral("Plain"); }
    static TKViewController* createPreferencesPanelController() { return new TKViewController; }
};

TEST(PreferencesDialogGuard, APanelThatCannotBeMadeIsLoggedAndTheDialogStaysAsItWas)
{
    QTemporaryDir dir;
    // setPath only reaches QSettings objects created later, so both formats are redirected before
    // the dialog exists.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, dir.path());
    KRTPreferencesDialogController::registerPreferencesPanelClass(
        {QStringLiteral("Plain"), &Plain::preferencesPanelTitle, &Plain::createPreferencesPanelController});
    KRTPreferencesDialogController::registerPreferencesPanelClass(
        {QStringLiteral("Broken"), [] { return QStringLiteral("Broken"); },
         []() -> TKViewController* { throw DLException(QStringLiteral("Test"), QStringLiteral("no layout")); }});

    KRTPreferencesDialogController dialog;
    // The dialog lives on the stack, so closing it must not delete it.
    dialog.setReleasedWhenClosed(false);
    dialog.runSheetInWindow(nullptr);
    ASSERT_NE(dialog.preferencesPanelControllers().value(0), nullptr);

    QString logged;
    {
        // The capture covers just the click, and its text is copied out before the scope ends.
        wrenlo::test::LogCapture log;
        QTest::mouseClick(dialog.areaSelectorSegmentedControl()->segmentButton(1), Qt::LeftButton);
        logged = log.joined();
    }

    EXPECT_TRUE(logged.contains("caught exception: no layout")) << qPrintable(logged);
    EXPECT_EQ(dialog.preferencesPanelControllers().value(1), nullptr);
    EXPECT_EQ(dialog.containerView() ? dialog.containerView()->contentView() : nullptr,
              dialog.preferencesPanelControllers().value(0)->view());
    dialog.close();
}

} // namespace
