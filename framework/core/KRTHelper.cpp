/*
 * Finds the host's current objects afresh on each call, going from the application to its
 * document, window controller and object context, and from there to the defaults and the user.
 * Nothing is cached, so the answer can change when another window comes to the front. Two further
 * helpers look up framework texts and turn HTML into styled text.
 */
#include "KRTHelper.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLPObjectContext.h>
#include <GWEntities.h>
#include <MCUserDefaults.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QTextDocumentFragment>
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

// Without a bundle the key itself is returned, so a caller still has something to show.
QString KRTHelper::KRFlocalizeString(const QString& key)
{
    DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRTHelper"));
    if (!bundle)
        return key;
    return bundle->localizedString(key, QString(), QStringLiteral("KRFFramework"));
}

QString KRTHelper::htmlWrapper(const QString& html, const QFont& font)
{
    // A font given in pixels has no point size of its own; ask what it comes to.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // The three values go in with a single arg() call, so a "%1" inside the HTML stays as it is.
    // int() drops the fraction: 10.5 is written as 10.
    return QStringLiteral("<div style=\"font-family:'%1'; font-size:%2px;\">%3</div>")
        .arg(font.family(), QString::number(int(points)), html);
}

QTextDocumentFragment KRTHelper::stringFromHTML(const QString& html, const QFont* font)
{
    const QFont used = font ? *font : QApplication::font();
    const QByteArray utf8 = htmlWrapper(html, used).toUtf8();
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(utf8));
}
