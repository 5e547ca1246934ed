#pragma once

#include <QDateTime>

#include "DLPObject.h"

class GWCategory;
class GWContact;

// Entity "Note": title, plainTextRepresentation, category (to-one "Category"),
// contact (to-one "Contact"), creationDate.
class GWNote : public DLPObject
{
    Q_OBJECT
public:
    QString name() const override; // the title
    QString title() const;
    void setTitle(const QString& title);
    QString plainTextRepresentation() const;
    void setPlainTextRepresentation(const QString& text);
    GWCategory* category() const;
    void setCategory(GWCategory* category);
    GWContact* contact() const;
    QDateTime creationDate() const;

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};

// Entity "Category": name and one flag per kind of object it may be given to.
class GWCategory : public DLPObject
{
    Q_OBJECT
public:
    void setForContact(bool);
    void setForGroup(bool);
    void setForNote(bool);
    void setForOpportunity(bool);
    void setForOrganization(bool);
    void setForProject(bool);
    void setForTask(bool);
    void setForTimeblock(bool);
    bool forNote() const;

protected:
    using DLPObject::DLPObject;
    friend class DLPObjectContext;
};
