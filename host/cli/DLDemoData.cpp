/*
 * Builds a small, fixed set of demo objects in a context and saves them together. Labels and
 * organizations are made first, because the contacts, phones and users that follow point to them;
 * notes come last among these and hang on contacts already made. Variety comes from remainders of
 * the loop counter, not from chance, so a given contact has the same fields and phones in each
 * run. The lists `labels`, `orgs` and `contacts` carry the objects from one step to the next,
 * partly by fixed index, so their order matters.
 */
#include "DLDemoData.h"

#include <cstring>

#include <QDateTime>
#include <QStringList>

#include "DLPObjectContext.h"
#include "DLPOptionsCache.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"

namespace {

// Makes one object and sets its values by key. A QVariantMap is sorted, so the values are set in
// alphabetical order of their keys, not in the order the caller wrote them.
DLPObject* make(DLPObjectContext& context, const char* entity, const QVariantMap& values)
{
    DLPObject* object = context.createObjectForEntityNamed(QString::fromLatin1(entity));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        object->setValueForKey(it.value(), it.key());
    return object;
}

// Wraps the pointer as a DLPObject* even when a GWContact* is passed, so that relationship values
// have one and the same variant type.
QVariant ref(DLPObject* object)
{
    return QVariant::fromValue<DLPObject*>(object);
}

} // namespace

void DLInsertDemoData(DLPObjectContext& context)
{
    QHash<QString, DLPObject*> labels;
    const QList<QPair<const char*, int>> labelList{{"mobile", 0},   {"iPhone", 0}, {"home", 0},     {"work", 0},
                                                   {"Mobile 2", 0}, {"main", 0},   {"work fax", 0}, {"work", 1},
                                                   {"home", 1},     {"work", 2},   {"homepage", 3}};
    for (const auto& [name, type] : labelList) {
        DLPObject* label
            = make(context, "Label",
                   {{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("typeCode"), type}});
        // "work" and "home" occur under several type codes, and insert() replaces an earlier
        // entry. Without this test "work" would end as the label of type 2, and the phones below
        // would point to it.
        if (type == 0)
            labels.insert(QString::fromLatin1(name), label);
    }

    QList<DLPObject*> orgs;
    for (const char* name :
         {"Miller & Sons", "Northwind Traders", "Blue Harbor Clinic", "Kestrel Software", "Harlow Bakery"}) {
        orgs << make(context, "Organization",
                     {{QStringLiteral("name"), QString::fromLatin1(name)},
                      {QStringLiteral("extra1"), QStringLiteral("Key account")}});
    }

    for (const char* name : {"Customer", "Supplier", "Prospect", "Follow-up"}) {
        auto* category = qobject_cast<GWCategory*>(
            make(context, "Category", {{QStringLiteral("name"), QString::fromLatin1(name)}}));
        category->setForContact(true);
        // QByteArray compares the text; comparing the two char pointers directly would compare
        // addresses.
        category->setForNote(QByteArray(name) == "Follow-up");
    }

    const QStringList firstNames{QStringLiteral("Ann"),   QStringLiteral("Ben"),  QStringLiteral("Clara"),
                                 QStringLiteral("David"), QStringLiteral("Emma"), QStringLiteral("Felix"),
                                 QStringLiteral("Greta"), QStringLiteral("Hugo"), QStringLiteral("Iris"),
                                 QStringLiteral("Jonas")};
    const QStringList lastNames{QStringLiteral("Miller"), QStringLiteral("Meyer"), QStringLiteral("Novak"),
                                QStringLiteral("Olsen"), QStringLiteral("Park")};
    const QStringList prefixes{QStringLiteral("Ms"), QStringLiteral("Mr"), QStringLiteral("Ms"), QStringLiteral("Mr"),
                               QStringLiteral("Dr")};
    const QStringList places{QStringLiteral("Lisbon"), QStringLiteral("Oslo"), QStringLiteral("Kyoto"),
                             QStringLiteral("Quito")};
    const QStringList mobileLike{QStringLiteral("mobile"), QStringLiteral("iPhone"), QStringLiteral("Mobile 2")};

    QList<GWContact*> contacts;
    for (int i = 0; i < 48; ++i) {
        const QString& first = firstNames[i % firstNames.size()];
        // The last name changes after each round of ten first names. i = 47 gives first name 7 and
        // last name 4, "Hugo Park"; ten times five names cover the 48 contacts without a repeat.
        const QString& last = lastNames[(i / firstNames.size()) % lastNames.size()];
        QVariantMap values{{QStringLiteral("firstName"), first}, {QStringLiteral("lastName"), last}};
        if (i % 3 != 2)
            values.insert(QStringLiteral("prefix"), prefixes[i % prefixes.size()]);
        if (i % 4 == 0)
            values.insert(QStringLiteral("extra1"), places[(i / 4) % places.size()]);
        if (i % 6 == 1)
            values.insert(QStringLiteral("jobTitle"), QStringLiteral("Buyer"));
        // The test and the index use the same remainder: contacts with remainder 4 get no
        // organization, so the fifth one, Harlow Bakery, is not used by this loop.
        if (i % 5 != 4)
            values.insert(QStringLiteral("organization"), ref(orgs[i % orgs.size()]));
        values.insert(QStringLiteral("birthday"), QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28));
        auto* contact = qobject_cast<GWContact*>(make(context, "Contact", values));
        // Added before the phones are looked at, so contacts without a phone are in the list too
        // and index i stays contact i.
        contacts << contact;

        // Every seventh contact has no phone; some list a home phone before the mobile one.
        if (i % 7 == 6)
            continue;
        QList<QPair<QString, QString>> phones;
        // For i = 3 this gives "+1 555 103 1111" and the landline below "+1 555 703 2159". The
        // middle groups run from 100 to 147 and from 700 to 747, so the two never meet.
        const QString number = QStringLiteral("+1 555 %1 %2")
                                   .arg(100 + i, 3, 10, QLatin1Char('0'))
                                   .arg(1000 + i * 37 % 9000, 4, 10, QLatin1Char('0'));
        const QString landline = QStringLiteral("+1 555 %1 %2")
                                     .arg(700 + i, 3, 10, QLatin1Char('0'))
                                     .arg(2000 + i * 53 % 7000, 4, 10, QLatin1Char('0'));
        if (i % 4 == 1)
            phones << qMakePair(QStringLiteral("home"), landline);
        // A work landline takes the place of the mobile number here, which leaves these contacts
        // without a mobile. i = 33 passes both tests and lists the same landline as home and as
        // work.
        if (i % 5 == 3)
            phones << qMakePair(QStringLiteral("work"), landline);
        else
            phones << qMakePair(mobileLike[i % mobileLike.size()], number);
        if (i % 6 == 0)
            phones << qMakePair(QStringLiteral("work"),
                                QStringLiteral("+1 555 900 %1").arg(i, 4, 10, QLatin1Char('0')));
        int position = 0;
        for (const auto& [labelName, phoneNumber] : phones) {
            make(context, "Phone",
                 {{QStringLiteral("phoneNumber"), phoneNumber},
                  {QStringLiteral("label"), ref(labels.value(labelName))},
                  {QStringLiteral("contact"), ref(contact)},
                  {QStringLiteral("position"), position++}});
        }
    }

    // A few contacts that are only organizations' front desks.
    for (int i = 0; i < 2; ++i) {
        // No first or last name is set, which gives the demo data contacts whose name has to come
        // from their organization.
        auto* desk
            = qobject_cast<GWContact*>(make(context, "Contact", {{QStringLiteral("organization"), ref(orgs[i])}}));
        make(context, "Phone",
             {{QStringLiteral("phoneNumber"), QStringLiteral("+1 555 010 %1").arg(i, 4, 10, QLatin1Char('0'))},
              {QStringLiteral("label"), ref(labels.value(QStringLiteral("main")))},
              {QStringLiteral("contact"), ref(desk)},
              {QStringLiteral("position"), 0}});
        contacts << desk;
    }

    // Users with their own contacts.
    const QList<std::tuple<const char*, const char*, const char*, bool>> users{{"admin", "Alex", "Admin", true},
                                                                               {"sam", "Sam", "Seller", true},
                                                                               {"robin", "Robin", "Reed", true},
                                                                               {"former", "Pat", "Former", false}};
    for (const auto& [login, first, last, active] : users) {
        DLPObject* own = make(context, "Contact",
                              {{QStringLiteral("firstName"), QString::fromLatin1(first)},
                               {QStringLiteral("lastName"), QString::fromLatin1(last)},
                               {QStringLiteral("organization"), ref(orgs[3])}});
        // The last group is the length of the login: sam gives "+1 555 020 0003", and admin and
        // robin both "0005".
        make(context, "Phone",
             {{QStringLiteral("phoneNumber"),
               QStringLiteral("+1 555 020 %1").arg(QString::fromLatin1(login).size(), 4, 10, QLatin1Char('0'))},
              {QStringLiteral("label"), ref(labels.value(QStringLiteral("mobile")))},
              {QStringLiteral("contact"), ref(own)},
              {QStringLiteral("position"), 0}});
        make(context, "User",
             {{QStringLiteral("login"), QString::fromLatin1(login)},
              {QStringLiteral("active"), active},
              {QStringLiteral("contact"), ref(own)},
              {QStringLiteral("administrator"), std::strcmp(login, "admin") == 0}});
    }

    const QDateTime base(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
    for (int i = 0; i < 6; ++i) {
        // Indexes 0 to 25 in steps of five, well inside the 48 contacts of the first loop.
        auto* note = contacts[i * 5]->createAndAddToNotes();
        note->setTitle(QStringLiteral("Call notes %1").arg(i + 1));
        note->setPlainTextRepresentation(QStringLiteral("Talked about the spring order."));
        // Set by hand, counted from a fixed start, so that the note's date does not depend on the
        // day of the run.
        note->setValueForKey(base.addDays(i), QStringLiteral("creationDate"));
    }

    for (const char* subject : {"Quarterly review", "Site visit"})
        make(context, "Timeblock",
             {{QStringLiteral("subject"), QString::fromLatin1(subject)},
              {QStringLiteral("startDate"), base.addDays(10)}});
    make(context, "Group", {{QStringLiteral("name"), QStringLiteral("Newsletter")}});
    make(context, "Opportunity", {{QStringLiteral("name"), QStringLiteral("Spring order")}});
    make(context, "Project", {{QStringLiteral("name"), QStringLiteral("Shop fitting")}});
    make(context, "Task", {{QStringLiteral("name"), QStringLiteral("Send price list")}});

    context.saveChanges();

    DLPOptionsCache* options = context.optionsCache();
    // The names match the values given above: extra1 holds places for contacts and "Key account"
    // for organizations. The second field gets a name, but no contact here has a value for it.
    options->setExtraFieldName(QStringLiteral("Contact"), QStringLiteral("extra1"), QStringLiteral("Birthday place"));
    options->setExtraFieldName(QStringLiteral("Contact"), QStringLiteral("extra2"), QStringLiteral("Shoe size"));
    options->setExtraFieldName(QStringLiteral("Organization"), QStringLiteral("extra1"),
                               QStringLiteral("Account tier"));
}
