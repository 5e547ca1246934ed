/*
 * Fills a menu with the reports found on disk and hands a chosen one to the presenter. The search
 * folders are scanned for subfolders that load as reports, and both the menu and a request to
 * present start from a fresh scan. A report is known by its unique URL name between the two steps,
 * so one deleted while the menu is open is simply not found.
 */
#include "DLReportsMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QStandardPaths>

#include "DLBundle.h"
#include "DLInstallLayout.h"
#include "DLReportPresenter.h"
#include "DLReportWrapper.h"

QString DLReportsMenu::userReportsFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Wrenlo/Reports");
}

QStringList DLReportsMenu::searchFolders()
{
    QStringList folders;
    // Without an application object the host's own folder is left out and only the user's is
    // searched.
    if (QCoreApplication::instance())
        folders << DLInstallLayout::dataDirectory() + QStringLiteral("/reports");
    folders << userReportsFolder();
    folders.removeDuplicates();
    return folders;
}

QStringList DLReportsMenu::reportFolders()
{
    QStringList found;
    QSet<QString> names;
    for (const QString& folder : searchFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            std::unique_ptr<DLReportWrapper> report = DLReportWrapper::reportAtPath(entry.absoluteFilePath());
            // The first folder to claim a name wins: search folder order comes first, then name
            // order within a folder. Subfolders that do not load as reports are passed over.
            if (!report || names.contains(report->uniqueURLName()))
                continue;
            names.insert(report->uniqueURLName());
            found << report->originalPath();
        }
    }
    return found;
}

DLReportsMenu::DLReportsMenu(QMenu* menu, DLWindowController* mainWindow)
    : QObject(menu)
    , m_menu(menu)
    , m_mainWindow(mainWindow)
{
    connect(menu, &QMenu::aboutToShow, this, &DLReportsMenu::rebuild);
    // Fill the menu at once, so it has items before it is first opened.
    rebuild();
}

QMenu* DLReportsMenu::menu() const
{
    return m_menu;
}

void DLReportsMenu::rebuild()
{
    if (!m_menu)
        return;
    m_menu->clear();
    m_folders = reportFolders();
    for (const QString& folder : std::as_const(m_folders)) {
        std::unique_ptr<DLReportWrapper> report = DLReportWrapper::reportAtPath(folder);
        if (!report)
            continue;
        QAction* item = m_menu->addAction(report->localizedDisplayName());
        item->setData(report->uniqueURLName());
        item->setObjectName(QStringLiteral("report_") + report->uniqueURLName());
        item->setEnabled(DLReportPresenter::isInstalled());
        // The name is copied into the lambda because the wrapper is destroyed at the end of this
        // pass.
        connect(item, &QAction::triggered, this, [this, name = report->uniqueURLName()] { present(name); });
    }
    if (m_menu->isEmpty()) {
        QAction* none
            = m_menu->addAction(DLLocalizeString(QStringLiteral("DLReportsMenu"), QStringLiteral("Reports.None")));
        none->setEnabled(false);
    }
}

bool DLReportsMenu::present(const QString& uniqueURLName)
{
    if (!DLReportPresenter::isInstalled())
        return false;
    const QStringList folders = reportFolders();
    for (const QString& folder : folders) {
        std::unique_ptr<DLReportWrapper> report = DLReportWrapper::reportAtPath(folder);
        // Only the name asked for is lowered, so the match relies on the report's own name being
        // lower case.
        if (report && report->uniqueURLName() == uniqueURLName.toLower()) {
            return DLReportPresenter::present(m_mainWindow, folders, report->uniqueURLName());
        }
    }
    return false;
}
