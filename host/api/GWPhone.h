#pragma once

#include "DLPObject.h"

class GWContact;
class GWLabel;

// Entity "Phone": phoneNumber (as the user typed it), label (to-one "Label"),
// contact (to-one "Contact"), position (order within the contact), and the number's reading
// that the store keeps whenever the number is saved: e164 ("+4917112345678"; empty when it is
// not understood, null when not read yet) and e164Region (the region it was read for, "*"
// when the number carries its country code). See DLPhoneNumberReader.
class GWPhone : public DLPObject
{
    Q_OBJECT
public:
    QString phoneNumber() const;
    QString e164() const;
    QString e164Region() const;
    // The kept E.164 when it holds for numbers read for `region`; empty when the number has
    // to be read again (DLPhoneNumberReader::keptFor).
    QString e164ForRegion(const QString& region) const;
    GWLabel* label() const;
    GWContact* contact() const;

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};

// Entity "Label": name, typeCode (0 phone, 1 e-mail, 2 address, 3 web).
class GWLabel : public DLPObject
{
    Q_OBJECT
public:
    QString name() const override;
    int typeCode() const;

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
