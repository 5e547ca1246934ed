#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct DLStoreEntity;

// A qualifier compiled to SQL for one entity: the joins its key paths need, a WHERE
// condition with "?" placeholders, and the values bound to them in order. The main
// table is "t0", joined tables "t1", "t2", ...
struct DLCompiledQualifier
{
    QString joins;
    QString where; // empty: every row
    QVariantList values;
};

class DLQualifier
{
public:
    // Throws DLQualifierError naming what is wrong (parse position, unknown key, unbound
    // variable) before any SQL exists.
    static DLCompiledQualifier compile(const DLStoreEntity& entity, const QString& qualifier,
                                       const QVariantMap& bindings);

    // A stored column value in the form the database keeps (dates as ISO text, bools as 0/1).
    static QVariant toStorage(const QVariant& value, int columnType);
    static QVariant fromStorage(const QVariant& value, int columnType);
};
