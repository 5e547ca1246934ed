#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "DLDemoData.h"
#include "DLPObjectContext.h"
#include "TKAlert.h"
#include "TestSupport.h"

// A demo database of its own for each test, so tests may run side by side: a SQLite file,
// or a new database on the test PostgreSQL server (empty when there is none).
inline QString makeDemoDatabase(const QTemporaryDir& dir, const QString& backend = QStringLiteral("sqlite"))
{
    const QString database = backend == QLatin1String("sqlite") ? dir.filePath(QStringLiteral("host.sqlite"))
                                                                : wrenlo::test::freshDatabaseUrl(backend, dir);
    if (database.isEmpty())
        return {};
    const auto context = DLPObjectContext::open(database);
    DLInsertDemoData(*context);
    return database;
}

// Answers every alert with its first button and keeps the texts.
struct RecordedAlerts
{
    QStringList texts;
    RecordedAlerts()
    {
        TKAlert::setAnswerer([this](const TKAlertRequest& request) {
            texts << request.messageText + QStringLiteral(" | ") + request.informativeText;
            return TKAlert::FirstButtonReturn;
        });
    }
    ~RecordedAlerts() { TKAlert::setAnswerer({}); }
};
