#pragma once

#include "DLPObject.h"

class GWContact;
class GWLabel;

// Entity "Phone": phoneNumber (as the user typed it), label (to-one "Label"),
// contact (to-one "Contact"), position (order within the contact).
class GWPhone : public DLPObject
{
    Q_OBJECT
public:
    QString phoneNumber() const;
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
