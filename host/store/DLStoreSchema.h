#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What the store knows of each entity: its table, its columns (attributes and the
// foreign keys of to-one relationships) and its to-many relationships.
struct DLStoreColumn
{
    enum Type { Text, Integer, Real, Bool, Date, DateTime };
    QString key;    // "firstName", "organization"
    QString column; // "first_name", "organization_id"
    Type type = Text;
    QString target;       // to-one: the target entity; empty for attributes
    bool cascade = false; // to-one: deleting the target removes this row too
    const struct DLStoreEntity* targetEntity = nullptr;
    int sinceVersion = 1; // the schema version that added the column to its table
    bool isToOne() const { return !target.isEmpty(); }
};

struct DLStoreToMany
{
    QString key;        // "phones"
    QString target;     // "Phone"
    QString inverseKey; // "contact" (a to-one of the target)
    QString orderBy;    // SQL order of the target's columns, "position, id"
    const struct DLStoreEntity* targetEntity = nullptr;
    int inverseColumn = -1; // the index of inverseKey in the target's columns
    QString loadOrder{};    // orderBy with the table alias: "t0.position, t0.id"
};

struct DLStoreEntity
{
    QString name;                   // "Contact"
    QString table;                  // "dl_contact"
    QString className;              // "GWContact"
    QString nameKey;                // the key name() reads and setName() writes; empty when computed
    QVector<DLStoreColumn> columns; // without the primary key "id" and the trash flag
    QVector<DLStoreToMany> toMany;
    QHash<QString, int> columnIndex; // key -> index in columns
    QString selectList;              // "t0.id, t0.first_name, ..." in column order

    int indexOfKey(const QString& key) const { return columnIndex.value(key, -1); }
    const DLStoreToMany* toManyForKey(const QString& key) const;
};

class DLStoreSchema
{
public:
    static const DLStoreSchema& shared();

    // The version this host writes; databases of a higher version are refused.
    static constexpr int currentVersion = 14;

    const DLStoreEntity* entity(const QString& name) const; // nullptr when unknown
    QStringList entityNames() const;

    // The migration steps that bring a database of `version - 1` to `version`; none for a step
    // whose tables another owner's steps make now (DLSchemaSteps).
    QStringList migrationStatements(int version, bool postgres) const;
    // Whether the step to `version` also fills the phones' E.164 readings (DLPhoneForms),
    // which takes libphonenumber rather than SQL.
    static bool stepFillsPhoneForms(int version) { return version == 14; }

    static QString columnNameForKey(const QString& key);

    // The contact list's order: dl_contact.sort_name (not a key of the entity), the last name
    // (or the whole name when there is none), a space and the name, in lower case,
    // compared by code point (collation "C" on PostgreSQL), ties by id. The expression computes it for
    // the row named `row` ("NEW", "dl_contact"); contactSortName() is the same in C++.
    static QString contactSortNameExpression(const QString& row);
    static QString contactSortName(const QString& lastName, const QString& name);
    static QString contactSortIndexStatement(); // the index "dl_contact_sort" the list pages through

    // A phone number's digits in SQL, as the quick search's index holds them: the
    // expression of `ref` without spaces, "-", "(", ")", ".", "/" and "+"; digitsOf() is
    // the same in C++ for what the user types.
    static QString digitsExpression(const QString& ref);
    static QString digitsOf(const QString& text);

private:
    DLStoreSchema();
    QHash<QString, DLStoreEntity> m_entities;
    QStringList m_order;
};
