#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace wrenlo::test {

// PostgreSQL URL of the throwaway server that ./dev test starts, or empty.
QString postgresUrl();

// A fresh database URL for the backend: a SQLite file in `dir`, or a new empty
// PostgreSQL database on the test server. Empty when the backend is unavailable.
QString freshDatabaseUrl(const QString& backend, const QTemporaryDir& dir);

// Source and build folders, for fixtures and built artefacts.
QString sourceDir();
QString buildDir();

// Collects every log message (any thread) while it lives, and passes them on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace wrenlo::test
