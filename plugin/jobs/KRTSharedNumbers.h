#pragma once

#include <QList>
#include <QString>

class GWContact;

// Contacts whose mobile numbers are one and the same number (a couple, a shared office
// phone). By default each number is texted once, merged for the first of them; the others
// are folded into it. A step on the list of recipients, before the job is made.
class KRTSharedNumbers
{
public:
    struct Group
    {
        GWContact* texted = nullptr; // the one the text is merged for
        QList<GWContact*> folded;    // the others with the same number
        QString number;              // as sent when understood, else as stored
    };
    struct Result
    {
        QList<GWContact*> recipients; // each number once, in the given order
        QList<Group> groups;          // one per number shared by several contacts
        int foldedCount() const;      // contacts left out because their number is texted already
    };

    // Groups by the number in E.164 for `region` (as stored when it cannot be understood),
    // with each contact's mobile number by the principal's rule; contacts without one are kept.
    static Result fold(const QList<GWContact*>& contacts, const QString& region);
    // The contacts unchanged (each contact texted), with the groups all the same.
    static Result eachContact(const QList<GWContact*>& contacts, const QString& region);
};
