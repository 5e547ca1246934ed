#pragma once

#include "DLPObject.h"

class GWNote;
class GWOrganization;
class GWPhone;

// Entity "Contact". Attributes: prefix ("Ms", "Dr"), firstName, middleName, lastName,
// suffix, nickname, jobTitle, birthday (QDate), email, extra1 ... extra8 (texts whose names the
// users chose, see DLPOptionsCache). Relationships: organization (to-one), phones and
// notes (to-many, in the contact's order). Computed keys: name, individualSalutation.
class GWContact : public DLPObject
{
    Q_OBJECT
public:
    QString name() const override; // "First Middle Last", falling back to the organization's name
    // The same name from the stored parts.
    static QString nameFromParts(const QString& firstName, const QString& middleName, const QString& lastName,
                                 const QString& organizationName);
    // Splits at the last space: the words before it become firstName, the last one lastName.
    void setName(const QString& name) override;
    // "Dear Ms Miller" from prefix and last name; without either, "Dear Ann" from the first
    // name, then "Dear Miller"; empty when the contact has no names at all.
    QString individualSalutation() const;
    QString firstName() const;
    QString lastName() const;
    GWOrganization* organization() const;
    QList<GWPhone*> phones() const; // in the contact's own order
    QList<GWNote*> notes() const;   // oldest first
    GWNote* createAndAddToNotes();  // inserted, attached to this contact, creationDate now

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
