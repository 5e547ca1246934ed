/*
 * Reads a user's fields by key and finds the linked contact. name() prefers the contact's name and
 * falls back to the login when there is no contact or its name is empty.
 */
#include "GWEntities.h"

#include "GWContact.h"

QString GWUser::login() const
{
    return valueForKey(QStringLiteral("login")).toString();
}

bool GWUser::isActive() const
{
    return valueForKey(QStringLiteral("active")).toBool();
}

bool GWUser::isAdministrator() const
{
    return valueForKey(QStringLiteral("administrator")).toBool();
}

GWContact* GWUser::contact() const
{
    return qobject_cast<GWContact*>(objectForKey(QStringLiteral("contact")));
}

QString GWUser::name() const
{
    const GWContact* own = contact();
    const QString contactName = own ? own->name() : QString();
    return contactName.isEmpty() ? login() : contactName;
}
