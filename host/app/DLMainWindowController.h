#pragma once

#include <QList>
#include <QPointer>

#include "DLDocument.h"

class DLContactQuickSearch;
class DLDatabaseDocument;
class DLObjectTabView;
class DLPluginInterface;
class GWContact;
class QAction;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QPoint;
class QTreeWidget;

// The database window: the contacts, and for the selected one its phones and its notes.
// Its Plugins menu is filled by the loaded plug-ins; the contacts' context menu lists the
// actions registered with MCMenuManager for "GWContact".
class DLMainWindowController : public DLWindowController
{
    Q_OBJECT
public:
    DLMainWindowController(DLDatabaseDocument* document, const QList<DLPluginInterface*>& plugins);
    ~DLMainWindowController() override;

    QWidget* window() const override;
    DLPObjectContext* objectContext() const override;
    DLDatabaseDocument* document() const;

    QList<GWContact*> contacts() const;
    QList<GWContact*> selectedContacts() const;
    void selectContacts(const QList<GWContact*>& contacts);

    QMenu* pluginsMenu() const;
    // The context menu as it is shown for the current selection (built afresh each time).
    QMenu* buildContactsContextMenu();

    // Reloads the contacts and the detail panes (after an action may have written notes).
    void reloadContacts();
    void refreshDetails();

    // The quick search above the contact list; choosing a result selects that contact.
    DLContactQuickSearch* quickSearch() const { return m_quickSearch; }
    // The contact detail's tabs (phones, notes and those plug-ins register).
    DLObjectTabView* detailTabs() const { return m_detailTabs; }

    // What the detail panes show, one "label: number" and one "date - title" line per row.
    QStringList shownPhones() const;
    QStringList shownNotes() const;

signals:
    void signOffRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void addPluginMenus();
    void validatePluginItems(DLPluginInterface* plugin, QMenu* menu);
    void deliverPluginItem(DLPluginInterface* owner, QAction* item);
    void showContactsContextMenu(const QPoint& position);
    void showContact(GWContact* contact);
    QVariantList selectionArgument() const;

    QPointer<DLDatabaseDocument> m_document;
    QList<DLPluginInterface*> m_plugins;
    QMainWindow* const m_window;
    QListWidget* m_contactList = nullptr;
    DLContactQuickSearch* m_quickSearch = nullptr;
    DLObjectTabView* m_detailTabs = nullptr;
    QLabel* m_detailTitle = nullptr;
    QLabel* m_contactCount = nullptr;
    QMenu* m_pluginsMenu = nullptr;
    QList<GWContact*> m_contacts;
};
