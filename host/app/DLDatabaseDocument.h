#pragma once

#include <memory>

#include "DLDocument.h"

class DLMainWindowController;
class DLPluginInterface;

// One open database: its context, opened for a database and a user, and its window.
class DLDatabaseDocument : public DLDocument
{
    Q_OBJECT
public:
    // Throws DLStoreError when the database cannot be opened.
    DLDatabaseDocument(const QString& database, const QString& userLogin,
                       const QList<DLPluginInterface*>& plugins = {});
    ~DLDatabaseDocument() override;

    DLPObjectContext* objectContext() const override;
    DLWindowController* firstOrderedMainWindowController() const override;
    QList<QObject*> selectedObjects() const override;

    DLMainWindowController* mainWindowController() const;
    QString databaseName() const;
    void showWindows();

private:
    std::unique_ptr<DLPObjectContext> m_context;
    std::unique_ptr<DLMainWindowController> m_mainWindowController;
};
