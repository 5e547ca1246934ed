#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <TKAlert.h>

#include <functional>
#include <ostream>

class GatewayServer;

// GoogleTest prints texts in quotes.
void PrintTo(const QString& text, std::ostream* out);

namespace wrenlo::test {

// PostgreSQL URL of the throwaway server that ./dev test starts, or empty.
QString postgresUrl();

// A fresh database URL for the backend: a SQLite file in `dir`, or a new empty
// PostgreSQL database on the test server. Empty when the backend is unavailable.
QString freshDatabaseUrl(const QString& backend, const QTemporaryDir& dir);

// Source and build folders, for fixtures and built artefacts.
QString sourceDir();
QString buildDir();

// A demo database of its own (the host's demo data, saved): a SQLite file in `dir`, or a new
// database on the test PostgreSQL server. Empty when the backend is unavailable.
QString makeDemoDatabase(const QTemporaryDir& dir, const QString& backend = QStringLiteral("sqlite"));

// Collects every log message (any thread) while it lives, and passes them on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    QStringList lines(const char* category) const; // of that logging category only
    QString joined() const { return lines().join(QLatin1Char('\n')); }
    void clear();

private:
    QtMessageHandler m_previous = nullptr;
};

// Answers every alert while it lives, with the button at `answer` (the first unless set) or
// what `script` says, and keeps every request; the real alerts come back when it goes.
class AlertAnswerer
{
public:
    AlertAnswerer();
    ~AlertAnswerer();
    AlertAnswerer(const AlertAnswerer&) = delete;
    AlertAnswerer& operator=(const AlertAnswerer&) = delete;

    // "message | informative text" of every alert, in order.
    QStringList texts() const;

    QList<TKAlertRequest> requests;
    int answer = 0;                                     // index of the button pressed
    std::function<int(const TKAlertRequest&)> script;   // when set: the button index to press
    std::function<void(const TKAlertRequest&)> onAlert; // when set: called with each request
};

// A clock that moves only when told to, for code with a clock seam: tests need not wait.
class ManualClock
{
public:
    explicit ManualClock(const QDateTime& start = QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC))
        : m_now(start)
    { }
    QDateTime now() const { return m_now; }
    void advance(qint64 msecs) { m_now = m_now.addMSecs(msecs); }
    void set(const QDateTime& now) { m_now = now; }
    // The clock as a function the seams take.
    std::function<QDateTime()> function() const
    {
        return [this] { return m_now; };
    }

private:
    QDateTime m_now;
};

// Starts a loopback gateway on a free port and names it to the plug-in's delivery services
// through `urlVariable` (WRENLO_TWILIO_URL, WRENLO_WHATEVER_MOBILE_URL), with the test CA as
// WRENLO_CA_FILE for https. False when it does not start.
bool startLoopbackGateway(GatewayServer& gateway, const char* urlVariable = "WRENLO_TWILIO_URL");
// Forgets what startLoopbackGateway() named.
void forgetLoopbackGateways();

} // namespace wrenlo::test
