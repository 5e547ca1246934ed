/*
 * Collects the folders that may hold plug-ins, loads the modules found there and keeps a record of
 * the ones that worked. loadPluginsFromDirectories walks the folders and hands each new library to
 * loadPlugin, which either appends an entry to m_loaded or passes the reason to reportFailure.
 * plugins() and principals() read m_loaded afterwards, so they answer only what has been loaded by
 * then.
 */
#include "DLPluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QStandardPaths>

#include "DLInstallLayout.h"
#include "DLPluginInterface.h"

Q_LOGGING_CATEGORY(lcPlugins, "wrenlo.host.plugins")

DLPluginLoader::DLPluginLoader(QObject* parent)
    : QObject(parent)
{ }

// Modules stay loaded for the life of the process: their principals and menu items may
// still be referenced by host objects during shutdown.
DLPluginLoader::~DLPluginLoader() = default;

QStringList DLPluginLoader::defaultPluginDirectories()
{
    QStringList dirs;
    const QString fromEnvironment = qEnvironmentVariable("WRENLO_PLUGIN_PATH");
    for (const QString& dir : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << dir;
    // The order decides which copy wins when two folders hold the same file name: the environment
    // first, then the build, the user's folder and the installed one.
    dirs << DLInstallLayout::buildPluginDirectory();
    dirs << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/wrenlo/plugins");
    dirs << DLInstallLayout::pluginDirectory();
    QStringList unique;
    for (const QString& dir : dirs) {
        // Absolute, cleaned paths make different spellings compare equal: "/opt/p/" and
        // "/opt/x/../p" both become "/opt/p". Only the text is cleaned; symbolic links are not
        // resolved.
        const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
        if (!unique.contains(clean))
            unique << clean;
    }
    return unique;
}

int DLPluginLoader::loadPluginsFromDirectories(const QStringList& directories)
{
    int count = 0;
    for (const QString& directory : directories) {
        QDir dir(directory);
        if (!dir.exists())
            continue;
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& file : files) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            // The file name alone is compared, not the path. Only successful loads are in
            // m_loaded, so a module that failed in one folder can still be loaded from a later
            // one.
            const bool already = std::any_of(m_loaded.cbegin(), m_loaded.cend(),
                                             [&](const Loaded& l) { return l.fileName == file.fileName(); });
            if (already) {
                qCInfo(lcPlugins).noquote()
                    << "Plug-in" << file.absoluteFilePath() << "is already loaded. It will not be loaded again.";
                continue;
            }
            if (loadPlugin(file.absoluteFilePath()))
                ++count;
        }
    }
    return count;
}

bool DLPluginLoader::loadPlugin(const QString& path)
{
    auto* loader = new QPluginLoader(path, this);
    QObject* root = nullptr;
    try {
        // instance() loads the library and builds its root object, so a constructor in the plug-in
        // may throw here.
        root = loader->instance(); // creates the plug-in's principal
    } catch (const std::exception& e) {
        reportFailure(path,
                      QStringLiteral("its principal could not be created (%1)").arg(QString::fromLocal8Bit(e.what())));
        delete loader;
        return false;
    }
    if (!root) {
        // The error text belongs to the loader and must be read before the loader is deleted.
        reportFailure(path, loader->errorString());
        delete loader;
        return false;
    }
    auto* plugin = qobject_cast<DLPluginInterface*>(root);
    if (!plugin) {
        reportFailure(path,
                      QStringLiteral("it does not offer the interface %1").arg(QLatin1String(DLPluginInterface_iid)));
        // Unloading also destroys the root object, so neither root nor plugin may be used after
        // this.
        loader->unload();
        delete loader;
        return false;
    }
    m_loaded.append({loader, root, plugin, QFileInfo(path).fileName()});
    qCInfo(lcPlugins).noquote() << "Loaded plug-in" << path;
    return true;
}

void DLPluginLoader::reportFailure(const QString& path, const QString& reason)
{
    const QString canonical = QFileInfo(path).absoluteFilePath();
    // A path that fails again adds no report and emits no signal.
    if (m_reportedPaths.contains(canonical))
        return;
    m_reportedPaths << canonical;
    const QString report
        = QStringLiteral("Plug-in %1 failed to load: %2. It will not be loaded.").arg(canonical, reason);
    m_reports << report;
    qCWarning(lcPlugins).noquote() << report;
    emit pluginFailed(canonical, report);
}

QList<DLPluginInterface*> DLPluginLoader::plugins() const
{
    QList<DLPluginInterface*> result;
    for (const Loaded& l : m_loaded) {
        // root is a QPointer and turns null when the plug-in's object is destroyed; the raw plugin
        // pointer would then dangle, so it is handed out only while root lives.
        if (l.root)
            result << l.plugin;
    }
    return result;
}

QList<QObject*> DLPluginLoader::principals() const
{
    QList<QObject*> result;
    for (const Loaded& l : m_loaded) {
        if (l.root) {
            // A plug-in without a principal is skipped, so this list can be shorter than plugins()
            // and the two must not be matched by index.
            if (QObject* principal = l.plugin->principal())
                result << principal;
        }
    }
    return result;
}

QStringList DLPluginLoader::failureReports() const
{
    return m_reports;
}
