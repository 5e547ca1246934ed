#pragma once

#include "DLPObject.h"

class GWContact;

// Entity "Organization": name, extra1 ... extra8; contacts (to-many).
class GWOrganization : public DLPObject
{
    Q_OBJECT
protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};

// Entity "User": login, active (bool), contact (to-one, the user's own contact),
// administrator (bool: may change what the database's users are allowed to do).
class GWUser : public DLPObject
{
    Q_OBJECT
public:
    QString name() const override; // the own contact's name, else the login
    QString login() const;
    bool isActive() const;
    bool isAdministrator() const;
    GWContact* contact() const;

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};

// Entity "ConnectorMap": foreignAppName, foreignDatabase, foreignEntityType, foreignID,
// contactID (integer), owner (the object it is attached to, any entity; may be none).
class GWConnectorMap : public DLPObject
{
    Q_OBJECT
protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};

// Entity "Timeblock": subject (its name). Groups, opportunities, projects, tasks: name.
class GWTimeblock : public DLPObject
{
    Q_OBJECT protected : using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
class GWGroup : public DLPObject
{
    Q_OBJECT protected : using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
class GWOpportunity : public DLPObject
{
    Q_OBJECT protected : using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
class GWProject : public DLPObject
{
    Q_OBJECT protected : using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
class GWTask : public DLPObject
{
    Q_OBJECT protected : using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
