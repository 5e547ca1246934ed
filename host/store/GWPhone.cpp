/*
 * Typed access to phone numbers and their labels, read by key on each call. Related objects are
 * cast to their class, and one of another class comes back as nullptr.
 */
#include "GWPhone.h"

#include "GWContact.h"

QString GWPhone::phoneNumber() const
{
    return valueForKey(QStringLiteral("phoneNumber")).toString();
}

GWLabel* GWPhone::label() const
{
    return qobject_cast<GWLabel*>(objectForKey(QStringLiteral("label")));
}

GWContact* GWPhone::contact() const
{
    return qobject_cast<GWContact*>(objectForKey(QStringLiteral("contact")));
}

QString GWLabel::name() const
{
    return valueForKey(QStringLiteral("name")).toString();
}

int GWLabel::typeCode() const
{
    return int(valueForKey(QStringLiteral("typeCode")).toLongLong());
}
