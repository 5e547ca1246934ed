#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One phone of a contact as it comes in or goes out: the label's name and the number as written.
struct DLContactPhone
{
    QString label;
    QString number;
    bool operator==(const DLContactPhone& other) const = default;
};

// A contact as a file or an address book holds it, before it is stored.
struct DLContactRecord
{
    QString prefix;
    QString firstName;
    QString middleName;
    QString lastName;
    QString suffix;
    QString nickname;
    QString fullName; // FN or a "Name" column; splits into first and last when those are empty
    QString organization;
    QString jobTitle;
    QString email;
    QDate birthday;
    QList<DLContactPhone> phones;
    QString uid;

    // First and last names filled from the full name when the record has neither.
    void completeNames();
    bool isEmpty() const;
    // The name the contact list shows: "First Middle Last", else the organization.
    QString displayName() const;
};

// Why a record was not imported, and where it starts in the file.
struct DLRecordProblem
{
    qint64 line = 0;
    QString reason;
};
