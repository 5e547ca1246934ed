// Values of a few keys for many objects, read from one statement per batch (and one more per
// to-many key), without an object per row.
#include "DLPObjectContext.h"

#include "DLPObjectContextPrivate.h"
#include "DLQualifier.h"
#include "DLStoreRows.h"
#include "DLStoreSchema.h"
#include "GWContact.h"

#include <QHash>

#include <limits>

namespace {

// Says how one requested key is answered. The sources are worked out once, before the statement
// runs, and then applied to each row in the order of the keys.
struct ValueSource
{
    enum Kind { Id, Column, Name, ToOneName, ContactName, ToManyNames, Constant };
    Kind kind = Id;
    // Further values stand at fixed distances from it: ToOneName reads the target's id here and
    // its name one further on; ContactName reads three name parts from here and the organization's
    // name at select + 4, past the organization's id. Id, ToManyNames and Constant leave it at -1.
    int select = -1; // the first selected column it reads
    DLStoreColumn::Type type = DLStoreColumn::Text;
    const DLStoreToMany* toMany = nullptr;
    // An index into the target entity's columns, not into the select list.
    int toManyNameColumn = -1;
    QVariant constant;
};

// The attribute that names objects of `entity`, or -1 when objects name themselves otherwise.
int nameColumn(const DLStoreEntity* entity)
{
    // Contact and User have no name key, so they end here.
    if (!entity || entity->nameKey.isEmpty())
        return -1;
    const int column = entity->indexOfKey(entity->nameKey);
    // A to-one is refused as well, since its column holds an id and not a text.
    return column >= 0 && !entity->columns[column].isToOne() ? column : -1;
}

} // namespace

// Turns the keys into one paged SELECT, plus further statements for to-many keys, and hands batch
// a list of values per object in the order of keys. Returns false when a key has no source here,
// before a row is read or batch is called. Otherwise it returns true, also when batch stopped the
// walk.
bool DLPObjectContext::enumerateValuesForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                                     const QVariantMap& bindings, const QStringList& keys,
                                                     int batchSize,
                                                     const std::function<bool(const QList<QVariantList>&)>& batch)
{
    const DLStoreEntity& e = d->entity(entityName);
    // The id is column 0, needed for paging and for matching to-many rows. select.size(), taken
    // before an append, is therefore the position of the next column.
    QStringList select{QStringLiteral("t0.id")};
    QString joins;
    int aliases = 0;
    // A join of the target named by its attribute; selects its key, then its name, and answers
    // where they are.
    auto joinName = [&](const DLStoreColumn& foreignKey) {
        // Counts on the target having a name column. With the trash test in its ON, the LEFT JOIN
        // keeps a row whose target is absent or trashed and gives nulls for it; in WHERE the test
        // would drop the row. A fresh alias (v1, v2) lets two keys join the same table.
        const DLStoreEntity* target = foreignKey.targetEntity;
        const QString alias = QStringLiteral("v%1").arg(++aliases);
        joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2.id = t0.%3 AND %2.trashed = 0")
                     .arg(target->table, alias, foreignKey.column);
        select << alias + QStringLiteral(".id")
               << alias + QLatin1Char('.') + target->columns[nameColumn(target)].column;
        // Two columns were just appended: a list of t0.id and t0.title grows to four, and the
        // target's id is at 2.
        return int(select.size() - 2);
    };
    QList<ValueSource> sources;
    for (const QString& key : keys) {
        ValueSource source;
        // Columns are looked up first, so an Organization's "name" is read as a plain column; the
        // name branches further down serve entities that have no column of that key.
        const int column = e.indexOfKey(key);
        if (column >= 0) {
            const DLStoreColumn& c = e.columns[column];
            if (c.isToOne()) {
                // A phone's "contact" ends here, since a contact's name is put together from
                // several columns.
                if (nameColumn(c.targetEntity) < 0)
                    return false;
                source.kind = ValueSource::ToOneName;
                source.select = joinName(c);
            } else {
                source.kind = ValueSource::Column;
                source.select = int(select.size());
                source.type = c.type;
                select << QStringLiteral("t0.") + c.column;
            }
        } else if (const DLStoreToMany* rel = e.toManyForKey(key)) {
            source.kind = ValueSource::ToManyNames;
            source.toMany = rel;
            source.toManyNameColumn = nameColumn(rel->targetEntity);
            // A contact's "phones" and "notes" pass, by number and by title, while an
            // organization's "contacts" are refused because Contact has no name column.
            if (source.toManyNameColumn < 0 || rel->inverseColumn < 0)
                return false;
        } else if (key == QLatin1String("id") || key == QLatin1String("primaryKeyValue")) {
            source.kind = ValueSource::Id;
        } else if (key == QLatin1String("entityName")) {
            source.kind = ValueSource::Constant;
            source.constant = e.name;
        } else if (key == QLatin1String("name") && nameColumn(&e) >= 0) {
            // For a Phone this reads phone_number, for a Note its title.
            source.kind = ValueSource::Name;
            source.select = int(select.size());
            select << QStringLiteral("t0.") + e.columns[nameColumn(&e)].column;
        } else if (key == QLatin1String("name") && e.className == QLatin1String("GWContact")) {
            // First, middle and last name, then the organization's name.
            source.kind = ValueSource::ContactName;
            // If the parts start at 1, they take 1 to 3, and the join adds the organization's id
            // at 4 and its name at 5.
            source.select = int(select.size());
            for (const char* part : {"firstName", "middleName", "lastName"})
                select << QStringLiteral("t0.") + e.columns[e.indexOfKey(QLatin1String(part))].column;
            joinName(e.columns[e.indexOfKey(QStringLiteral("organization"))]);
        } else {
            return false;
        }
        sources << source;
    }

    const DLCompiledQualifier compiled = DLQualifier::compile(e, qualifierLocum, bindings);
    // Pages by key instead of OFFSET, so rows added or removed between two pages don't shift the
    // next one. The placeholder for the id stands ahead of the qualifier's condition, which is why
    // its value is bound first.
    QString sql = QStringLiteral("SELECT %1 FROM %2 t0 %3%4 WHERE t0.trashed = 0 AND t0.id > ?")
                      .arg(select.join(QStringLiteral(", ")), e.table, compiled.joins, joins);
    // Without the parentheses, an OR in the qualifier would let rows past the trash and id tests.
    if (!compiled.where.isEmpty())
        sql += QStringLiteral(" AND (") + compiled.where + QLatin1Char(')');
    // A batchSize of 0 or less reads one row a page. The walk then ends at the first empty page,
    // because no row count is below such a batchSize.
    sql += QStringLiteral(" ORDER BY t0.id LIMIT %1").arg(qMax(1, batchSize));
    d->settleConnection();

    qint64 after = std::numeric_limits<qint64>::min();
    QList<QVariantList> rows;
    QList<qint64> ids;
    for (;;) {
        rows.clear();
        ids.clear();
        {
            // The block ends the reader's life before the to-many statements and the callback run.
            DLStoreRows read(*d, sql, QVariantList{after} + compiled.values, DLStoreRows::Read);
            while (read.next()) {
                const qint64 id = read.integer(0);
                ids << id;
                QVariantList values;
                values.reserve(sources.size());
                for (const ValueSource& source : std::as_const(sources)) {
                    switch (source.kind) {
                    case ValueSource::Id:
                        values << QVariant(id);
                        break;
                    case ValueSource::Column:
                        values << read.value(source.select, source.type);
                        break;
                    case ValueSource::Name:
                        // A null name becomes an empty text here, whereas a Column value is handed
                        // on as it was read.
                        values << QVariant(read.value(source.select, DLStoreColumn::Text).toString());
                        break;
                    case ValueSource::ToOneName:
                        // No object there: no value, as a to-one without its object answers.
                        values << (read.value(source.select, DLStoreColumn::Integer).isNull()
                                       ? QVariant()
                                       : QVariant(read.value(source.select + 1, DLStoreColumn::Text).toString()));
                        break;
                    case ValueSource::ContactName:
                        values << QVariant(
                            GWContact::nameFromParts(read.value(source.select, DLStoreColumn::Text).toString(),
                                                     read.value(source.select + 1, DLStoreColumn::Text).toString(),
                                                     read.value(source.select + 2, DLStoreColumn::Text).toString(),
                                                     read.value(source.select + 4, DLStoreColumn::Text).toString()));
                        break;
                    case ValueSource::ToManyNames:
                        // Holds the place that the to-many pass below fills by index, and stays as
                        // the answer for an object with no such rows.
                        values << QVariant(QStringList());
                        break;
                    case ValueSource::Constant:
                        values << source.constant;
                        break;
                    }
                }
                rows << values;
            }
        }
        if (rows.isEmpty())
            return true;
        // The rows are ordered by id, so the last one is the highest and the next page goes on
        // after it.
        after = ids.last();

        for (int s = 0; s < sources.size(); ++s) {
            const ValueSource& source = sources.at(s);
            if (source.kind != ValueSource::ToManyNames)
                continue;
            const DLStoreEntity* target = source.toMany->targetEntity;
            const DLStoreColumn& inverse = target->columns[source.toMany->inverseColumn];
            // The to-many rows carry their owner's id; this leads from it back to the owner's
            // place in the page.
            QHash<qint64, int> rowOfId;
            rowOfId.reserve(ids.size());
            for (int i = 0; i < ids.size(); ++i)
                rowOfId.insert(ids.at(i), i);
            // The keys go in as bound values, a fixed number per statement (the last repeated), so
            // one prepared statement serves every batch; the range lets the index narrow it.
            constexpr int kKeysPerStatement = 500;
            QString placeholders = QStringLiteral("?");
            for (int i = 1; i < kKeysPerStatement; ++i)
                placeholders += QStringLiteral(",?");
            // The owner's column leads the order, so the rows of one owner come one after another,
            // in the relationship's own order. The grouping below depends on that.
            const QString names = QStringLiteral("SELECT t0.%1, t0.%2 FROM %3 t0 WHERE t0.trashed = 0 AND t0.%1 >= ? "
                                                 "AND t0.%1 <= ? AND t0.%1 IN (%4) ORDER BY t0.%1, %5")
                                      .arg(inverse.column, target->columns[source.toManyNameColumn].column,
                                           target->table, placeholders, source.toMany->loadOrder);
            // The ids ascend, so a chunk's first and last are its bounds. 1200 ids make chunks of
            // 500, 500 and 200, and the third repeats its last id 300 times, which adds no rows
            // because IN tests membership.
            for (qsizetype from = 0; from < ids.size(); from += kKeysPerStatement) {
                const QList<qint64> chunk = ids.mid(from, kKeysPerStatement);
                QVariantList values{chunk.first(), chunk.last()};
                values.reserve(2 + kKeysPerStatement);
                for (int i = 0; i < kKeysPerStatement; ++i)
                    values << (i < chunk.size() ? chunk.at(i) : chunk.last());
                DLStoreRows read(*d, names, values, DLStoreRows::Read);
                int current = -1;
                QStringList list;
                // Stores the names gathered for the previous owner. current is -1 ahead of the
                // first row, when there is nothing to store yet.
                auto flush = [&] {
                    if (current >= 0)
                        rows[current][s] = QVariant(list);
                    list.clear();
                };
                while (read.next()) {
                    const int row = rowOfId.value(read.integer(0), -1);
                    if (row != current) {
                        flush();
                        current = row;
                    }
                    list << read.value(1, DLStoreColumn::Text).toString();
                }
                // The last owner has no following row to set off its flush.
                flush();
            }
        }
        // A page short of batchSize was the last, which saves a read that would find nothing.
        // After a full page the next may be empty, and the test above ends the walk.
        if (!batch(rows) || rows.size() < batchSize)
            return true;
    }
}

// Walks the contacts of ids that are not trashed, by ascending id, with the first phone under one
// of the labels. A contact without such a phone is reported too, with an empty number, unlike in
// firstPhonesOfContacts(). The runs have to ascend, since a group's bounds are taken from its
// first and last run.
void DLPObjectContext::enumerateFirstPhonesOfContacts(const DLIdRanges& ids, const QStringList& labels, int batchSize,
                                                      const std::function<bool(const QList<ContactPhone>&)>& batch,
                                                      int reads)
{
    const bool names = reads & ContactNames;
    const bool readings = reads & PhoneReadings;
    if (ids.isEmpty())
        return;
    batchSize = qMax(1, batchSize);
    // The runs go in a few at a time, in order, so one statement with the same number of them
    // serves every group (the last group repeats its last run); every key is every contact.
    constexpr qsizetype kRunsPerStatement = 32;
    // Zero when the set is every key, so no run is written into the statement or bound; five runs
    // give five pairs of placeholders.
    const qsizetype runsPerStatement = ids.isAll() ? 0 : std::min(kRunsPerStatement, ids.ranges().size());
    QStringList runs;
    for (qsizetype i = 0; i < runsPerStatement; ++i)
        runs << QStringLiteral("c.id BETWEEN ? AND ?");
    const QString keys = ids.isAll() ? QStringLiteral("1 = 1") : runs.join(QStringLiteral(" OR "));
    // IN (NULL) matches nothing, so without labels the contacts come with empty numbers, while an
    // empty IN () would be a syntax error on PostgreSQL.
    QString labelList = labels.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("?");
    for (qsizetype i = 1; i < labels.size(); ++i)
        labelList += QStringLiteral(",?");
    QVariantList labelValues;
    for (const QString& label : labels)
        labelValues << label;
    // The first phone of a mobile label, as GWContact::phones() orders them; the contacts in key
    // order, which reads the tables front to back, a batch at a time from where the last one ended.
    // With its reading, the phone is joined by its key; else its number is all there is to read.
    const QString firstPhone = QStringLiteral("(SELECT p.%1 FROM dl_phone p JOIN dl_label l ON l.id = p.label_id "
                                              "AND l.trashed = 0 WHERE p.contact_id = c.id AND p.trashed = 0 AND "
                                              "l.name IN (%2) ORDER BY p.position, p.id LIMIT 1)")
                                   .arg(readings ? QStringLiteral("id") : QStringLiteral("phone_number"), labelList);
    // firstPhone lands once, in the columns or in the joins. Both stand ahead of WHERE, so the
    // labels are bound before the runs either way.
    QString columns = readings ? QStringLiteral("f.phone_number, f.e164, f.e164_region") : firstPhone;
    QString joins = readings ? QStringLiteral("LEFT JOIN dl_phone f ON f.id = %1 ").arg(firstPhone) : QString();
    if (names) {
        // Appended last, so the phone's columns keep their places: the names start at 2, or at 4
        // with readings.
        columns += QStringLiteral(", c.first_name, c.middle_name, c.last_name, o.name");
        joins += QStringLiteral("LEFT JOIN dl_organization o ON o.id = c.organization_id AND o.trashed = 0 ");
    }
    const QString select = QStringLiteral("SELECT c.id, %1 FROM dl_contact c %2WHERE c.trashed = 0 AND (%3) AND "
                                          "c.id > ? AND c.id <= ? ORDER BY c.id LIMIT %4")
                               .arg(columns, joins, keys)
                               .arg(batchSize);
    d->settleConnection();

    QList<ContactPhone> rows;
    rows.reserve(batchSize);
    // The test for group 0 lets the walk start for every key too, whatever ranges() holds then.
    // Seventy runs make groups at 0, 32 and 64.
    for (qsizetype group = 0; group == 0 || group < ids.ranges().size();
         group += qMax<qsizetype>(1, runsPerStatement)) {
        QVariantList keyValues;
        for (qsizetype i = 0; i < runsPerStatement; ++i) {
            // In the last of those groups, six runs are its own (64 to 69) and run 69 is bound 26
            // times more, which matches the same keys.
            const DLIdRanges::Range& range = ids.ranges().at(qMin(group + i, ids.ranges().size() - 1));
            keyValues << range.first << range.second;
        }
        // The group's span bounds the scan; the runs pick the keys within it.
        qint64 after = std::numeric_limits<qint64>::min();
        qint64 last = std::numeric_limits<qint64>::max();
        if (!ids.isAll()) {
            const qint64 start = ids.ranges().at(group).first;
            // The statement's c.id > ? leaves its bound out, so a run from 10 to 20 starts after
            // 9. At the lowest qint64 the subtraction would overflow.
            after = start == std::numeric_limits<qint64>::min() ? start : start - 1;
            last = ids.ranges().at(qMin(group + runsPerStatement, ids.ranges().size()) - 1).second;
        }
        for (;;) {
            rows.clear();
            {
                // The values follow the order of the placeholders: labels, runs, then the two
                // bounds. Within a group, after is the one that changes from page to page.
                DLStoreRows read(*d, select, labelValues + keyValues + QVariantList{after, last}, DLStoreRows::Read);
                while (read.next()) {
                    ContactPhone row;
                    row.contactId = read.integer(0);
                    row.phoneNumber = read.value(1, DLStoreColumn::Text).toString();
                    int next = 2;
                    if (readings) {
                        row.e164 = read.value(2, DLStoreColumn::Text);
                        row.e164Region = read.value(3, DLStoreColumn::Text);
                        next = 4;
                    }
                    if (names)
                        row.name = GWContact::nameFromParts(read.value(next, DLStoreColumn::Text).toString(),
                                                            read.value(next + 1, DLStoreColumn::Text).toString(),
                                                            read.value(next + 2, DLStoreColumn::Text).toString(),
                                                            read.value(next + 3, DLStoreColumn::Text).toString());
                    rows << row;
                }
            }
            if (rows.isEmpty())
                break;
            after = rows.last().contactId;
            // Ends the whole walk, not just this group.
            if (!batch(rows))
                return;
            // A short page ends this group; the outer loop goes on with the next runs.
            if (rows.size() < batchSize)
                break;
        }
        if (ids.isAll())
            return;
    }
}

// ids must ascend, because its ends give the span and the walk below moves forward alone. Contacts
// without a phone under one of the labels are left out, so the result can be shorter than ids. It
// comes in id order, and the phone's own id comes along.
QList<DLPObjectContext::ContactPhone> DLPObjectContext::firstPhonesOfContacts(const QList<qint64>& ids,
                                                                              const QStringList& labels)
{
    QList<ContactPhone> found;
    if (ids.isEmpty())
        return found;
    QString labelList = labels.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("?");
    for (qsizetype i = 1; i < labels.size(); ++i)
        labelList += QStringLiteral(",?");
    QVariantList values;
    for (const QString& label : labels)
        values << label;
    // One pass over the phones' index by contact across the keys' span, as GWContact::phones()
    // orders them; keys spread thinly over it are looked up one by one instead.
    const qint64 first = ids.first(), last = ids.last();
    QString where = QStringLiteral("p.contact_id BETWEEN ? AND ?");
    values << first << last;
    // Thin means a span of at least four times the number of keys: 100 ids from 1 to 400 (399) are
    // read as a range, from 1 to 401 (400) by key. Subtracting as unsigned keeps ends that lie far
    // apart from overflowing.
    if (quint64(last) - quint64(first) >= quint64(ids.size()) * 4) {
        QVariantList keys;
        keys.reserve(ids.size());
        for (qint64 id : ids)
            keys << id;
        const auto [condition, keyValues] = d->keyList(QStringLiteral("p.contact_id"), keys);
        where = condition;
        // Keeps the labels, whose placeholders come first, and replaces the two bounds with the
        // values of the new condition.
        values = values.mid(0, labels.size()) + keyValues;
    }
    const QString select = QStringLiteral("SELECT p.contact_id, p.id, p.phone_number, p.e164, p.e164_region FROM "
                                          "dl_phone p JOIN dl_label l ON l.id = p.label_id AND l.trashed = 0 WHERE "
                                          "p.trashed = 0 AND l.name IN (%1) AND %2 ORDER BY p.contact_id, "
                                          "p.position, p.id")
                               .arg(labelList, where);
    d->settleConnection();
    found.reserve(ids.size());
    qsizetype at = 0;
    DLStoreRows read(*d, select, values, DLStoreRows::Read);
    while (read.next()) {
        const qint64 contactId = read.integer(0);
        // Within a contact the rows come by position, so the first is the one wanted and the
        // others are passed over.
        if (!found.isEmpty() && found.last().contactId == contactId)
            continue;
        // Merges two ascending lists, since reading a range also brings contacts that are not in
        // ids. With ids 3, 7 and 9 and rows for 3, 5 and 9, row 5 moves the place to 7 and is
        // dropped, then row 9 moves it to 9 and is taken.
        while (at < ids.size() && ids.at(at) < contactId)
            ++at;
        if (at == ids.size())
            break;
        if (ids.at(at) != contactId)
            continue;
        ContactPhone phone;
        phone.contactId = contactId;
        phone.phoneId = read.integer(1);
        phone.phoneNumber = read.value(2, DLStoreColumn::Text).toString();
        phone.e164 = read.value(3, DLStoreColumn::Text);
        phone.e164Region = read.value(4, DLStoreColumn::Text);
        found << phone;
    }
    return found;
}

// Hands out the ids by sort_name and then id, leaving out trashed contacts. batch gets no empty
// list, but with many runs a list can be shorter than batchSize well before the end.
void DLPObjectContext::enumerateContactIdsInListOrder(const DLIdRanges& ids, int batchSize,
                                                      const std::function<bool(const QList<qint64>&)>& batch)
{
    if (ids.isEmpty())
        return;
    batchSize = qMax(1, batchSize);
    // Read from the index the list pages through, without the rows themselves. Many runs are
    // looked up here instead: the whole index costs less than a statement comparing each of them.
    constexpr qsizetype kRangesCompared = 32;
    // Up to 32 runs go into the WHERE; from 33 on, the statement reads the whole list and
    // contains() picks the ids.
    const bool filtered = !ids.isAll() && ids.ranges().size() > kRangesCompared;
    QString keys = QStringLiteral("1 = 1");
    QVariantList keyValues;
    if (!ids.isAll() && !filtered) {
        QStringList runs;
        for (const DLIdRanges::Range& range : ids.ranges()) {
            runs << QStringLiteral("id BETWEEN ? AND ?");
            keyValues << range.first << range.second;
        }
        keys = runs.join(QStringLiteral(" OR "));
    }
    const QString select = QStringLiteral("SELECT id, sort_name FROM dl_contact WHERE trashed = 0 AND (%1)").arg(keys);
    const QString order = QStringLiteral(" ORDER BY sort_name, id LIMIT %1").arg(batchSize);
    const QString first = select + order;
    // Compares the pair, so equal names go on by id: after ("lee ann", 7) come ("lee ann", 9) and
    // then "lee bob" with whatever id.
    const QString next = select + QStringLiteral(" AND (sort_name, id) > (?, ?)") + order;
    d->settleConnection();
    QList<qint64> found;
    found.reserve(batchSize);
    QString lastSortName;
    qint64 lastId = 0;
    for (bool firstBatch = true;; firstBatch = false) {
        found.clear();
        // Counts the rows read, not the ids kept: a filtered page may keep few or none and still
        // have more pages after it.
        int read = 0;
        {
            QVariantList values = keyValues;
            // The position's placeholders stand after those of the runs, so its values are
            // appended.
            if (!firstBatch)
                values << lastSortName << lastId;
            DLStoreRows rows(*d, firstBatch ? first : next, values, DLStoreRows::Read);
            while (rows.next()) {
                ++read;
                // Taken from rows that are not kept as well; otherwise a page without a match
                // would be read again without end.
                lastId = rows.integer(0);
                lastSortName = rows.value(1, DLStoreColumn::Text).toString();
                if (!filtered || ids.contains(lastId))
                    found << lastId;
            }
        }
        if ((!found.isEmpty() && !batch(found)) || read < batchSize)
            return;
    }
}
