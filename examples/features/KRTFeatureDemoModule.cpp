/*
 * Creates the demo's principal together with the plug-in object and passes the host's menu calls
 * on to it. Once the application object is destroyed the principal is gone: principal() then
 * answers null, the submenu call does nothing and menu validation answers false.
 */
#include "KRTFeatureDemoModule.h"

#include "KRTFeatureDemo.h"

#include <QCoreApplication>

KRTFeatureDemoModule::KRTFeatureDemoModule()
{
    KRTFeatureDemo::registerPluginBundle();
    m_principal = std::make_unique<KRTFeatureDemo>();
    // The principal ends with the application, before the host's singletons go.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QObject::destroyed, this, [this] { m_principal.reset(); });
}

KRTFeatureDemoModule::~KRTFeatureDemoModule() = default;

QObject* KRTFeatureDemoModule::principal() const
{
    return m_principal.get();
}

void KRTFeatureDemoModule::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    if (m_principal)
        m_principal->addSubmenusForPluginsMenu(pluginsMenu);
}

bool KRTFeatureDemoModule::validateMenuItem(QAction* item)
{
    return m_principal && m_principal->validateMenuItem(item);
}
