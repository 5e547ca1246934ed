/*
 * Ties a database context to the main window that shows it, and answers queries about either. The
 * context is opened first and destroyed last, so it is there for as long as the window controller
 * lives.
 */
#include "DLDatabaseDocument.h"

#include <QWidget>

#include "DLDemoDatabase.h"
#include "DLMainWindowController.h"
#include "DLPObjectContext.h"
#include "GWContact.h"

DLDatabaseDocument::DLDatabaseDocument(const QString& database, const QString& userLogin,
                                       const QList<DLPluginInterface*>& plugins)
    : m_context(DLDemoDatabase::openExisting(database, userLogin))
{
    // If opening the context throws, this is not reached and no window is made. Until the
    // assignment, mainWindowController() returns null, though objectContext() already works.
    m_mainWindowController = std::make_unique<DLMainWindowController>(this, plugins);
}

// The window goes first: it holds objects of the context.
DLDatabaseDocument::~DLDatabaseDocument()
{
    m_mainWindowController.reset();
    m_context.reset();
}

DLPObjectContext* DLDatabaseDocument::objectContext() const
{
    return m_context.get();
}

DLWindowController* DLDatabaseDocument::firstOrderedMainWindowController() const
{
    return m_mainWindowController.get();
}

QList<QObject*> DLDatabaseDocument::selectedObjects() const
{
    QList<QObject*> objects;
    // The controller is null while it is being built or destroyed; the selection is then empty.
    if (m_mainWindowController) {
        for (GWContact* contact : m_mainWindowController->selectedContacts())
            objects << contact;
    }
    return objects;
}

DLMainWindowController* DLDatabaseDocument::mainWindowController() const
{
    return m_mainWindowController.get();
}

QString DLDatabaseDocument::databaseName() const
{
    return m_context ? m_context->databaseName() : QString();
}

void DLDatabaseDocument::showWindows()
{
    if (QWidget* window = m_mainWindowController->window()) {
        // Showing alone does not bring forward a window that is already visible, so it is also
        // raised and activated.
        window->show();
        window->raise();
        window->activateWindow();
    }
}
