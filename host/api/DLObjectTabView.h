#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <DLPObject.h>

// One tab that the host shows on the object views of a tab-view identifier.
struct DLObjectTabRegistration
{
    QString tabViewIdentifier; // "ContactTabView"
    QString tabIdentifier;     // unique within the identifier; registering it again replaces it
    QString title;             // empty: the view's window title
    QString viewClassName;     // a QWidget subclass with a Q_INVOKABLE constructor, registered
                               // as a pointer meta type (qRegisterMetaType<Class*>())
};

class DLPObjectContext;
class QTimer;

// The host's object tab view: the tabs registered for its identifier, in the order of
// registration, each a view created by class name once and handed the shown object
// through its Q_INVOKABLE setModel(DLPObject*).
// It follows the object's database: after a change there (see
// DLPObjectContext::databaseDidChange) it reads the object again and calls the
// Q_INVOKABLE refreshModel() of each view that has one, then says modelDidRefresh().
class DLObjectTabView : public QTabWidget
{
    Q_OBJECT
public:
    // The identifier of the contact detail's tabs.
    static constexpr const char* ContactTabViewIdentifier = "ContactTabView";

    static void registerTabForTabViewIdentifier(const QString& tabViewIdentifier, const QString& tabIdentifier,
                                                const QString& title, const QString& viewClassName);
    static void unregisterTab(const QString& tabViewIdentifier, const QString& tabIdentifier);
    static QList<DLObjectTabRegistration> registeredTabs(const QString& tabViewIdentifier);

    explicit DLObjectTabView(const QString& tabViewIdentifier, QWidget* parent = nullptr);

    QString tabViewIdentifier() const { return m_identifier; }
    DLPObject* model() const { return m_model; }
    // Creates the tabs registered since the last call, then hands every tab the object.
    void setModel(DLPObject* object);
    // The view of a tab, or nullptr when it is not shown.
    QWidget* viewForTab(const QString& tabIdentifier) const;
    void reloadTabs();
    // Reads the object again and hands it to the views that follow changes.
    void refreshModel();

signals:
    void modelDidRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followDatabaseOf(DLPObject* object);
    void databaseDidChange();

    QString m_identifier;
    QPointer<DLPObject> m_model;
    QHash<QString, QPointer<QWidget>> m_views;
    QPointer<DLPObjectContext> m_followed;
    QMetaObject::Connection m_following;
    QTimer* m_refreshSoon = nullptr;
    bool m_stale = false; // changed while hidden
};
