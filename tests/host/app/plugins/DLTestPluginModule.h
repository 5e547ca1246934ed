/*
 * Declares the test plug-in's two objects: the module the plug-in loader creates, and the
 * principal it owns, which receives the actions.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "DLPluginInterface.h"

// The principal of the test plug-in: records what the host delivers to it.
class DLTestPrincipal : public QObject
{
    Q_OBJECT
public:
    // Q_INVOKABLE enters the methods in the meta-object, so a caller can run them by name without
    // this header.
    Q_INVOKABLE void Test_ContactAction(const QVariantMap& argument);
    Q_INVOKABLE void showTestDialog(QObject* sender);
    Q_INVOKABLE void Test_ThrowingAction(const QVariantMap& argument);

private:
    void record(const QString& call);
};

class DLTestPluginModule : public QObject, public DLPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DLPluginInterface_iid FILE "DLTestPluginModule.json")
    Q_INTERFACES(DLPluginInterface)
public:
    DLTestPluginModule();
    ~DLTestPluginModule() override;

    QObject* principal() const override;
    void addSubmenusForPluginsMenu(QMenu* pluginsMenu) override;
    bool validateMenuItem(QAction* item) override;

private:
    // Created in the constructor and deleted in the destructor; principal() only lends it out.
    DLTestPrincipal* m_principal;
};
