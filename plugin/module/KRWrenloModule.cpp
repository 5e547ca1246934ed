#include "KRWrenloModule.h"

#include <KRWrenlo.h>

KRWrenloModule::KRWrenloModule()
{
    // The host scanned its embedded bundles before this module was loaded.
    KRWrenlo::registerPluginBundle();
    m_principal = std::make_unique<KRWrenlo>();
}

KRWrenloModule::~KRWrenloModule() = default;

QObject* KRWrenloModule::principal() const
{
    return m_principal.get();
}

void KRWrenloModule::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    m_principal->addSubmenusForPluginsMenu(pluginsMenu);
}

bool KRWrenloModule::validateMenuItem(QAction* item)
{
    return m_principal->validateMenuItem(item);
}
