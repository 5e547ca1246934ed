#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DLPluginInterface;
class QPluginLoader;

// Finds and loads the plug-in modules. A module that fails is reported once (its path and
// the loader's reason) and the host goes on without it.
class DLPluginLoader : public QObject
{
    Q_OBJECT
public:
    explicit DLPluginLoader(QObject* parent = nullptr);
    ~DLPluginLoader() override;

    // WRENLO_PLUGIN_PATH (':'-separated), the build's plug-in folder (../plugins beside the
    // executable), the user's (~/.local/share/wrenlo/plugins) and the installed folder
    // (lib/<triplet>/wrenlo/plugins, found from the executable's folder).
    static QStringList defaultPluginDirectories();

    // Loads every module in the folders, in order; a module file name already loaded from
    // an earlier folder is skipped. Answers the number of plug-ins loaded by this call.
    int loadPluginsFromDirectories(const QStringList& directories);
    bool loadPlugin(const QString& path);

    QList<DLPluginInterface*> plugins() const;
    QList<QObject*> principals() const;
    // The reports written so far, one per failed module path.
    QStringList failureReports() const;

signals:
    void pluginFailed(const QString& path, const QString& report);

private:
    void reportFailure(const QString& path, const QString& reason);

    struct Loaded
    {
        QPluginLoader* loader = nullptr;
        QPointer<QObject> root;
        DLPluginInterface* plugin = nullptr;
        QString fileName;
    };
    QList<Loaded> m_loaded;
    QStringList m_reportedPaths;
    QStringList m_reports;
};
