/*
 * Reads and writes a contact's person name, salutation, phones and notes as values held under
 * string keys in the underlying object. The display name is put together from the name parts on
 * each call, and the organization stands in only when those parts are blank. Related objects
 * arrive as the base type and are narrowed here, so callers get typed pointers.
 */
#include "GWContact.h"

#include <QDateTime>

#include "DLPObjectContext.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"

namespace {

// Keeps the order of the input and skips null entries and objects of another class, so the result
// can be shorter than the input.
template <typename T> QList<T*> cast(const QList<DLPObject*>& objects)
{
    QList<T*> out;
    out.reserve(objects.size());
    for (DLPObject* object : objects)
        if (T* typed = qobject_cast<T*>(object))
            out << typed;
    return out;
}

} // namespace

QString GWContact::name() const
{
    bool hasPersonName = false;
    for (const char* key : {"firstName", "middleName", "lastName"})
        hasPersonName = hasPersonName || !valueForKey(QLatin1String(key)).toString().trimmed().isEmpty();
    // The organization is looked up only when all three parts are blank.
    DLPObject* org = hasPersonName ? nullptr : objectForKey(QStringLiteral("organization"));
    return nameFromParts(valueForKey(QStringLiteral("firstName")).toString(),
                         valueForKey(QStringLiteral("middleName")).toString(),
                         valueForKey(QStringLiteral("lastName")).toString(), org ? org->name() : QString());
}

QString GWContact::nameFromParts(const QString& firstName, const QString& middleName, const QString& lastName,
                                 const QString& organizationName)
{
    QString joined;
    for (const QString* part : {&firstName, &middleName, &lastName}) {
        // Blank parts add no separator: " Ada ", "" and "Lovelace" give "Ada Lovelace", with a
        // single space.
        const QString trimmed = part->trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += QLatin1Char(' ');
        joined += trimmed;
    }
    if (!joined.isEmpty())
        return joined;
    return organizationName;
}

void GWContact::setName(const QString& name)
{
    // The last space splits the name: "Ada King Lovelace" stores "Ada King" as first and
    // "Lovelace" as last name. A single word goes to the last name. The middle name is cleared, or
    // name() would still show the old one.
    const QString trimmed = name.trimmed();
    const int space = trimmed.lastIndexOf(QLatin1Char(' '));
    setValueForKey(space < 0 ? QString() : trimmed.left(space), QStringLiteral("firstName"));
    setValueForKey(QString(), QStringLiteral("middleName"));
    setValueForKey(space < 0 ? trimmed : trimmed.mid(space + 1), QStringLiteral("lastName"));
}

QString GWContact::individualSalutation() const
{
    const QString prefix = valueForKey(QStringLiteral("prefix")).toString().trimmed();
    const QString first = firstName().trimmed();
    const QString last = lastName().trimmed();
    // A prefix counts only with a last name: "Dr." and "Smith" give "Dear Dr. Smith", while "Dr."
    // with just "Ada" gives "Dear Ada".
    if (!prefix.isEmpty() && !last.isEmpty())
        return QStringLiteral("Dear %1 %2").arg(prefix, last);
    if (!first.isEmpty())
        return QStringLiteral("Dear %1").arg(first);
    if (!last.isEmpty())
        return QStringLiteral("Dear %1").arg(last);
    return {};
}

QString GWContact::firstName() const
{
    return valueForKey(QStringLiteral("firstName")).toString();
}

QString GWContact::lastName() const
{
    return valueForKey(QStringLiteral("lastName")).toString();
}

GWOrganization* GWContact::organization() const
{
    return qobject_cast<GWOrganization*>(objectForKey(QStringLiteral("organization")));
}

QList<GWPhone*> GWContact::phones() const
{
    return cast<GWPhone>(objectsForKey(QStringLiteral("phones")));
}

QList<GWNote*> GWContact::notes() const
{
    return cast<GWNote>(objectsForKey(QStringLiteral("notes")));
}

GWNote* GWContact::createAndAddToNotes()
{
    DLPObject* note = objectContext()->createObjectForEntityNamed(QStringLiteral("Note"));
    // The link is set from the note's side, as a base pointer because a QVariant keeps the exact
    // type it was built with. Nothing is saved here.
    note->setValueForKey(QVariant::fromValue<DLPObject*>(this), QStringLiteral("contact"));
    note->setValueForKey(QDateTime::currentDateTimeUtc(), QStringLiteral("creationDate"));
    return qobject_cast<GWNote*>(note);
}
