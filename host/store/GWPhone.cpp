/*
 * Exposes a phone's number, its kept E.164 form with the region, and its label and contact, all
 * read from keyed values. The kept form is handed out for a region only while the object has no
 * unsaved changes.
 */
#include "GWPhone.h"

#include "DLPhoneNumberReader.h"
#include "GWContact.h"

QString GWPhone::phoneNumber() const
{
    return valueForKey(QStringLiteral("phoneNumber")).toString();
}

QString GWPhone::e164() const
{
    return valueForKey(QStringLiteral("e164")).toString();
}

QString GWPhone::e164Region() const
{
    return valueForKey(QStringLiteral("e164Region")).toString();
}

QString GWPhone::e164ForRegion(const QString& region) const
{
    // Not saved yet: what was kept belongs to the number as it was before.
    if (hasChanges())
        return {};
    // Both values go over as raw variants, so an unset one stays distinct from an empty string.
    return DLPhoneNumberReader::keptFor(valueForKey(QStringLiteral("e164")), valueForKey(QStringLiteral("e164Region")),
                                        region);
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
    // An unset code reads as 0.
    return int(valueForKey(QStringLiteral("typeCode")).toLongLong());
}
