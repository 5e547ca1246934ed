/*
 * Sorts contacts by mobile number so that a number shared by several can be texted once. fold()
 * makes one pass in the given order: the first contact with a number becomes a recipient, later
 * ones go into that number's group. eachContact() runs the same pass and then replaces only the
 * recipients, so its groups agree with those of fold().
 */
#include "KRTSharedNumbers.h"

#include "KRTPhoneNumberFormatter.h"
#include "KRWrenlo.h"

#include <GWContact.h>
#include <GWPhone.h>

#include <QHash>

// After eachContact() this still counts the folded contacts, although they are recipients there.
int KRTSharedNumbers::Result::foldedCount() const
{
    int count = 0;
    for (const Group& group : groups)
        count += int(group.folded.size());
    return count;
}

KRTSharedNumbers::Result KRTSharedNumbers::fold(const QList<GWContact*>& contacts, const QString& region)
{
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(contacts);
    Result result;
    // An index stays good when appending moves the groups, which a pointer would not; a number is
    // entered here only with its second contact.
    QHash<QString, qsizetype> groupOfNumber; // number -> index in groups, or -1 while alone
    QHash<QString, GWContact*> firstWithNumber;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        GWPhone* phone = phones.value(i);
        if (!phone) {
            result.recipients << contacts[i];
            continue;
        }
        QString key = phone->e164ForRegion(region);
        if (key.isEmpty()) {
            const KRTPhoneNumber parsed = KRTPhoneNumberFormatter::e164(phone->phoneNumber(), region);
            key = parsed.isValid() ? parsed.number : phone->phoneNumber().trimmed();
        }
        if (key.isEmpty()) {
            result.recipients << contacts[i];
            continue;
        }
        GWContact* first = firstWithNumber.value(key);
        if (!first) {
            firstWithNumber.insert(key, contacts[i]);
            result.recipients << contacts[i];
            continue;
        }
        if (first == contacts[i])
            continue; // the same contact twice in the selection
        auto index = groupOfNumber.constFind(key);
        if (index == groupOfNumber.constEnd()) {
            // With A and B on one number and C on another, the recipients are A and C, and the one
            // group is A with B folded.
            result.groups.append(Group{first, {}, key});
            index = groupOfNumber.insert(key, result.groups.size() - 1);
        }
        result.groups[*index].folded << contacts[i];
    }
    return result;
}

KRTSharedNumbers::Result KRTSharedNumbers::eachContact(const QList<GWContact*>& contacts, const QString& region)
{
    Result result = fold(contacts, region);
    result.recipients = contacts;
    return result;
}
