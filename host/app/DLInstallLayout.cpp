/*
 * Joins each compiled-in relative folder to the running program's own folder and cleans the
 * result, without checking that the folder exists.
 */
#include "DLInstallLayout.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString besideProgram(const QString& relative)
{
    // Without an application object the program's folder is unknown, so the answer is empty.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
}

} // namespace

QString DLInstallLayout::dataDirectory()
{
    return besideProgram(QStringLiteral(DLHOST_DATA_DIR_FROM_BIN));
}

QString DLInstallLayout::pluginDirectory()
{
    return besideProgram(QStringLiteral(DLHOST_PLUGIN_DIR_FROM_BIN));
}

QString DLInstallLayout::buildPluginDirectory()
{
    return besideProgram(QStringLiteral("../plugins"));
}
