#include "KRWrenloModule.h"

#include <KRTAboutDialogController.h>
#include <KRTConversationsWindowController.h>
#include <KRTDeliveryStatusJob.h>
#include <KRTInboxJob.h>
#include <KRTOptOutSection.h>
#include <KRTQuitWhileSending.h>
#include <KRTReportWindowController.h>
#include <KRTScheduledSendJob.h>
#include <KRTSchemaSteps.h>
#include <KRTSendHistoryWindowController.h>
#include <KRTSendSMSWindowController.h>
#include <KRTUpgradeReminderDialogController.h>
#include <KRWrenlo.h>

#include <QCoreApplication>

KRWrenloModule::KRWrenloModule()
{
    // The host scanned its embedded bundles before this module was loaded.
    KRWrenlo::registerPluginBundle();
    // Before the first sign-in: every database the host opens gets the plug-in's tables.
    KRTSchemaSteps::registerWithStore();
    m_principal = std::make_unique<KRWrenlo>();
    KRTSendSMSWindowController::installAsSendSMSWindowOpener();
    KRTOptOutSection::install();
    KRTScheduledSendJob::install();
    KRTQuitWhileSending::install();
    KRTDeliveryStatusJob::install();
    KRTInboxJob::install();
    KRTConversationsWindowController::installContactTab();
    KRTAboutDialogController::installAsAboutDialogOpener();
    KRTUpgradeReminderDialogController::installAsUpgradeReminder();
    // The host shows no web pages itself: its Reports menu opens the framework's viewer.
    KRTReportWindowController::installAsHostReportViewer();
    // The loader keeps this root object until the library is unloaded at exit, after the
    // host's singletons are gone; the principal ends with the application instead.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QObject::destroyed, this, [this] { m_principal.reset(); });
}

KRWrenloModule::~KRWrenloModule() = default;

QObject* KRWrenloModule::principal() const
{
    return m_principal.get();
}

void KRWrenloModule::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    if (m_principal) {
        m_principal->addSubmenusForPluginsMenu(pluginsMenu);
        KRTSendHistoryWindowController::addMenuItem(pluginsMenu);
        KRTConversationsWindowController::addMenuItem(pluginsMenu);
    }
}

bool KRWrenloModule::validateMenuItem(QAction* item)
{
    return m_principal && m_principal->validateMenuItem(item);
}
