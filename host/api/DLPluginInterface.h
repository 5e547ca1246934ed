#pragma once

#include <QObject>
#include <QtPlugin>

class QAction;
class QMenu;

// What the host asks of a loaded plug-in module. The module's root object (the
// QPluginLoader instance) creates the plug-in's principal when it is created.
class DLPluginInterface
{
public:
    virtual ~DLPluginInterface() = default;
    // The principal object; menu actions without a target are delivered to it.
    virtual QObject* principal() const = 0;
    // Untargeted items carry the dynamic property "actionString" ("__Wrenlo_SendSMSAction:")
    // and no "target" property: the host calls the action on the plug-in principals, this
    // one's first, with {kMCMenuManagerObjectsKey: the selected contacts} (methods taking an
    // object get the item instead). Items with a "target" are the plug-in's own to connect.
    virtual void addSubmenusForPluginsMenu(QMenu* pluginsMenu) = 0;
    virtual bool validateMenuItem(QAction* item) = 0;
};

#define DLPluginInterface_iid "com.wrenlo.host.DLPluginInterface/1.0"
Q_DECLARE_INTERFACE(DLPluginInterface, DLPluginInterface_iid)
