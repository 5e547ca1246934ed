/*
 * Keeps a process-wide list of tab registrations and builds from it the tabs of each tab view,
 * creating the page widgets by class name through Qt's meta-object system. A tab view takes the
 * entries that carry its identifier, once on construction and again on each setModel, which then
 * hands the object to the pages. It also follows the object's context: a database change leads to
 * refreshModel, which reads the object again before the pages are told. Pages are called by method
 * name, so they need no common base class beyond QWidget.
 */
#include "DLObjectTabView.h"

#include "DLException.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"

#include <QLoggingCategory>
#include <QMetaType>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcTabs, "wrenlo.host.tabs")

QList<DLObjectTabRegistration>& registry()
{
    static QList<DLObjectTabRegistration> list;
    return list;
}

QWidget* createView(const QString& className)
{
    // The lookup is for the pointer type, so "NotesView" is searched as "NotesView*". It succeeds
    // only if that pointer type is registered with Qt's meta-type system.
    const QMetaType type = QMetaType::fromName((className + QLatin1Char('*')).toLatin1());
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (!meta || !meta->inherits(&QWidget::staticMetaObject))
        return nullptr;
    // newInstance reaches only constructors marked Q_INVOKABLE: first one callable without
    // arguments, then one taking a parent widget.
    QObject* object = meta->newInstance();
    if (!object)
        object = meta->newInstance(Q_ARG(QWidget*, nullptr));
    return qobject_cast<QWidget*>(object);
}

} // namespace

void DLObjectTabView::registerTabForTabViewIdentifier(const QString& tabViewIdentifier, const QString& tabIdentifier,
                                                      const QString& title, const QString& viewClassName)
{
    // Registering the same pair again replaces title and class in place, so the entry keeps its
    // position. Tab views that already built this tab keep the old page, since reloadTabs skips
    // identifiers it knows.
    for (DLObjectTabRegistration& entry : registry()) {
        if (entry.tabViewIdentifier == tabViewIdentifier && entry.tabIdentifier == tabIdentifier) {
            entry.title = title;
            entry.viewClassName = viewClassName;
            return;
        }
    }
    registry().append({tabViewIdentifier, tabIdentifier, title, viewClassName});
}

void DLObjectTabView::unregisterTab(const QString& tabViewIdentifier, const QString& tabIdentifier)
{
    registry().removeIf([&](const DLObjectTabRegistration& entry) {
        return entry.tabViewIdentifier == tabViewIdentifier && entry.tabIdentifier == tabIdentifier;
    });
}

QList<DLObjectTabRegistration> DLObjectTabView::registeredTabs(const QString& tabViewIdentifier)
{
    QList<DLObjectTabRegistration> list;
    for (const DLObjectTabRegistration& entry : registry())
        if (entry.tabViewIdentifier == tabViewIdentifier)
            list << entry;
    return list;
}

DLObjectTabView::DLObjectTabView(const QString& tabViewIdentifier, QWidget* parent)
    : QTabWidget(parent)
    , m_identifier(tabViewIdentifier)
{
    setObjectName(QStringLiteral("objectTabView"));
    setDocumentMode(true);
    // Saves come close together during a send: the object is read once for a burst of them.
    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(150);
    connect(m_refreshSoon, &QTimer::timeout, this, &DLObjectTabView::refreshModel);
    reloadTabs();
}

void DLObjectTabView::reloadTabs()
{
    // The loop runs over a copy, so a page that registers further tabs while being constructed
    // does not disturb it.
    for (const DLObjectTabRegistration& entry : registeredTabs(m_identifier)) {
        if (m_views.contains(entry.tabIdentifier))
            continue;
        QWidget* view = createView(entry.viewClassName);
        if (!view) {
            qCWarning(lcTabs).noquote() << "The tab" << entry.tabIdentifier << "names the view class"
                                        << entry.viewClassName << "which cannot be created; it is not shown.";
            // The null entry marks the tab as tried, so the warning appears once per tab view and
            // not at each setModel.
            m_views.insert(entry.tabIdentifier, nullptr);
            continue;
        }
        view->setObjectName(entry.tabIdentifier);
        addTab(view, entry.title.isEmpty() ? view->windowTitle() : entry.title);
        m_views.insert(entry.tabIdentifier, view);
    }
}

void DLObjectTabView::setModel(DLPObject* object)
{
    // Runs first so that tabs registered since the last call receive this object too.
    reloadTabs();
    m_model = object;
    followDatabaseOf(object);
    for (const QPointer<QWidget>& view : m_views)
        if (view)
            QMetaObject::invokeMethod(view, "setModel", Q_ARG(DLPObject*, object));
}

QWidget* DLObjectTabView::viewForTab(const QString& tabIdentifier) const
{
    return m_views.value(tabIdentifier);
}

void DLObjectTabView::followDatabaseOf(DLPObject* object)
{
    DLPObjectContext* context = object ? object->objectContext() : nullptr;
    // Moving between objects of one context keeps the existing connection.
    if (context == m_followed.data())
        return;
    disconnect(m_following);
    m_following = {};
    m_followed = context;
    if (context)
        m_following = connect(context, &DLPObjectContext::databaseDidChange, this, &DLObjectTabView::databaseDidChange);
}

void DLObjectTabView::databaseDidChange()
{
    if (!m_model)
        return;
    // While hidden, nothing is read; showEvent catches up.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    // A running timer is not restarted, or steady saves would postpone the refresh forever. Saves
    // at 0, 100 and 140 ms give one refresh at about 150 ms.
    if (!m_refreshSoon->isActive())
        m_refreshSoon->start();
}

void DLObjectTabView::showEvent(QShowEvent* event)
{
    QTabWidget::showEvent(event);
    if (m_stale)
        refreshModel();
}

void DLObjectTabView::refreshModel()
{
    m_stale = false;
    m_refreshSoon->stop();
    DLPObject* object = m_model.data();
    if (!object || !object->objectContext())
        return;
    try {
        object->objectContext()->refreshObject(object);
    } catch (const DLException& e) {
        qCWarning(lcTabs).noquote() << "The shown object could not be read again:" << e.reason();
        // After a failed read the pages keep what they show and modelDidRefresh is not emitted.
        return;
    }
    for (const QPointer<QWidget>& view : std::as_const(m_views)) {
        // refreshModel is optional for a page; asking first avoids Qt's warning about a missing
        // method.
        if (view && view->metaObject()->indexOfMethod("refreshModel()") >= 0)
            QMetaObject::invokeMethod(view, "refreshModel");
    }
    emit modelDidRefresh();
}
