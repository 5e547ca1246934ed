#include "DLObjectTabView.h"

#include "DLPObject.h"

#include <QLoggingCategory>
#include <QMetaType>

namespace {

Q_LOGGING_CATEGORY(lcTabs, "wrenlo.host.tabs")

QList<DLObjectTabRegistration>& registry()
{
    static QList<DLObjectTabRegistration> list;
    return list;
}

QWidget* createView(const QString& className)
{
    const QMetaType type = QMetaType::fromName((className + QLatin1Char('*')).toLatin1());
    const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
    if (!meta || !meta->inherits(&QWidget::staticMetaObject))
        return nullptr;
    QObject* object = meta->newInstance();
    if (!object)
        object = meta->newInstance(Q_ARG(QWidget*, nullptr));
    return qobject_cast<QWidget*>(object);
}

} // namespace

void DLObjectTabView::registerTabForTabViewIdentifier(const QString& tabViewIdentifier, const QString& tabIdentifier,
                                                      const QString& title, const QString& viewClassName)
{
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
    reloadTabs();
}

void DLObjectTabView::reloadTabs()
{
    for (const DLObjectTabRegistration& entry : registeredTabs(m_identifier)) {
        if (m_views.contains(entry.tabIdentifier))
            continue;
        QWidget* view = createView(entry.viewClassName);
        if (!view) {
            qCWarning(lcTabs).noquote() << "The tab" << entry.tabIdentifier << "names the view class"
                                        << entry.viewClassName << "which cannot be created; it is not shown.";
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
    reloadTabs();
    m_model = object;
    for (const QPointer<QWidget>& view : m_views)
        if (view)
            QMetaObject::invokeMethod(view, "setModel", Q_ARG(DLPObject*, object));
}

QWidget* DLObjectTabView::viewForTab(const QString& tabIdentifier) const
{
    return m_views.value(tabIdentifier);
}
