/*
 * Describes the store's entities and writes the SQL that creates and upgrades their tables, on
 * SQLite and PostgreSQL. The constructor registers the entities one by one, deriving table names,
 * key look-ups and select lists, and links relationships to their targets once the hash is
 * complete. migrationStatements() makes the first step's tables from those descriptions; the later
 * steps are written out by hand, so a column added later needs both a description with
 * sinceVersion and an ALTER TABLE in its step. Two SQL expressions, for the sort name and for
 * phone digits, have C++ twins that must give the same text.
 */
#include "DLStoreSchema.h"

// A linear search, which suits the two relationships an entity has here at most. The pointer leads
// into this entity's own vector and holds while that vector is unchanged.
const DLStoreToMany* DLStoreEntity::toManyForKey(const QString& key) const
{
    for (const DLStoreToMany& rel : toMany)
        if (rel.key == key)
            return &rel;
    return nullptr;
}

namespace {

using T = DLStoreColumn::Type;

// Leaves target empty, which makes isToOne() answer false, and sinceVersion at 1, so a column that
// a later step adds has to be marked afterwards.
DLStoreColumn attr(const QString& key, T type = T::Text)
{
    return {key, DLStoreSchema::columnNameForKey(key), type, {}, false, nullptr};
}

// The column holds the target's id, hence the suffix and the integer type: key "organization"
// gives organization_id. targetEntity stays null until the constructor's last pass.
DLStoreColumn toOne(const QString& key, const QString& target, bool cascade = false)
{
    return {key, DLStoreSchema::columnNameForKey(key) + QStringLiteral("_id"), T::Integer, target, cascade, nullptr};
}

// Gives extra1 to extra8, with key and column alike. Raising the bound would take a migration step
// too, since existing tables got these columns in step 1.
QVector<DLStoreColumn> extras()
{
    QVector<DLStoreColumn> list;
    for (int i = 1; i <= 8; ++i)
        list << attr(QStringLiteral("extra%1").arg(i));
    return list;
}

// PostgreSQL's INTEGER has 32 bits while SQLite's holds up to 64, so ids and foreign keys need
// BIGINT there.
QString sqlType(T type, bool postgres)
{
    switch (type) {
    case T::Integer:
    case T::Bool:
        return postgres ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case T::Real:
        return postgres ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    // Text, Date and DateTime come here, and so would a type added to the enum without a case of
    // its own.
    default:
        return QStringLiteral("TEXT");
    }
}

} // namespace

// An underscore goes in just where an upper-case letter follows a lower-case one, so a run of
// capitals stays together: "firstName" gives first_name and "foreignID" gives foreign_id. Tables
// and columns get their names from this, so a change here would no longer match databases already
// made.
QString DLStoreSchema::columnNameForKey(const QString& key)
{
    QString out;
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c.isUpper() && i > 0 && key.at(i - 1).isLower())
            out += QLatin1Char('_');
        out += c.toLower();
    }
    return out;
}

// The brace lists fill DLStoreEntity by position: name, table, class, name key, then the
// containers. The table is left empty for add() to derive; an empty name key (Contact, User) means
// that no single attribute names the object. Step 1 creates the tables in the order of the add()
// calls, apart from Contact, so an entity has to come after those it refers to.
DLStoreSchema::DLStoreSchema()
{
    // The entity must have its columns before it gets here: columnIndex and selectList are made
    // from them once, and a column appended afterwards would be in neither. Column i stands at
    // position i + 1 of the select list, because the id comes first.
    auto add = [this](DLStoreEntity e) {
        e.table = QStringLiteral("dl_") + columnNameForKey(e.name);
        QStringList select{QStringLiteral("t0.id")};
        for (int i = 0; i < e.columns.size(); ++i) {
            e.columnIndex.insert(e.columns[i].key, i);
            select << QStringLiteral("t0.") + e.columns[i].column;
        }
        e.selectList = select.join(QStringLiteral(", "));
        m_order << e.name;
        m_entities.insert(e.name, e);
    };

    DLStoreEntity contact{QStringLiteral("Contact"), {}, QStringLiteral("GWContact"), {}, {}, {}, {}, {}};
    contact.columns = {attr(QStringLiteral("prefix")),     attr(QStringLiteral("firstName")),
                       attr(QStringLiteral("middleName")), attr(QStringLiteral("lastName")),
                       attr(QStringLiteral("suffix")),     attr(QStringLiteral("nickname")),
                       attr(QStringLiteral("jobTitle")),   attr(QStringLiteral("birthday"), T::Date)};
    contact.columns += extras();
    contact.columns << toOne(QStringLiteral("organization"), QStringLiteral("Organization"));
    // Marked with the step that adds it, so step 1 leaves it out and the ALTER TABLE of step 10
    // brings it.
    DLStoreColumn email = attr(QStringLiteral("email"));
    email.sinceVersion = 10;
    contact.columns << email;
    // The inverse key must be a to-one of the target that leads back here. The id at the end of
    // the order settles ties, so equal positions or dates load in the same order each time.
    contact.toMany = {
        {QStringLiteral("phones"), QStringLiteral("Phone"), QStringLiteral("contact"), QStringLiteral("position, id")},
        {QStringLiteral("notes"), QStringLiteral("Note"), QStringLiteral("contact"),
         QStringLiteral("creation_date, id")}};
    add(contact);

    DLStoreEntity org{
        QStringLiteral("Organization"), {}, QStringLiteral("GWOrganization"), QStringLiteral("name"), {}, {}, {}, {}};
    org.columns = {attr(QStringLiteral("name"))};
    org.columns += extras();
    org.toMany = {{QStringLiteral("contacts"), QStringLiteral("Contact"), QStringLiteral("organization"),
                   QStringLiteral("last_name, first_name, id")}};
    add(org);

    DLStoreEntity label{QStringLiteral("Label"), {}, QStringLiteral("GWLabel"), QStringLiteral("name"), {}, {}, {}, {}};
    label.columns = {attr(QStringLiteral("name")), attr(QStringLiteral("typeCode"), T::Integer)};
    add(label);

    DLStoreEntity phone{
        QStringLiteral("Phone"), {}, QStringLiteral("GWPhone"), QStringLiteral("phoneNumber"), {}, {}, {}, {}};
    // Deleting a contact takes its phones along (cascade), while deleting a label leaves the phone
    // with a null label_id.
    phone.columns = {attr(QStringLiteral("phoneNumber")), attr(QStringLiteral("position"), T::Integer),
                     toOne(QStringLiteral("label"), QStringLiteral("Label")),
                     toOne(QStringLiteral("contact"), QStringLiteral("Contact"), true)};
    // The number in E.164 as the store read it when it was saved, and the region it was read
    // for (DLPhoneForms); the store sets both whenever the number is saved.
    DLStoreColumn e164 = attr(QStringLiteral("e164"));
    DLStoreColumn e164Region = attr(QStringLiteral("e164Region"));
    // Set by hand: a digit does not count as lower case, so columnNameForKey() would give
    // e164region, but step 14 creates e164_region.
    e164Region.column = QStringLiteral("e164_region");
    e164.sinceVersion = e164Region.sinceVersion = 14;
    phone.columns << e164 << e164Region;
    add(phone);

    DLStoreEntity category{
        QStringLiteral("Category"), {}, QStringLiteral("GWCategory"), QStringLiteral("name"), {}, {}, {}, {}};
    category.columns = {attr(QStringLiteral("name"))};
    for (const char* kind : {"forContact", "forGroup", "forNote", "forOpportunity", "forOrganization", "forProject",
                             "forTask", "forTimeblock"})
        category.columns << attr(QString::fromLatin1(kind), T::Bool);
    add(category);

    DLStoreEntity note{QStringLiteral("Note"), {}, QStringLiteral("GWNote"), QStringLiteral("title"), {}, {}, {}, {}};
    note.columns = {attr(QStringLiteral("title")), attr(QStringLiteral("plainTextRepresentation")),
                    attr(QStringLiteral("creationDate"), T::DateTime),
                    toOne(QStringLiteral("category"), QStringLiteral("Category")),
                    toOne(QStringLiteral("contact"), QStringLiteral("Contact"), true)};
    add(note);

    DLStoreEntity user{QStringLiteral("User"), {}, QStringLiteral("GWUser"), {}, {}, {}, {}, {}};
    // Step 5 adds this column with default 0 and then sets it for the user with the lowest id. In
    // an empty table MIN(id) is null, so no row changes.
    DLStoreColumn administrator = attr(QStringLiteral("administrator"), T::Bool);
    administrator.sinceVersion = 5;
    user.columns = {attr(QStringLiteral("login")), attr(QStringLiteral("active"), T::Bool),
                    toOne(QStringLiteral("contact"), QStringLiteral("Contact")), administrator};
    add(user);

    // The owner of a connector map may be of any entity, so it is two plain columns.
    DLStoreEntity map{QStringLiteral("ConnectorMap"),
                      {},
                      QStringLiteral("GWConnectorMap"),
                      QStringLiteral("foreignID"),
                      {},
                      {},
                      {},
                      {}};
    // As plain attributes, the owner's columns carry no foreign key, so the database neither
    // clears nor removes a map when its owner's row is deleted.
    map.columns = {attr(QStringLiteral("foreignAppName")),        attr(QStringLiteral("foreignDatabase")),
                   attr(QStringLiteral("foreignEntityType")),     attr(QStringLiteral("foreignID")),
                   attr(QStringLiteral("contactID"), T::Integer), attr(QStringLiteral("ownerEntityName")),
                   attr(QStringLiteral("ownerID"), T::Integer)};
    add(map);

    DLStoreEntity timeblock{
        QStringLiteral("Timeblock"), {}, QStringLiteral("GWTimeblock"), QStringLiteral("subject"), {}, {}, {}, {}};
    timeblock.columns = {attr(QStringLiteral("subject")), attr(QStringLiteral("startDate"), T::DateTime),
                         attr(QStringLiteral("endDate"), T::DateTime)};
    add(timeblock);

    for (const char* name : {"Group", "Opportunity", "Project", "Task"}) {
        DLStoreEntity e{QString::fromLatin1(name),
                        {},
                        QStringLiteral("GW") + QString::fromLatin1(name),
                        QStringLiteral("name"),
                        {},
                        {},
                        {},
                        {}};
        e.columns = {attr(QStringLiteral("name"))};
        add(e);
    }
    // Filled in last: the table does not move once every entity is in it.
    for (DLStoreEntity& e : m_entities) {
        // A target has to be the name of an entity added above: operator[] on a QHash inserts an
        // empty entry for an unknown name, and an insertion during this loop could move the
        // entities the pointers lead to.
        for (DLStoreColumn& c : e.columns)
            if (c.isToOne())
                c.targetEntity = &m_entities[c.target];
        for (DLStoreToMany& rel : e.toMany) {
            rel.targetEntity = &m_entities[rel.target];
            // Stays at -1 when the target has no such key; enumerateValuesForEntityNamed() tests
            // for that before it uses the index.
            rel.inverseColumn = rel.targetEntity->indexOfKey(rel.inverseKey);
            // Splits at a comma with one space, so orderBy has to be written that way: "position,
            // id" becomes "t0.position, t0.id".
            for (const QString& part : rel.orderBy.split(QStringLiteral(", ")))
                rel.loadOrder
                    += (rel.loadOrder.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("t0.") + part;
        }
    }
}

// Built on first use, with other threads waiting until it is done. It is const from then on, so
// pointers to its entities and relationships hold until the program ends.
const DLStoreSchema& DLStoreSchema::shared()
{
    static const DLStoreSchema schema;
    return schema;
}

const DLStoreEntity* DLStoreSchema::entity(const QString& name) const
{
    auto it = m_entities.constFind(name);
    return it == m_entities.constEnd() ? nullptr : &it.value();
}

// The order of the add() calls, Contact first; the hash alone would give the names in no fixed
// order.
QStringList DLStoreSchema::entityNames() const
{
    return m_order;
}

// Returns one step's statements, to be run in list order, since later ones build on earlier ones,
// such as an UPDATE on the column just added. A step that databases have been through is fixed:
// changing it would reach new databases alone, so a change of schema takes a new number. The list
// is empty for 4, 7 and 11 and for a version without a branch.
QStringList DLStoreSchema::migrationStatements(int version, bool postgres) const
{
    QStringList out;
    const QString idType = postgres ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                    : QStringLiteral("INTEGER PRIMARY KEY");
    const QString intType = sqlType(T::Integer, postgres);
    if (version == 1) {
        // Referenced tables first: PostgreSQL checks the references as it creates them.
        QStringList order = m_order;
        // Contact is registered first but refers to Organization, and Phone refers to Contact.
        // Moved to just before Phone, it gives Organization, Label, Contact, Phone and so on.
        order.removeOne(QStringLiteral("Contact"));
        order.insert(order.indexOf(QStringLiteral("Phone")), QStringLiteral("Contact"));
        for (const QString& name : order) {
            const DLStoreEntity& e = m_entities[name];
            // These two are not among an entity's columns, so they are written here. trashed marks
            // a row as deleted without removing it, and readers have to ask for trashed = 0
            // themselves.
            QStringList cols{QStringLiteral("id ") + idType,
                             QStringLiteral("trashed ") + intType + QStringLiteral(" NOT NULL DEFAULT 0")};
            for (const DLStoreColumn& c : e.columns) {
                // Created here as well, such a column would make the later ALTER TABLE fail on a
                // new database.
                if (c.sinceVersion > 1)
                    continue;
                QString def = c.column + QLatin1Char(' ') + sqlType(c.type, postgres);
                // These rules act on a real DELETE, not on a row marked as trashed. SQLite follows
                // them just where foreign keys are switched on for the connection.
                if (c.isToOne()) {
                    def += QStringLiteral(" REFERENCES ") + m_entities[c.target].table
                        + (c.cascade ? QStringLiteral("(id) ON DELETE CASCADE")
                                     : QStringLiteral("(id) ON DELETE SET NULL"));
                }
                // Matched by name, because DLStoreColumn has no field for constraints. A trashed
                // user still holds its login, so nobody else can take it.
                if (e.name == QLatin1String("User") && c.key == QLatin1String("login"))
                    def += QStringLiteral(" NOT NULL UNIQUE");
                cols << def;
            }
            out << QStringLiteral("CREATE TABLE %1 (%2)").arg(e.table, cols.join(QStringLiteral(", ")));
        }
        // This table and the next are not in m_entities, so entity() answers nullptr for them. The
        // double primary key lets one key have a value per owner.
        out << QStringLiteral(
                   "CREATE TABLE dl_defaults (key TEXT NOT NULL, owner %1 NOT NULL, value_type TEXT NOT NULL, "
                   "value TEXT, PRIMARY KEY (key, owner))")
                   .arg(intType);
        out << QStringLiteral("CREATE TABLE dl_extra_field_name (entity TEXT NOT NULL, field TEXT NOT NULL, "
                              "name TEXT NOT NULL, PRIMARY KEY (entity, field))");
    } else if (version == 2) {
        // The relationship loads of a contact list go through these.
        out << QStringLiteral("CREATE INDEX dl_phone_contact ON dl_phone (contact_id)")
            << QStringLiteral("CREATE INDEX dl_note_contact ON dl_note (contact_id)")
            << QStringLiteral("CREATE INDEX dl_connector_map_owner ON dl_connector_map (owner_entity_name, owner_id)");
    } else if (version == 3) {
        // In the relationship's own order, so loading a contact list's phones needs no sort.
        out << QStringLiteral("DROP INDEX dl_phone_contact") << QStringLiteral("DROP INDEX dl_note_contact")
            << QStringLiteral("CREATE INDEX dl_phone_contact ON dl_phone (contact_id, position, id)")
            << QStringLiteral("CREATE INDEX dl_note_contact ON dl_note (contact_id, creation_date, id)");
    } else if (version == 4 || version == 7 || version == 11) {
        // The text-message plug-in's tables (send journal, opt-outs, received messages), which
        // its own schema steps make now. The numbers stay, so no later step moves.
    } else if (version == 5) {
        // Administrators; in a database that had none, its first user becomes one.
        out << QStringLiteral("ALTER TABLE dl_user ADD COLUMN administrator %1 NOT NULL DEFAULT 0").arg(intType)
            << QStringLiteral("UPDATE dl_user SET administrator = 1 WHERE id = (SELECT MIN(id) FROM dl_user)");
    } else if (version == 6) {
        // The contact list's order kept in the row, so the database pages through an index instead
        // of the host sorting every contact. Triggers keep it, whoever writes the names.
        // Compared by code point on both databases, as SQLite does, so they list contacts alike.
        out << (postgres ? QStringLiteral("ALTER TABLE dl_contact ADD COLUMN sort_name TEXT COLLATE \"C\"")
                         : QStringLiteral("ALTER TABLE dl_contact ADD COLUMN sort_name TEXT"))
            << QStringLiteral("UPDATE dl_contact SET sort_name = %1")
                   .arg(contactSortNameExpression(QStringLiteral("dl_contact")));
        // On PostgreSQL the contact trigger runs before the write and sets the field in NEW
        // itself, so no second UPDATE is needed. An INSERT that brings a sort_name keeps it; an
        // UPDATE that names one of the listed columns gets it computed anew.
        if (postgres) {
            // Setting organization_id to itself changes no value, but an UPDATE OF trigger fires
            // when the column is named in SET, so renaming an organization recomputes its
            // contacts. The organization's trigger runs after the change, because the expression
            // looks the name up in the table and must find the new one.
            out << QStringLiteral("CREATE FUNCTION dl_contact_sort_name() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "IF TG_OP = 'UPDATE' OR NEW.sort_name IS NULL THEN NEW.sort_name := %1; END IF; "
                                  "RETURN NEW; END $$")
                       .arg(contactSortNameExpression(QStringLiteral("NEW")))
                << QStringLiteral(
                       "CREATE TRIGGER dl_contact_sort BEFORE INSERT OR UPDATE OF first_name, middle_name, last_name, "
                       "organization_id ON dl_contact FOR EACH ROW EXECUTE PROCEDURE dl_contact_sort_name()")
                << QStringLiteral(
                       "CREATE FUNCTION dl_organization_sort_name() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "UPDATE dl_contact SET organization_id = organization_id WHERE organization_id = NEW.id; "
                       "RETURN NEW; END $$")
                << QStringLiteral("CREATE TRIGGER dl_organization_sort AFTER UPDATE OF name ON dl_organization "
                                  "FOR EACH ROW EXECUTE PROCEDURE dl_organization_sort_name()");
        } else {
            // SQLite can't assign to NEW, so its triggers update the row once it is written; END
            // closes the trigger this text is appended to. The UPDATE sets sort_name alone, which
            // the update trigger does not watch, so it does not set itself off.
            const QString update = QStringLiteral("UPDATE dl_contact SET sort_name = %1 WHERE id = NEW.id; END")
                                       .arg(contactSortNameExpression(QStringLiteral("dl_contact")));
            out << QStringLiteral("CREATE TRIGGER dl_contact_sort_insert AFTER INSERT ON dl_contact "
                                  "WHEN NEW.sort_name IS NULL BEGIN ")
                    + update
                << QStringLiteral(
                       "CREATE TRIGGER dl_contact_sort_update AFTER UPDATE OF first_name, middle_name, last_name, "
                       "organization_id ON dl_contact BEGIN ")
                    + update
                << QStringLiteral(
                       "CREATE TRIGGER dl_organization_sort AFTER UPDATE OF name ON dl_organization BEGIN "
                       "UPDATE dl_contact SET organization_id = organization_id WHERE organization_id = NEW.id; END");
        }
        // Step 8 drops this index by name, so without this statement that DROP would fail on a new
        // database.
        out << QStringLiteral("CREATE INDEX dl_contact_sort ON dl_contact (trashed, sort_name, id)");
    } else if (version == 8) {
        // Without the trash flag in front: led by it, the planners read the whole list through
        // this index to find a few contacts by key.
        out << QStringLiteral("DROP INDEX dl_contact_sort") << contactSortIndexStatement();
    } else if (version == 9) {
        // The prefix searches of the quick search (BEGINSWITH[c] and [d]) and the way from an
        // organization to its contacts.
        out << QStringLiteral(
            "CREATE INDEX IF NOT EXISTS dl_contact_first_name_lower ON dl_contact (LOWER(first_name))")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS dl_contact_last_name_lower ON dl_contact (LOWER(last_name))")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS dl_contact_organization ON dl_contact (organization_id)")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS dl_organization_name_lower ON dl_organization (LOWER(name))")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS dl_phone_number_digits ON dl_phone (%1)")
                   .arg(digitsExpression(QStringLiteral("phone_number")));
    } else if (version == 10) {
        // A contact's e-mail address, and the imports of contacts, kept so that one can be undone
        // as a whole: each contact it added or changed, with the values it had before.
        out << QStringLiteral("ALTER TABLE dl_contact ADD COLUMN email TEXT")
            << QStringLiteral("CREATE TABLE dl_import (id %1, created_at TEXT NOT NULL, created_by TEXT, "
                              "source TEXT, format TEXT, added %2 NOT NULL DEFAULT 0, updated %2 NOT NULL DEFAULT 0, "
                              "skipped %2 NOT NULL DEFAULT 0, rejected %2 NOT NULL DEFAULT 0, undone_at TEXT)")
                   .arg(idType, intType)
            << QStringLiteral("CREATE TABLE dl_import_item (import_id %1 NOT NULL REFERENCES dl_import(id) ON DELETE "
                              "CASCADE, contact_id %1 NOT NULL, action TEXT NOT NULL, previous TEXT)")
                   .arg(intType)
            << QStringLiteral("CREATE INDEX dl_import_item_import ON dl_import_item (import_id)");
    } else if (version == 12) {
        // CardDAV address books read into the database, and which contact each card became.
        out << QStringLiteral(
                   "CREATE TABLE dl_carddav_book (id %1, account_url TEXT NOT NULL, user_name TEXT NOT NULL, "
                   "url TEXT NOT NULL UNIQUE, display_name TEXT, sync_token TEXT, last_sync_at TEXT, "
                   "last_error TEXT)")
                   .arg(idType)
            << QStringLiteral(
                   "CREATE TABLE dl_carddav_card (book_id %1 NOT NULL REFERENCES dl_carddav_book(id) ON DELETE "
                   "CASCADE, href TEXT NOT NULL, etag TEXT, contact_id %1 NOT NULL, PRIMARY KEY (book_id, href))")
                   .arg(intType)
            << QStringLiteral("CREATE INDEX dl_carddav_card_contact ON dl_carddav_card (contact_id)");
    } else if (version == 13) {
        // Room for an import's keys on PostgreSQL. Imports keep them in memory there (a table
        // filled within the import's transaction has no statistics, and its look-ups scan it), so
        // it stays empty; SQLite imports use a temporary table of their connection.
        out << QStringLiteral("CREATE TABLE dl_import_key (import_id %1 NOT NULL, key TEXT NOT NULL, contact_id %1 NOT "
                              "NULL, PRIMARY KEY (import_id, key))")
                   .arg(intType);
    } else if (version == 14) {
        // Each phone's number read in E.164 (filled for the rows already there by the step's
        // code, DLPhoneForms). A number changed by a statement that leaves the reading as it was
        // loses the reading, so nobody is sent to the number it had before.
        out << QStringLiteral("ALTER TABLE dl_phone ADD COLUMN e164 TEXT")
            << QStringLiteral("ALTER TABLE dl_phone ADD COLUMN e164_region TEXT");
        // Both triggers compare null like a value, with IS DISTINCT FROM on PostgreSQL and IS NOT
        // on SQLite. With <>, a number changed to null would compare as null instead of true, and
        // the old reading would stay.
        if (postgres) {
            out << QStringLiteral(
                "CREATE FUNCTION dl_phone_e164_reset() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.phone_number IS DISTINCT FROM OLD.phone_number AND NEW.e164 IS NOT DISTINCT FROM OLD.e164 "
                "AND NEW.e164_region IS NOT DISTINCT FROM OLD.e164_region THEN NEW.e164 := NULL; "
                "NEW.e164_region := NULL; END IF; RETURN NEW; END $$")
                << QStringLiteral("CREATE TRIGGER dl_phone_e164 BEFORE UPDATE OF phone_number ON dl_phone "
                                  "FOR EACH ROW EXECUTE PROCEDURE dl_phone_e164_reset()");
        } else {
            // The inner UPDATE does not name phone_number, so it does not set this trigger off
            // again.
            out << QStringLiteral(
                "CREATE TRIGGER dl_phone_e164 AFTER UPDATE OF phone_number ON dl_phone WHEN NEW.phone_number IS NOT "
                "OLD.phone_number AND NEW.e164 IS OLD.e164 AND NEW.e164_region IS OLD.e164_region BEGIN "
                "UPDATE dl_phone SET e164 = NULL, e164_region = NULL WHERE id = NEW.id; END");
        }
    }
    return out;
}

// row goes into the SQL unquoted, so it has to be a plain name. First name "Ann" and last name
// "Lee" give "lee ann lee"; a contact with nothing but the organization "Acme" gives "acme acme".
QString DLStoreSchema::contactSortNameExpression(const QString& row)
{
    // GWContact::name() in SQL: the trimmed first, middle and last names, else the organization's.
    const QString r = row + QLatin1Char('.');
    // A blank part becomes null through NULLIF, stays null with the space appended and ends as ''
    // through COALESCE, so it leaves no double space. RTRIM takes the space off "Ann " when there
    // is no last name.
    const QString person
        = QStringLiteral("RTRIM(COALESCE(NULLIF(TRIM(%1first_name), '') || ' ', '') || "
                         "COALESCE(NULLIF(TRIM(%1middle_name), '') || ' ', '') || COALESCE(TRIM(%1last_name), ''))")
              .arg(r);
    // Turns to the organization when the person's name is empty. The '' at the end matters because
    // a null in || would make the whole sort name null.
    const QString name
        = QStringLiteral(
              "COALESCE(NULLIF(%1, ''), (SELECT o.name FROM dl_organization o WHERE o.id = %2organization_id), '')")
              .arg(person, r);
    return QStringLiteral(
               "LOWER(CASE WHEN %1last_name IS NULL OR %1last_name = '' THEN %2 ELSE %1last_name END || ' ' || %2)")
        .arg(r, name);
}

// A partial index serves a query just when its WHERE implies trashed = 0, so statements that page
// the list must say so, as enumerateContactIdsInListOrder() does.
QString DLStoreSchema::contactSortIndexStatement()
{
    // Only the rows the list shows; the trash flag last, so paging reads the index alone.
    return QStringLiteral("CREATE INDEX dl_contact_sort ON dl_contact (sort_name, id, trashed) WHERE trashed = 0");
}

// Must match contactSortNameExpression() for the same contact, because the triggers keep a
// sort_name that comes with an INSERT. "Lee" and "Ann Lee" give "lee ann lee"; an empty last name
// and "Acme" give "acme acme".
QString DLStoreSchema::contactSortName(const QString& lastName, const QString& name)
{
    return ((lastName.isEmpty() ? name : lastName) + QLatin1Char(' ') + name).toLower();
}

// Wraps ref in one REPLACE per mark, the first innermost: REPLACE(REPLACE(ref, ' ', ''), '-', '')
// and so on. Step 9 indexes the result, and a database uses such an index just for the same
// expression, so changing the marks or their order takes a new step that rebuilds it.
QString DLStoreSchema::digitsExpression(const QString& ref)
{
    QString expression = ref;
    for (const char* mark : {" ", "-", "(", ")", ".", "/", "+"})
        expression = QStringLiteral("REPLACE(%1, '%2', '')").arg(expression, QLatin1String(mark));
    return expression;
}

// Takes out the same seven marks and nothing else, so letters stay: "(0)12-34 x7" gives "01234x7".
QString DLStoreSchema::digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!QStringLiteral(" -()./+").contains(c))
            out += c;
    return out;
}
