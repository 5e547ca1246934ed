#pragma once

#include <QString>
#include <QTemporaryDir>

namespace wrenlo::test {

// PostgreSQL URL of the throwaway server that ./dev test starts, or empty.
QString postgresUrl();

// A fresh database URL for the backend: a SQLite file in `dir`, or a new empty
// PostgreSQL database on the test server. Empty when the backend is unavailable.
QString freshDatabaseUrl(const QString& backend, const QTemporaryDir& dir);

// Source and build folders, for fixtures and built artefacts.
QString sourceDir();
QString buildDir();

} // namespace wrenlo::test
