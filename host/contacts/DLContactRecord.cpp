/*
 * Fills in, tests and joins the names of a contact record, treating a full name of nothing but
 * spaces as absent.
 */
#include "DLContactRecord.h"

void DLContactRecord::completeNames()
{
    if (!firstName.isEmpty() || !lastName.isEmpty() || fullName.trimmed().isEmpty())
        return;
    const QString name = fullName.simplified();
    // The last space splits, so "Ann Mary Miller" gives first name "Ann Mary" and last name
    // "Miller"; a single word becomes the last name.
    const int space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0) {
        lastName = name;
    } else {
        firstName = name.left(space);
        lastName = name.mid(space + 1);
    }
}

bool DLContactRecord::isEmpty() const
{
    // Suffix, birthday and uid are not looked at: a record holding only those counts as empty.
    return prefix.isEmpty() && firstName.isEmpty() && middleName.isEmpty() && lastName.isEmpty()
        && fullName.trimmed().isEmpty() && organization.isEmpty() && email.isEmpty() && phones.isEmpty()
        && nickname.isEmpty() && jobTitle.isEmpty();
}

QString DLContactRecord::displayName() const
{
    QStringList parts;
    for (const QString& part : {firstName, middleName, lastName})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    if (!parts.isEmpty())
        return parts.join(QLatin1Char(' '));
    if (!fullName.trimmed().isEmpty())
        return fullName.simplified();
    return organization;
}
