/*
 * Triggers Preferences… in the Wrenlo submenu of the host's plug-ins menu and checks that a
 * visible dialog with the right title appears without an alert.
 */
#include "HostedWrenloTest.h"

#include <QApplication>
#include <QDialog>

namespace {

using PreferencesThroughTheHostTest = HostedWrenloTest;

TEST_F(PreferencesThroughTheHostTest, ThePluginsMenuItemOpensTheDialog)
{
    QMenu* plugins = window->pluginsMenu();
    ASSERT_NE(plugins, nullptr);
    QAction* wrenlo = actionTitled(plugins, QStringLiteral("Wrenlo"));
    ASSERT_TRUE(wrenlo && wrenlo->menu());
    QAction* preferences = actionTitled(wrenlo->menu(), QStringLiteral("Preferences…"));
    ASSERT_NE(preferences, nullptr);
    preferences->trigger();

    // Stays null when no visible window has the title, or when the last one found is not a
    // QDialog, so both cases fail the assertion below.
    QDialog* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Wrenlo Preferences"))
            shown = qobject_cast<QDialog*>(widget);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(alerts.isEmpty());
    shown->close();
}

} // namespace
