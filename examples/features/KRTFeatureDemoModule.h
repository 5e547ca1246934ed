#pragma once

#include <DLPluginInterface.h>

#include <QObject>

#include <memory>

class KRTFeatureDemo;

// The demo module's root object: registers its bundle and creates the principal.
class KRTFeatureDemoModule : public QObject, public DLPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DLPluginInterface_iid FILE "FeatureDemo.json")
    Q_INTERFACES(DLPluginInterface)
public:
    KRTFeatureDemoModule();
    ~KRTFeatureDemoModule() override;

    QObject* principal() const override;
    void addSubmenusForPluginsMenu(QMenu* pluginsMenu) override;
    bool validateMenuItem(QAction* item) override;

private:
    std::unique_ptr<KRTFeatureDemo> m_principal;
};
