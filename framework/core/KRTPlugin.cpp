/*
 * Runs the common life of a plug-in: it follows sign-in and sign-off, looks for new versions, and
 * reports errors in alerts and the log. Window notifications drive it: a login window posts the
 * signed-off notification, a window with a database the signed-in one, and each plug-in updates
 * its context in response. The first sign-in also starts the update check, which leads on to the
 * upgrade check and schedules its own repetition. The shared plug-in and the two progress flags
 * belong to the process, not to an instance.
 */
#include "KRTPlugin.h"

#include "KRTError.h"
#include "KRTHelper.h"
#include "KRTLog.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLException.h>
#include <DLHTTPClient.h>
#include <DLNotificationCenter.h>
#include <TKAlert.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <DLLocalization.h>

#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

namespace {

// The QPointer turns null when the plug-in is destroyed, so sharedPlugin() answers nullptr then
// and the static functions take their path without a plug-in.
QPointer<KRTPlugin> g_sharedPlugin;
// Stays true after the first sign-in, so later sign-ins do not start a second chain of update
// checks. Only the testing reset clears it.
bool g_launched = false;
bool g_signedIn = false;

QString productName()
{
    return QStringLiteral("Wrenlo");
}

// With a plug-in the text is looked up through that object; without one the class name "KRTPlugin"
// stands in, so alerts have texts even before a plug-in exists.
QString lookUp(const KRTPlugin* plugin, const QString& key)
{
    if (plugin)
        return DLLocalizeString(plugin, key);
    return DLLocalizeString(QStringLiteral("KRTPlugin"), key);
}

void showAlert(const KRTPlugin* plugin, const QString& messageText, const QString& informativeText)
{
    TKAlert::inform(messageText, informativeText, nullptr, lookUp(plugin, QStringLiteral("OK")));
}

QString exceptionDescription(const std::exception& exception)
{
    // The host's exceptions carry a description of their own, which is preferred to what().
    if (const auto* hostException = dynamic_cast<const DLException*>(&exception))
        return hostException->description();
    return QString::fromUtf8(exception.what());
}

// The value of a version component: its leading decimal digits, after optional white space and a sign.
qint64 componentValue(const QString& text)
{
    // "12rc1" gives 12 and " -4x" gives -4. Text without leading digits, the empty text included,
    // gives 0.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // The limit leaves room for one more digit, so the multiplication cannot overflow. Once
        // the value has reached it, further digits are ignored.
        if (value < (std::numeric_limits<qint64>::max() - 9) / 10)
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}

// Hands out a reference to one function object, so the setter and checkForUpdates work on the same
// one. As a local static it is created at first use, whatever the order in which other statics are
// set up.
KRTPlugin::TimerScheduler& timerScheduler()
{
    static KRTPlugin::TimerScheduler scheduler;
    return scheduler;
}

KRTPlugin::UpgradeReminderPresenter& upgradeReminderPresenter()
{
    static KRTPlugin::UpgradeReminderPresenter presenter;
    return presenter;
}

// The document's top-level object; anything else counts as no information.
bool parseDocument(const DLHTTPResponse& response, QJsonObject* document)
{
    // A 304 is accepted as well, but it still needs a JSON object as its body to count as
    // information.
    if (response.failed() || (response.statusCode != 200 && response.statusCode != 304))
        return false;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    *document = json.object();
    return true;
}

// A version field: a string, or absent (null) for anything else.
QString versionField(const QJsonObject& document, const QString& key)
{
    // A number such as 3 is read as absent too. The null string has no version parts, so it does
    // not compare as higher than the installed version.
    const QJsonValue value = document.value(key);
    return value.isString() ? value.toString() : QString();
}

// The string entries of a list, each as one "• entry" line.
QString bulletLines(const QJsonValue& list)
{
    QString lines;
    // Anything but an array becomes an empty array here and yields no lines.
    const QJsonArray entries = list.toArray();
    for (const QJsonValue entry : entries) {
        if (entry.isString())
            lines += QStringLiteral("\u2022 %1\n").arg(entry.toString());
    }
    return lines;
}

// The address is appended instead of being filled in with arg, so sequences such as "%20" in it
// reach the alert unchanged.
void tellAboutDownload(const char* key, const QString& where)
{
    // The address or path on a line of its own, as it may be long.
    showAlert(KRTPlugin::sharedPlugin(), productName(),
              KRTHelper::KRFlocalizeString(QString::fromLatin1(key)) + QStringLiteral("\n\n") + where);
}

// A web address opens in the browser. A file on this machine is shown in its folder rather
// than opened: the document comes from the network, and its file is not run from here.
// Whatever cannot be opened is said in an alert that names it.
void openDownloadLink(const QJsonObject& document)
{
    const QString link = document.value(QStringLiteral("download-url")).toString();
    // An empty link is only logged, since there is no address an alert could name.
    if (link.trimmed().isEmpty()) {
        KRT_LOG(QStringLiteral("The version document names no download link."));
        return;
    }
    if (KRTPlugin::isWebURL(link)) {
        if (!DLWorkspace::openURL(link))
            tellAboutDownload("Download.NotOpened", link);
        return;
    }
    const QString path = KRTPlugin::localFileOfURL(link);
    if (path.isEmpty()) {
        tellAboutDownload("Download.NotWebOrFile", link);
        return;
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        tellAboutDownload("Download.NoFile", path);
        return;
    }
    // For /tmp/a/pkg.zip the folder /tmp/a is shown; a link to a folder shows that folder itself.
    const QString folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
    if (!DLWorkspace::openURL(QUrl::fromLocalFile(folder).toString()))
        tellAboutDownload("Download.FolderNotShown", path);
}

QString osReleaseVersionId()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The prefix is 11 characters long, so VERSION_ID="22.04" leaves "22.04" in quotation
        // marks, which are then removed. A missing file or entry gives an empty text, and
        // getCurrentOSXVersion moves on to its next candidate.
        if (line.startsWith(QLatin1String("VERSION_ID=")))
            return line.mid(11).remove(QLatin1Char('"'));
    }
    return {};
}

} // namespace

KRTPlugin::KRTPlugin(QObject* parent)
    : QObject(parent)
{
    // With several plug-ins the one created last is the shared one.
    g_sharedPlugin = this;
    observeWindows();

    auto* center = DLNotificationCenter::defaultCenter();
    center->addObserver(this, QString::fromLatin1(KRTUserSignedOffNotification), nullptr,
                        [this](const DLNotification& n) { userDidSignOff(n); });
    center->addObserver(this, QString::fromLatin1(KRTUserSignedInNotification), nullptr,
                        [this](const DLNotification& n) { userDidSignIn(n); });

    // Only the part before the first dot counts: "9.4.2" gives 9. Without an application the
    // member is left as it was.
    if (DLApplication* app = DLApplication::instance())
        m_majorHostVersionNumber = componentValue(app->versionString().section(QLatin1Char('.'), 0, 0));
    m_currentOSXVersion = getCurrentOSXVersion();
}

// The centre drops this plug-in's observations itself when the plug-in is destroyed; the
// module's root object may outlive the centre at process exit, so it is not asked here.
KRTPlugin::~KRTPlugin() = default;

KRTPlugin* KRTPlugin::sharedPlugin()
{
    return g_sharedPlugin.data();
}

DLPObjectContext* KRTPlugin::objectContext()
{
    return g_sharedPlugin ? g_sharedPlugin->pluginObjectContext() : nullptr;
}

void KRTPlugin::observeWindows()
{
    // One observer serves the whole process. Were each plug-in to add its own, a login window
    // would post the signed-off notification several times. The object is not deleted, so it keeps
    // observing after a plug-in is gone.
    static QObject* observer = nullptr;
    if (observer)
        return;
    observer = new QObject;
    DLNotificationCenter::defaultCenter()->addObserver(
        observer, QString::fromLatin1(DLWindowDidBecomeMainNotification), nullptr,
        [](const DLNotification& n) { windowDidBecomeMain(n.object.data()); });
}

void KRTPlugin::windowDidBecomeMain(QObject* windowController)
{
    KRTPlugin* plugin = sharedPlugin();
    // The class is tested by name, so the login window's type need not be known here.
    if (windowController && windowController->inherits("DLLoginController")) {
        // Also at start-up: observers accept a sign-off with nothing to undo.
        DLNotificationCenter::defaultCenter()->postNotificationName(QString::fromLatin1(KRTUserSignedOffNotification),
                                                                    plugin);
        g_signedIn = false;
        return;
    }
    // Windows without a database do not count as a sign-in, nor does a further window while the
    // user is already signed in.
    if (!KRTHelper::objectContext() || g_signedIn)
        return;
    // Set before the calls below: if one of them brings another window to the front, this function
    // returns at the check above instead of announcing a second sign-in.
    g_signedIn = true;
    if (!g_launched) {
        // Runs before the signed-in notification is posted, so at the first start m_objectContext
        // is not yet set by userDidSignIn.
        if (plugin)
            plugin->hostHasFinishedLaunching();
        g_launched = true;
    }
    DLNotificationCenter::defaultCenter()->postNotificationName(QString::fromLatin1(KRTUserSignedInNotification),
                                                                plugin);
}

void KRTPlugin::resetProcessStateForTesting()
{
    g_launched = false;
    g_signedIn = false;
}

void KRTPlugin::hostHasFinishedLaunching()
{
    checkForUpdates();
}

void KRTPlugin::userDidSignIn(const DLNotification&)
{
    // Taken from the front window at this moment and kept until sign-off, even if another window
    // comes to the front.
    m_objectContext = KRTHelper::objectContext();
}

void KRTPlugin::userDidSignOff(const DLNotification&)
{
    // The pointer is dropped at sign-off, so it is not used for a database whose user has left.
    m_objectContext = nullptr;
}

// An empty address means there is no update check; checkForUpdates then goes straight to the
// upgrades. An empty address for the upgrade information ends the cycle there.
QString KRTPlugin::urlForUpdateInformation() const
{
    return {};
}

QString KRTPlugin::urlForUpgradeInformation() const
{
    return {};
}

// Starts one cycle and schedules the next without waiting for the answer, so a failed request does
// not stop the repetition. The upgrade check runs either at once or after the update answer has
// been dealt with, which keeps the two dialogs from competing.
void KRTPlugin::checkForUpdates()
{
    const QString url = urlForUpdateInformation();
    if (url.isEmpty()) {
        checkForUpgrades();
    } else {
        const QString version = pluginVersion();
        // The answer arrives later, when the plug-in may be gone; the QPointer is null then and
        // the answer is ignored.
        QPointer<KRTPlugin> self(this);
        DLHTTPClient::getAsync(url, VersionRequestTimeoutSeconds, this, [self, version](const DLHTTPResponse& r) {
            if (self)
                self->handleUpdateResponse(r, version);
        });
    }
    // Never cancelled: while the host runs the check repeats, across sign-off and sign-in.
    QPointer<KRTPlugin> self(this);
    auto fire = [self] {
        if (self)
            self->checkForUpdates();
    };
    // An installed scheduler replaces the Qt timer and receives seconds, while QTimer counts in
    // milliseconds.
    if (timerScheduler())
        timerScheduler()(UpdateCheckIntervalSeconds, this, fire);
    else
        QTimer::singleShot(UpdateCheckIntervalSeconds * 1000, this, fire);
}

void KRTPlugin::handleUpdateResponse(const DLHTTPResponse& response, const QString& version)
{
    // A transport failure or time-out ends the cycle quietly.
    if (response.failed())
        return;
    QJsonObject document;
    if (!parseDocument(response, &document)) {
        checkForUpgrades();
        return;
    }
    const QString newVersion = versionField(document, QStringLiteral("latest-version"));
    // A missing or unreadable version ends here as well, because null is not higher than the
    // installed version.
    if (!versionStringIsHigherThan(newVersion, version)) {
        checkForUpgrades();
        return;
    }
    QString message = KRTHelper::KRFlocalizeString(QStringLiteral("Update.AvailablityInfo")).arg(productName());
    const QJsonObject changelogs = document.value(QStringLiteral("changelogs")).toObject();
    // The first language key with an entry supplies the change list, and the others are not used.
    // An explicit null counts as absent, but an empty list still prints its heading and ends the
    // search.
    for (const QString& key : DLLocalization::documentKeys()) {
        const QJsonValue list = changelogs.value(key);
        if (list.isUndefined() || list.isNull())
            continue;
        message += QStringLiteral("\n\n") + KRTHelper::KRFlocalizeString(QStringLiteral("Update.Changes"))
            + QStringLiteral("\n\n") + bulletLines(list);
        break;
    }
    const QStringList buttons = {KRTHelper::KRFlocalizeString(QStringLiteral("Update.Button.Accept")),
                                 KRTHelper::KRFlocalizeString(QStringLiteral("Update.Button.Cancel"))};
    QPointer<KRTPlugin> self(this);
    // The result is the index of the chosen button, so 0 is Accept, the first in the list.
    if (TKAlert::ask(KRTHelper::KRFlocalizeString(QStringLiteral("Update.Title")).arg(productName(), newVersion),
                     message, buttons, nullptr, TKAlertStyleInformational)
        == 0)
        openDownloadLink(document);
    // The plug-in may have been destroyed while the alert was open, so it is tested again before
    // its method is called.
    if (self)
        checkForUpgrades();
}

void KRTPlugin::checkForUpgrades()
{
    const QString url = urlForUpgradeInformation();
    if (url.isEmpty())
        return;
    const QString version = pluginVersion();
    QPointer<KRTPlugin> self(this);
    DLHTTPClient::getAsync(url, VersionRequestTimeoutSeconds, this, [self, version](const DLHTTPResponse& r) {
        if (self)
            self->handleUpgradeResponse(r, version);
    });
}

void KRTPlugin::handleUpgradeResponse(const DLHTTPResponse& response, const QString& version)
{
    QJsonObject document;
    if (!parseDocument(response, &document))
        return;
    const QString latest = versionField(document, QStringLiteral("latest-version"));
    // The skip list compares the text exactly: a skipped "2.0" does not silence "2.0.1".
    if (!versionStringIsHigherThan(latest, version) || isVersionOnUpgradeSkipList(latest))
        return;
    // The host is asked first; the system only when the host is new enough.
    if (!versionStringIsHigherThanOrEqualTo(hostVersion(), versionField(document, QStringLiteral("min-version-host"))))
        return;
    // A document without this field sets no limit: null has no parts, and any version has at least
    // as many. An unknown system version fails against a stated minimum.
    if (!versionStringIsHigherThanOrEqualTo(m_currentOSXVersion,
                                            versionField(document, QStringLiteral("min-version-osx"))))
        return;
    if (!upgradeReminderPresenter()) {
        KRT_LOG(QStringLiteral("Version %1 is available, but no upgrade reminder is installed.").arg(latest));
        return;
    }
    QPointer<KRTPlugin> self(this);
    // 2 opens the download and 1 puts the version on the skip list; any other result changes
    // nothing, so the next cycle may offer it again. Opening the link does not need the plug-in,
    // but the skip list does, as its key comes from the plug-in's bundle.
    upgradeReminderPresenter()(document.toVariantMap(), [self, document, latest](qint64 result) {
        if (result == 2)
            openDownloadLink(document);
        else if (result == 1 && self)
            self->addVersionToUpgradeSkipList(latest);
    });
}

QString KRTPlugin::pluginVersion() const
{
    const DLBundle* bundle = DLBundle::bundleForObject(this);
    // Without a bundle the version is null, and a document's version then compares as higher.
    return bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString()
                  : QString();
}

QString KRTPlugin::pluginBundleIdentifier() const
{
    const DLBundle* bundle = DLBundle::bundleForObject(this);
    return bundle ? bundle->bundleIdentifier() : QString();
}

QString KRTPlugin::hostVersion() const
{
    const DLApplication* app = DLApplication::instance();
    return app ? app->versionString() : QString();
}

QString KRTPlugin::upgradeSkipListUserDefaultsKey() const
{
    // The "%@" stays in the key; the identifier follows it.
    return QStringLiteral("KRFPluginVersionSkipList.%@") + pluginBundleIdentifier();
}

// Settings are read afresh at each call, so an entry added during this run already counts in the
// next cycle.
bool KRTPlugin::isVersionOnUpgradeSkipList(const QString& version) const
{
    return QSettings().value(upgradeSkipListUserDefaultsKey()).toStringList().contains(version);
}

void KRTPlugin::addVersionToUpgradeSkipList(const QString& version)
{
    QSettings settings;
    QStringList list = settings.value(upgradeSkipListUserDefaultsKey()).toStringList();
    list << version;
    settings.setValue(upgradeSkipListUserDefaultsKey(), list);
}

bool KRTPlugin::isWebURL(const QString& text)
{
    // Strict parsing rejects text that is not a well-formed address, such as one with a bare
    // space. QUrl keeps the scheme in lower case, so "HTTPS" passes too.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString KRTPlugin::localFileOfURL(const QString& text)
{
    // Tolerant: paths are often written with their spaces as they are.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !QDir::isAbsolutePath(url.path()))
        return {};
    // A file on another machine (file://server/...) is not one this machine can show.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return {};
    // Resolves "." and ".." parts, so the alert and the folder shown name the plain path:
    // /tmp/a/../b becomes /tmp/b.
    return QDir::cleanPath(url.path());
}

// Takes effect when the next check is scheduled; a timer already running is left alone. An empty
// function brings the Qt timer back.
void KRTPlugin::setTimerScheduler(TimerScheduler scheduler)
{
    timerScheduler() = std::move(scheduler);
}

void KRTPlugin::setUpgradeReminderPresenter(UpgradeReminderPresenter presenter)
{
    upgradeReminderPresenter() = std::move(presenter);
}

bool KRTPlugin::versionStringIsHigherThan(const QString& a, const QString& b, bool orEqual)
{
    // Splits off a beta number: "1.2b3" gives the release "1.2" and the beta "3". Null gives no
    // parts at all, while an empty text gives one part with the value 0.
    const QStringList ab = a.isNull() ? QStringList() : a.split(QLatin1Char('b'));
    const QStringList bb = b.isNull() ? QStringList() : b.split(QLatin1Char('b'));
    const QStringList an = ab.isEmpty() ? QStringList() : ab.first().split(QLatin1Char('.'));
    const QStringList bn = bb.isEmpty() ? QStringList() : bb.first().split(QLatin1Char('.'));

    if (!an.isEmpty()) {
        // Parts are compared as numbers from the left and the first difference decides: "1.10" is
        // higher than "1.9", because 10 > 9.
        for (qsizetype i = 0; i < an.size() && i < bn.size(); ++i) {
            const qint64 va = componentValue(an.at(i));
            const qint64 vb = componentValue(bn.at(i));
            if (va != vb)
                return va > vb;
        }
    }
    // With the shared parts equal, the number of parts decides: "1.2.0" is higher than "1.2", as 3
    // > 2. With orEqual the same number is enough, so "1.2" passes against "1.2".
    bool result = orEqual ? an.size() >= bn.size() : an.size() > bn.size();
    if (!result && an == bn && (ab.size() > 1 || bb.size() > 1)) {
        if (ab.size() > 1 && bb.size() > 1) {
            // In the strict comparison "1.2b3" is higher than "1.2b2", because 3 > 2.
            const qint64 va = componentValue(ab.at(1));
            const qint64 vb = componentValue(bb.at(1));
            result = orEqual ? va >= vb : va > vb;
        } else {
            // A release is higher than any of its betas.
            result = ab.size() == 1;
        }
    }
    return result;
}

bool KRTPlugin::versionStringIsHigherThan(const QString& a, const QString& b)
{
    return versionStringIsHigherThan(a, b, false);
}

bool KRTPlugin::versionStringIsHigherThanOrEqualTo(const QString& a, const QString& b)
{
    return versionStringIsHigherThan(a, b, true);
}

void KRTPlugin::presentMessageWithTitle(const QString& title, const QString& subtitle, const QString& message)
{
    // An empty subtitle is left out together with its blank line.
    const QString text = subtitle.isEmpty() ? message : QStringLiteral("%1\n\n%2").arg(subtitle, message);
    showAlert(this, title, text);
}

bool KRTPlugin::presentError(const KRTError& error)
{
    showAlert(this, productName(), error.localizedDescription());
    return false;
}

QString KRTPlugin::versionFromSystemText(const QString& text)
{
    // At least one dot is required and the longest run is taken: "Release 22.04.3 LTS" gives
    // "22.04.3", while "Release 12" gives nothing.
    static const QRegularExpression expression(QStringLiteral("(\\d+\\.)+\\d+"));
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString KRTPlugin::getCurrentOSXVersion() const
{
    // The first system text that carries a dotted release number.
    const QStringList candidates
        = {QSysInfo::prettyProductName(), osReleaseVersionId(), QSysInfo::productVersion(), QSysInfo::kernelVersion()};
    for (const QString& text : candidates) {
        QString version = versionFromSystemText(text);
        if (!version.isEmpty())
            return version;
    }
    return {};
}

bool KRTPlugin::currentOSXVersionIsHigherOrEqualToVersion(const QString& version) const
{
    return versionStringIsHigherThanOrEqualTo(m_currentOSXVersion, version);
}

void KRTPlugin::reportErrorWithLcalizableMessage(const QString& key)
{
    // The shared plug-in reports the error, so the text is looked up through it; the lines below
    // are for the time before one exists or after it is gone. handleException and handleError are
    // built the same way.
    if (KRTPlugin* plugin = sharedPlugin()) {
        plugin->reportErrorWithLcalizableMessageImpl(key);
        return;
    }
    const QString text = lookUp(nullptr, key);
    KRT_LOG(QStringLiteral("Error: %1").arg(text));
    showAlert(nullptr, productName(), text);
}

void KRTPlugin::handleException(const std::exception& exception)
{
    if (KRTPlugin* plugin = sharedPlugin()) {
        plugin->handleExceptionImpl(exception);
        return;
    }
    const QString description = exceptionDescription(exception);
    KRT_LOG(QStringLiteral("Unhandled exception: %1").arg(description));
    showAlert(nullptr, productName(), description);
}

void KRTPlugin::handleError(const KRTError& error)
{
    if (KRTPlugin* plugin = sharedPlugin()) {
        plugin->handleErrorImpl(error);
        return;
    }
    // The log gets domain, code and text, whereas the alert shows only the text meant for a
    // person.
    KRT_LOG(QStringLiteral("Unhandled error: %1").arg(error.description()));
    showAlert(nullptr, productName(), error.localizedDescription());
}

// Takes an optional error, so a caller can pass on its error pointer without testing it; nullptr
// means that nothing failed.
void KRTPlugin::checkError(const KRTError* error)
{
    if (error)
        handleError(*error);
}

void KRTPlugin::reportErrorWithLcalizableMessageImpl(const QString& key)
{
    const QString text = lookUp(this, key);
    KRT_LOG(QStringLiteral("Error: %1").arg(text));
    showAlert(this, productName(), text);
}

void KRTPlugin::handleExceptionImpl(const std::exception& exception)
{
    // The description is worked out once, so log and alert carry the same text.
    const QString description = exceptionDescription(exception);
    KRT_LOG(QStringLiteral("Unhandled exception: %1").arg(description));
    showAlert(this, productName(), description);
}

void KRTPlugin::handleErrorImpl(const KRTError& error)
{
    KRT_LOG(QStringLiteral("Unhandled error: %1").arg(error.description()));
    showAlert(this, productName(), error.localizedDescription());
}
