#include "KRTHelper.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLPObjectContext.h>
#include <GWEntities.h>
#include <MCUserDefaults.h>

#include <QWidget>

DLDocument* KRTHelper::mainDocument()
{
    DLApplication* app = DLApplication::instance();
    return app ? app->mcFirstDocumentWithKindOfClass(QStringLiteral("DLDocument")) : nullptr;
}

DLWindowController* KRTHelper::activeMainWindowController()
{
    DLDocument* document = mainDocument();
    return document ? document->firstOrderedMainWindowController() : nullptr;
}

QWidget* KRTHelper::activeMainWindow()
{
    DLWindowController* controller = activeMainWindowController();
    return controller ? controller->window() : nullptr;
}

DLPObjectContext* KRTHelper::objectContext()
{
    // The window's context is its controller's; a controller without a window has none.
    DLWindowController* controller = activeMainWindowController();
    if (!controller || !controller->window())
        return nullptr;
    return controller->objectContext();
}

MCUserDefaults* KRTHelper::mcUserDefaults()
{
    DLPObjectContext* context = objectContext();
    return context ? context->userDefaults() : nullptr;
}

GWUser* KRTHelper::activeUser()
{
    DLPObjectContext* context = objectContext();
    return context ? context->user() : nullptr;
}

QString KRTHelper::KRFlocalizeString(const QString& key)
{
    DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRTHelper"));
    if (!bundle)
        return key;
    return bundle->localizedString(key, QString(), QStringLiteral("KRFFramework"));
}
