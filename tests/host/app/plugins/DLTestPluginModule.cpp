#include "DLTestPluginModule.h"

#include <QAction>
#include <QMenu>
#include <QObject>

#include "DLException.h"
#include "DLSelector.h"
#include "MCMenuManager.h"

// The test reads what arrived through dynamic properties; it does not link this class.
void DLTestPrincipal::Test_ContactAction(const QVariantMap& argument)
{
    record(QStringLiteral("contact"));
    setProperty("lastObjects", argument.value(kMCMenuManagerObjectsKey).toList());
}

void DLTestPrincipal::showTestDialog(QObject* sender)
{
    record(QStringLiteral("dialog:") + (sender ? sender->objectName() : QStringLiteral("none")));
}

void DLTestPrincipal::Test_ThrowingAction(const QVariantMap&)
{
    // Logged before the throw; after it the call would leave no trace.
    record(QStringLiteral("throwing"));
    throw DLStoreError(QStringLiteral("the test plug-in fails on purpose"));
}

void DLTestPrincipal::record(const QString& call)
{
    // property() returns a copy, so the longer list has to be stored back. If the property was
    // never set, the list starts empty.
    setProperty("calls", property("calls").toStringList() << call);
}

DLTestPluginModule::DLTestPluginModule()
    : m_principal(new DLTestPrincipal)
{
    m_principal->setObjectName(QStringLiteral("DLTestPrincipal"));
}

DLTestPluginModule::~DLTestPluginModule()
{
    // The principal has no QObject parent, so the module must delete it.
    delete m_principal;
}

QObject* DLTestPluginModule::principal() const
{
    return m_principal;
}

void DLTestPluginModule::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    QMenu* submenu = pluginsMenu->addMenu(QStringLiteral("Test Plug-in"));
    QAction* untargeted = submenu->addAction(QStringLiteral("Contact Action"));
    untargeted->setObjectName(QStringLiteral("untargeted"));
    untargeted->setProperty("actionString", QStringLiteral("__Test_ContactAction:"));
    QAction* targeted = submenu->addAction(QStringLiteral("Dialog"));
    targeted->setObjectName(QStringLiteral("targeted"));
    targeted->setProperty("actionString", QStringLiteral("showTestDialog:"));
    targeted->setProperty("target", QVariant::fromValue<QObject*>(m_principal));
    QObject::connect(targeted, &QAction::triggered, m_principal,
                     [this, targeted] { m_principal->showTestDialog(targeted); });
    QAction* throwing = submenu->addAction(QStringLiteral("Throwing"));
    throwing->setObjectName(QStringLiteral("throwing"));
    throwing->setProperty("actionString", QStringLiteral("__Test_ThrowingAction:"));
    QAction* disabled = submenu->addAction(QStringLiteral("Never"));
    disabled->setObjectName(QStringLiteral("never"));
    MCMenuManager::defaultManager()->registerMenuItemActionWithDisplayString(
        QStringLiteral("Test Contact Action"), QStringLiteral("__Test_ContactAction:"), {QStringLiteral("GWContact")},
        m_principal, false, true);
}

bool DLTestPluginModule::validateMenuItem(QAction* item)
{
    return item->objectName() != QLatin1String("never");
}
