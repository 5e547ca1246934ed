#pragma once

#include <DLPluginInterface.h>

#include <QObject>

#include <memory>

class KRWrenlo;

// The module's root object: registers the plug-in's bundle and creates the principal.
class KRWrenloModule : public QObject, public DLPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DLPluginInterface_iid FILE "Wrenlo.json")
    Q_INTERFACES(DLPluginInterface)
public:
    KRWrenloModule();
    ~KRWrenloModule() override;

    QObject* principal() const override;
    void addSubmenusForPluginsMenu(QMenu* pluginsMenu) override;
    bool validateMenuItem(QAction* item) override;

private:
    std::unique_ptr<KRWrenlo> m_principal;
};
