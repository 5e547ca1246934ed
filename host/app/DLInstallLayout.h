#pragma once

#include <QString>

// The folders a running program finds beside itself. They are compiled in relative to the
// program's own folder, so an installed tree (bin/, lib/<triplet>/wrenlo/plugins,
// share/wrenlo) can move, and the build folder (bin/, plugins/, share/wrenlo) works as it is.
class DLInstallLayout
{
public:
    // share/wrenlo: bundles with their string tables and resources, reports.
    static QString dataDirectory();
    // The installed plug-in folder, lib/<triplet>/wrenlo/plugins.
    static QString pluginDirectory();
    // The build folder's plug-ins, plugins/ beside bin/.
    static QString buildPluginDirectory();
};
