#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QVariantMap>

#include <exception>
#include <functional>
#include <limits>

#include <DLPObjectContext.h>

class KRTError;
struct DLHTTPResponse;
struct DLNotification;

// Posted on DLNotificationCenter::defaultCenter() with the shared plug-in as object.
inline constexpr const char* KRTUserSignedInNotification = "KRTUserSignedInNotification";
inline constexpr const char* KRTUserSignedOffNotification = "KRTUserSignedOffNotification";

// The base of every plug-in principal: turns the host's window traffic into sign-in and
// sign-off, keeps the signed-in database's context and reports errors uniformly.
class KRTPlugin : public QObject
{
    Q_OBJECT
public:
    explicit KRTPlugin(QObject* parent = nullptr);
    ~KRTPlugin() override;

    // The instance constructed last (nullptr once it is destroyed).
    static KRTPlugin* sharedPlugin();
    // The shared plug-in's context of the signed-in database, or nullptr.
    static DLPObjectContext* objectContext();

    // Log a line and show an alert titled "Wrenlo"; all forward to the shared plug-in
    // (and still report when there is none).
    static void reportErrorWithLcalizableMessage(const QString& key);
    static void handleException(const std::exception& exception);
    static void handleError(const KRTError& error);
    static void checkError(const KRTError* error); // nothing when given none

    // This instance's context (the static objectContext() reads the shared plug-in's).
    DLPObjectContext* pluginObjectContext() const { return m_objectContext.data(); }
    qint64 majorHostVersionNumber() const { return m_majorHostVersionNumber; }
    QString currentOSXVersion() const { return m_currentOSXVersion; }

    virtual void hostHasFinishedLaunching();
    virtual void userDidSignIn(const DLNotification& notification);
    virtual void userDidSignOff(const DLNotification& notification);

    // Update check hooks: none in the base class.
    virtual QString urlForUpdateInformation() const;
    virtual QString urlForUpgradeInformation() const;
    // One cycle: the update document, its alert, then the upgrade document and its reminder.
    // checkForUpdates also arms the next run UpdateCheckIntervalSeconds later.
    virtual void checkForUpdates();
    virtual void checkForUpgrades();

    static constexpr int UpdateCheckIntervalSeconds = 43200;
    static constexpr int VersionRequestTimeoutSeconds = 30;

    // "CFBundleShortVersionString" and identifier of the bundle that holds this plug-in's class.
    QString pluginVersion() const;
    QString pluginBundleIdentifier() const;
    // The host application's version ("CFBundleShortVersionString" of its main bundle).
    virtual QString hostVersion() const;

    // Versions the user declined in the upgrade reminder, in machine-local settings.
    QString upgradeSkipListUserDefaultsKey() const;
    bool isVersionOnUpgradeSkipList(const QString& version) const;
    void addVersionToUpgradeSkipList(const QString& version);

    // An absolute http or https address: the only links a downloaded document may open.
    static bool isWebURL(const QString& text);
    // The path of a file: address on this machine; empty for anything else.
    static QString localFileOfURL(const QString& text);

    // Seams for the one-shot re-check timer (tests drive a manual clock) and for the
    // upgrade reminder sheet, which lives with the dialogs (the reminder installs itself).
    using TimerScheduler = std::function<void(int seconds, QObject* context, std::function<void()> fire)>;
    static void setTimerScheduler(TimerScheduler scheduler); // empty: QTimer
    using UpgradeReminderPresenter
        = std::function<void(const QVariantMap& document, std::function<void(qint64 result)> completion)>;
    static void setUpgradeReminderPresenter(UpgradeReminderPresenter presenter);

    // Version strings: dotted decimal components, optionally "b" and a beta number.
    // A null string is an absent version. True when `a` is higher than `b` (or equal to it).
    static bool versionStringIsHigherThan(const QString& a, const QString& b, bool orEqual);
    static bool versionStringIsHigherThan(const QString& a, const QString& b);
    static bool versionStringIsHigherThanOrEqualTo(const QString& a, const QString& b);

    // Application-modal alert with one "OK" button; a subtitle goes above the message.
    void presentMessageWithTitle(const QString& title, const QString& subtitle, const QString& message);
    // Shows the error; answers whether recovery succeeded (there is none to offer).
    virtual bool presentError(const KRTError& error);

    // The running system's release number, read from QSysInfo and /etc/os-release (the
    // "OSX" names are the framework's own, kept for the plug-ins written against it).
    QString getCurrentOSXVersion() const;
    // The first run of dotted decimal numbers in `text` ("Version 10.9.5 (Build 13F34)" -> "10.9.5").
    static QString versionFromSystemText(const QString& text);
    bool currentOSXVersionIsHigherOrEqualToVersion(const QString& version) const;

    // The sign-in and sign-off state machine; the window observer calls it with the
    // controller of the window that became main.
    static void windowDidBecomeMain(QObject* windowController);
    // Forgets the per-process flags; for tests that replay a whole launch.
    static void resetProcessStateForTesting();

protected:
    virtual void reportErrorWithLcalizableMessageImpl(const QString& key);
    virtual void handleExceptionImpl(const std::exception& exception);
    virtual void handleErrorImpl(const KRTError& error);

    void handleUpdateResponse(const DLHTTPResponse& response, const QString& pluginVersion);
    void handleUpgradeResponse(const DLHTTPResponse& response, const QString& pluginVersion);

private:
    static void observeWindows();

    QPointer<DLPObjectContext> m_objectContext;
    qint64 m_majorHostVersionNumber = 0;
    QString m_currentOSXVersion;
};
