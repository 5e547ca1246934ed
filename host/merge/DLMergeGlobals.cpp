/*
 * Supplies general values for a merge: the moment, the user, the computer and the application.
 * rightNow() is fixed at its first call, while the names and the version are read afresh each
 * time; userName() looks in the object context first.
 */
#include "DLMergeGlobals.h"

#include "DLPObjectContext.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "DLMergeEngine.h"

#include <QCoreApplication>
#include <QSysInfo>

DLMergeGlobals::DLMergeGlobals(QObject* parent)
    : QObject(parent)
{ }

void DLMergeGlobals::setMergeEngine(DLMergeEngine* engine)
{
    m_engine = engine;
}
DLMergeEngine* DLMergeGlobals::mergeEngine() const
{
    return m_engine;
}
void DLMergeGlobals::setObjectContext(DLPObjectContext* context)
{
    m_context = context;
}

QDateTime DLMergeGlobals::rightNow() const
{
    // Threads may race for the first call: one reads the clock, the others wait and get the same
    // moment.
    std::call_once(m_rightNowRead, [this] { m_rightNow = DLRightNow(); });
    return m_rightNow;
}

QString DLMergeGlobals::userName() const
{
    if (m_context) {
        if (GWUser* user = m_context->user()) {
            if (GWContact* own = user->contact()) {
                QString name = own->name();
                if (!name.isEmpty())
                    return name;
            }
            // Once there is a user the login is final, even an empty one; the environment counts
            // only without a user.
            return user->login();
        }
    }
    QString account = qEnvironmentVariable("USER");
    if (account.isEmpty())
        account = qEnvironmentVariable("USERNAME");
    return account;
}

QString DLMergeGlobals::computerName() const
{
    return QSysInfo::machineHostName();
}
QString DLMergeGlobals::applicationName() const
{
    return QCoreApplication::applicationName();
}
QString DLMergeGlobals::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}
