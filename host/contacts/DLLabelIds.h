#pragma once

#include "DLPObjectContext.h"

#include <QHash>
#include <QString>
#include <QVariant>

// The ids of the phone labels by name, case-insensitively, the first of equal names winning;
// a name not there yet is made a label. Writers of contact rows share it.
class DLLabelIds
{
public:
    explicit DLLabelIds(DLPObjectContext& context)
        : m_context(context)
    {
        for (const QVariantList& row : m_context.executeRawSQLValues(
                 QStringLiteral("SELECT id, name FROM dl_label WHERE type_code = 0 AND trashed = 0 ORDER BY id")))
            if (!m_ids.contains(row.value(1).toString().toLower()))
                m_ids.insert(row.value(1).toString().toLower(), row.value(0).toLongLong());
    }

    // An empty name stands for the plain label "phone".
    QVariant idOf(const QString& name)
    {
        const QString label = name.isEmpty() ? QStringLiteral("phone") : name;
        if (auto it = m_ids.constFind(label.toLower()); it != m_ids.constEnd())
            return *it;
        const qint64 id
            = m_context
                  .executeRawSQLValues(
                      QStringLiteral("INSERT INTO dl_label (name, type_code) VALUES (?, 0) RETURNING id"), {label})
                  .value(0)
                  .value(0)
                  .toLongLong();
        m_ids.insert(label.toLower(), id);
        return id;
    }

private:
    DLPObjectContext& m_context;
    QHash<QString, qint64> m_ids;
};
