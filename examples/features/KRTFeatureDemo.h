#pragma once

#include "KRTPlugin.h"

class QAction;
class QMenu;

// A plug-in with a small test feature set, to see feature permissions at work: its menu
// offers the feature editor to administrators, and one item per feature that is enabled
// only for the users the feature is granted to.
class KRTFeatureDemo : public KRTPlugin
{
    Q_OBJECT
public:
    KRTFeatureDemo();

    void addSubmenusForPluginsMenu(QMenu* pluginsMenu);
    bool validateMenuItem(QAction* item);

    static void registerPluginBundle();

private:
    QString text(const QString& key) const;
    void useFeature(const QString& identifier);
};
