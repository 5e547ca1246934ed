/*
 * Gives notes and their categories typed access to values kept under string keys. Values are
 * converted on every read, so a missing one comes back as an empty string, an invalid date, a null
 * pointer or false. A category's flags are stored independently, so setting one leaves the others
 * as they were.
 */
#include "GWNote.h"

#include "GWContact.h"

QString GWNote::name() const
{
    return title();
}

QString GWNote::title() const
{
    return valueForKey(QStringLiteral("title")).toString();
}

void GWNote::setTitle(const QString& title)
{
    setValueForKey(title, QStringLiteral("title"));
}

QString GWNote::plainTextRepresentation() const
{
    return valueForKey(QStringLiteral("plainTextRepresentation")).toString();
}

void GWNote::setPlainTextRepresentation(const QString& text)
{
    setValueForKey(text, QStringLiteral("plainTextRepresentation"));
}

GWCategory* GWNote::category() const
{
    // Null when no category is set or when the related object is of another class.
    return qobject_cast<GWCategory*>(objectForKey(QStringLiteral("category")));
}

void GWNote::setCategory(GWCategory* category)
{
    // The pointer is wrapped as the base type, which a reader of the variant has to ask for. A
    // null category still makes a valid QVariant, one that holds a null pointer.
    setValueForKey(QVariant::fromValue<DLPObject*>(category), QStringLiteral("category"));
}

GWContact* GWNote::contact() const
{
    return qobject_cast<GWContact*>(objectForKey(QStringLiteral("contact")));
}

QDateTime GWNote::creationDate() const
{
    // GWContact::createAndAddToNotes() fills this in UTC; without a value the result is an invalid
    // QDateTime.
    return valueForKey(QStringLiteral("creationDate")).toDateTime();
}

void GWCategory::setForContact(bool on)
{
    setValueForKey(on, QStringLiteral("forContact"));
}
void GWCategory::setForGroup(bool on)
{
    setValueForKey(on, QStringLiteral("forGroup"));
}
void GWCategory::setForNote(bool on)
{
    setValueForKey(on, QStringLiteral("forNote"));
}
void GWCategory::setForOpportunity(bool on)
{
    setValueForKey(on, QStringLiteral("forOpportunity"));
}
void GWCategory::setForOrganization(bool on)
{
    setValueForKey(on, QStringLiteral("forOrganization"));
}
void GWCategory::setForProject(bool on)
{
    setValueForKey(on, QStringLiteral("forProject"));
}
void GWCategory::setForTask(bool on)
{
    setValueForKey(on, QStringLiteral("forTask"));
}
void GWCategory::setForTimeblock(bool on)
{
    setValueForKey(on, QStringLiteral("forTimeblock"));
}

bool GWCategory::forNote() const
{
    // A flag that was never set reads as false.
    return valueForKey(QStringLiteral("forNote")).toBool();
}
