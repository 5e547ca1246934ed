#pragma once

#include <QList>
#include <QPointer>

#include "DLDocument.h"
#include "DLObjectSelection.h"

class DLContactQuickSearch;
class DLMWDualListContactContentView;
class DLContactListModel;
class DLContactListView;
class DLDatabaseDocument;
class DLObjectTabView;
class DLPluginInterface;
class GWContact;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QPoint;
class QTimer;
class QTreeWidget;

// The database window: the contacts, and for the selected one its phones and its notes.
// Its Plugins menu is filled by the loaded plug-ins; the contacts' context menu lists the
// actions registered with MCMenuManager for "GWContact".
class DLMainWindowController : public DLWindowController
{
    Q_OBJECT
    // The window has one main view, the contacts; its content view hosts the slide-over.
    Q_PROPERTY(QObject* selectedMainView READ selectedMainView)
    Q_PROPERTY(QObject* currentContentView READ currentContentView)
public:
    DLMainWindowController(DLDatabaseDocument* document, const QList<DLPluginInterface*>& plugins);
    ~DLMainWindowController() override;

    QWidget* window() const override;
    DLPObjectContext* objectContext() const override;
    DLDatabaseDocument* document() const;

    // The list of contacts and what is selected in it. The list reads names page by page
    // from the database; contacts are fetched only when these ask for them.
    DLContactListModel* contactListModel() const;
    DLContactListView* contactListView() const;
    // Every contact in list order: fetches them all, so meant for small databases and tests.
    QList<GWContact*> contacts() const;
    // The selected contacts in list order, fetched in one batch.
    QList<GWContact*> selectedContacts() const;
    QList<qint64> selectedContactIds() const;
    int selectedContactCount() const;
    // The selection as keys: every contact when the whole unfiltered list is selected (one run),
    // else the selected rows' keys. No contact is read.
    DLObjectSelection selectedContactSelection() const;
    // What an action gets: the selection as keys when it takes them, else the selected contacts.
    QVariantMap actionArgument(bool takesObjectSelection) const;
    // Selects exactly these contacts (those in the list) and scrolls to the first of them.
    void selectContacts(const QList<GWContact*>& contacts);
    void selectContactsWithIds(const QList<qint64>& ids);
    bool selectObjects(const QList<DLPObject*>& objects) override; // the contacts among them

    QMenu* reportsMenu() const;

    QObject* selectedMainView() { return this; }
    QObject* currentContentView() const;
    DLMWDualListContactContentView* contentView() const { return m_contentView; }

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
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void addPluginMenus();
    void validatePluginItems(DLPluginInterface* plugin, QMenu* menu);
    void deliverPluginItem(DLPluginInterface* owner, QAction* item);
    void showContactsContextMenu(const QPoint& position);
    void showContact(GWContact* contact);
    void showContactCount();
    void showContacts();
    QVariantList selectionArgument() const;
    void checkForOutsideChanges();

    QPointer<DLDatabaseDocument> m_document;
    QList<DLPluginInterface*> m_plugins;
    QMainWindow* const m_window;
    DLMWDualListContactContentView* m_contentView = nullptr;
    DLContactListView* m_contactList = nullptr;
    DLContactListModel* m_contactModel = nullptr;
    DLContactQuickSearch* m_quickSearch = nullptr;
    QWidget* m_pluginDetails = nullptr;
    DLObjectTabView* m_detailTabs = nullptr;
    QLabel* m_detailTitle = nullptr;
    QLabel* m_contactCount = nullptr;
    QMenu* m_pluginsMenu = nullptr;
    QMenu* m_reportsMenu = nullptr;
    QTimer* m_changeCheck = nullptr;
    QString m_changeCheckFailure;
};
