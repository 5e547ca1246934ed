/*
 * Shows reports by merging their templates and loading the result into a web page. A navigation to
 * a report URL is refused at first and starts a merge on the operation queue; the merged text then
 * goes to the scheme handler, and the same URL is loaded again and let through. The history is
 * kept here, as a list of report URLs and an index, rather than taken from the web engine. Scripts
 * can ask for merges over the same queue without changing the page. awakeFromNib creates the page,
 * so it must run before anything is loaded.
 */
#include "KRTReportViewController.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLException.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <DLReportWrapper.h>
#include <MCUserDefaults.h>
#include <TKAlert.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

#include "KRTError.h"
#include "KRTHelper.h"
#include "KRTLog.h"
#include "KRTMergeOperation.h"
#include "KRTOperationQueue.h"
#include "KRTPlugin.h"
#include "KRTReportBridge.h"
#include "KRTReportDefaults.h"
#include "KRTReportPage.h"
#include "KRTReportSchemeHandler.h"
#include "KRTReportWebEngine.h"
#include "MCUserDefaultsKRF.h"

namespace {

const char* const kErrorDomain = "KRXErrorDomain";
// installBridge finds the script under this name to remove it before it adds a new one.
const char* const kBridgeScriptName = "krtReportBridge";

QString schemePrefix()
{
    static const QString prefix = QString::fromLatin1(KRTReportViewController::kReportScheme) + QStringLiteral("://");
    return prefix;
}

// "a+b" in a query is "a b", as forms send it.
QVariantMap queryArguments(const QUrl& url)
{
    QVariantMap arguments;
    // The query stays encoded while "+" is replaced, so an encoded plus survives: "a%2Bb+c"
    // becomes "a%2Bb%20c" and then "a+b c".
    QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return arguments;
    query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    const QUrlQuery parsed(query);
    // For a repeated key the last value wins: "x=1&x=2" gives x = "2".
    for (const auto& [key, value] : parsed.queryItems(QUrl::FullyDecoded))
        arguments.insert(key, value);
    return arguments;
}

QString bridgeScriptSource()
{
    // Read once and kept for the life of the process. The web channel library comes first, so it
    // has run by the time the bridge script does; the line break keeps the two apart.
    static const QString source = [] {
        QString text;
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (channel.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(channel.readAll()) + QLatin1Char('\n');
        QFile shim(QStringLiteral(":/krtreport/KRTReportBridge.js"));
        if (shim.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(shim.readAll());
        return text;
    }();
    return source;
}

} // namespace

KRTReportViewController::KRTReportViewController(QObject* parent)
    : QObject(parent)
    , m_operationQueue(std::make_unique<KRTOperationQueue>())
{
    // Registers the compiled-in resource by hand, because a static library's own initializer can
    // be dropped by the linker.
    Q_INIT_RESOURCE(KRTReportBridge);
}

KRTReportViewController::~KRTReportViewController()
{
    // Merges running now may read the wrappers and the database; they end before we do.
    m_operationQueue->cancelAllOperations();
    m_operationQueue->waitUntilAllOperationsAreFinished();
    // A web page must not outlive its profile. It is therefore taken from the view and deleted
    // here, not left to the deletion of child objects that follows this destructor.
    if (m_webView && m_webView->page() == m_page)
        m_webView->setPage(nullptr);
    delete m_page;
    m_page = nullptr;
}

// The setters for the widgets just store them. awakeFromNib attaches the page and makes the
// connections, so it has to run after them.
void KRTReportViewController::setWebView(QWebEngineView* webView)
{
    m_webView = webView;
}
void KRTReportViewController::setProgressIndicator(QProgressBar* indicator)
{
    m_progressIndicator = indicator;
}
void KRTReportViewController::setReportPopupButton(QComboBox* popup)
{
    m_reportPopupButton = popup;
}

void KRTReportViewController::setHistoryControl(QAbstractButton* back, QAbstractButton* forward)
{
    m_backButton = back;
    m_forwardButton = forward;
}

// Can run more than once: the profile, page, channel and bridge are made the first time only,
// while the history is emptied and the widgets are connected again each time.
void KRTReportViewController::awakeFromNib()
{
    m_history.clear();
    m_historyIndex = -1;
    if (!m_profile) {
        m_profile = KRTReportWebEngine::createReportProfile(this);
        m_schemeHandler = new KRTReportSchemeHandler(this);
        // The handler also takes the two link schemes, so that a request which gets past the
        // navigation policy is denied by it.
        for (const char* scheme : {kReportScheme, "crm", "mailto"})
            m_profile->installUrlSchemeHandler(scheme, m_schemeHandler);
        m_page = new KRTReportPage(m_profile, this);
        m_channel = new QWebChannel(this);
        m_bridge = new KRTReportBridge(this);
        // Page scripts find the bridge in the channel under this name.
        m_channel->registerObject(QStringLiteral("krtReportView"), m_bridge);
        connect(m_page, &QWebEnginePage::loadStarted, this, &KRTReportViewController::ProgressDidStart);
        connect(m_page, &QWebEnginePage::loadFinished, this, &KRTReportViewController::ProgressDidFinish);
        // Pages the navigation policy never sees (about:srcdoc, about:blank) lose the bridge,
        // and the report's place shows why instead: nothing but report pages stays.
        connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
            if (url.scheme() == QLatin1String(kReportScheme))
                return;
            installBridge(false);
            // With no history entry there is no report whose place the error page could take.
            if (m_historyIndex < 0 || m_historyIndex >= m_history.size())
                return;
            KRT_LOG(QStringLiteral("Left a page of scheme %1 that the report did not open").arg(url.scheme()));
            const QUrl report = m_history.at(m_historyIndex);
            // Showing the error page starts a new load. It is queued so that this happens after
            // the page has finished announcing its URL change, not in the middle of it.
            QMetaObject::invokeMethod(
                this,
                [this, report] {
                    showErrorPage(report,
                                  localized(QStringLiteral("Report.PageLeft"),
                                            QStringLiteral("The page tried to leave the report.")));
                },
                Qt::QueuedConnection);
        });
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            // -3 (aborted) is a navigation the policy refused, not a failure.
            if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == -3
                || info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
                return;
            const KRTError error(QString::fromLatin1(kErrorDomain), info.errorCode(), info.errorString());
            KRT_LOG(QStringLiteral("error = %1").arg(error.description()));
            reportError(error);
        });
    }
    if (m_webView)
        m_webView->setPage(m_page);
    // The user's clicks and keys in the view: only they may follow a link out of the report.
    if (!m_watchingInput && QCoreApplication::instance()) {
        // The filter sits on the whole application because the web view passes its input to a
        // child widget of its own. eventFilter then picks out the events that belong to the view.
        QCoreApplication::instance()->installEventFilter(this);
        m_watchingInput = true;
    }
    if (m_reportPopupButton) {
        // A unique connection works with a member function, so a second run adds no second call.
        connect(m_reportPopupButton, QOverload<int>::of(&QComboBox::activated), this,
                &KRTReportViewController::reportPopupButtonChanged, Qt::UniqueConnection);
    }
    // Lambdas cannot be connected uniquely. The old connections are kept in a list and cut here,
    // or one click would move the history several steps after a repeated run.
    for (const QMetaObject::Connection& connection : std::as_const(m_historyConnections))
        disconnect(connection);
    m_historyConnections.clear();
    if (m_backButton)
        m_historyConnections << connect(m_backButton, &QAbstractButton::clicked, this,
                                        [this] { historyControllClicked(0); });
    if (m_forwardButton)
        m_historyConnections << connect(m_forwardButton, &QAbstractButton::clicked, this,
                                        [this] { historyControllClicked(1); });
    updateHistoryControl();
    if (m_progressIndicator)
        m_progressIndicator->hide();
}

// Asks the helper until it gets a context and then keeps that one. Callers must still expect null.
DLPObjectContext* KRTReportViewController::objectContext()
{
    if (!m_objectContext)
        m_objectContext = KRTHelper::objectContext();
    return m_objectContext;
}

void KRTReportViewController::setObjectContext(DLPObjectContext* context)
{
    m_objectContext = context;
}

QString KRTReportViewController::localized(const QString& key, const QString& english) const
{
    // The framework's table in a plug-in's bundle, else the host's own texts.
    if (DLBundle* bundle = DLBundle::bundleForObject(this)) {
        // A missing text comes back as its key, so a result equal to the key moves on to the next
        // table. A text that really equals its key, such as "OK", ends at the English one with the
        // same outcome.
        QString text = bundle->localizedString(key, QString(), QStringLiteral("KRFFramework"));
        if (text != key)
            return text;
    }
    if (DLBundle* host = DLBundle::mainBundle()) {
        QString text = host->localizedString(key);
        if (text != key)
            return text;
    }
    return english;
}

// ---------------------------------------------------------------------------------------
// Reports and the pop-up

void KRTReportViewController::setReportWrappers(const QList<DLReportWrapper*>& wrappers)
{
    m_reportWrappers = wrappers;
    if (m_reportPopupButton) {
        // Filling the list does not start a load: the pop-up is connected through activated, which
        // Qt emits for the user's choice and not for changes made by code.
        m_reportPopupButton->clear();
        for (DLReportWrapper* wrapper : wrappers) {
            const QString title = wrapper->localizedDisplayName();
            m_reportPopupButton->addItem(title, wrapper->uniqueURLName());
            m_reportPopupButton->setItemData(m_reportPopupButton->count() - 1,
                                             qulonglong(qHash(wrapper->uniqueURLName())), Qt::UserRole + 1);
        }
    }
    // With an identifier set, the last chosen report becomes current again, or the first one if
    // the stored name matches no report. This only selects it; loadCurrentReportWithInitialAction
    // loads it. The identifier therefore has to be set before the wrappers.
    if (!m_autoLoadIdentifier.isEmpty() && !wrappers.isEmpty()) {
        const QString stored = defaults().value(QStringLiteral("selectedReportUniqueURLName")).toString();
        DLReportWrapper* current = stored.isEmpty() ? nullptr : reportWrapperForUniqueURLName(stored);
        m_currentReportWrapper = current ? current : wrappers.first();
        selectPopupItemForName(m_currentReportWrapper->uniqueURLName());
        emit currentReportWrapperChanged(m_currentReportWrapper);
    }
}

// Names are compared in lower case because QUrl lowers the host part, which is where a report URL
// carries the name.
DLReportWrapper* KRTReportViewController::reportWrapperForUniqueURLName(const QString& name)
{
    if (!m_wrappersByNameBuilt) {
        for (DLReportWrapper* wrapper : std::as_const(m_reportWrappers))
            m_reportWrappersByUniqueURLName.insert(wrapper->uniqueURLName().toLower(), wrapper);
        // An empty list does not count as built, so a lookup made before the wrappers are set does
        // not fix an empty map for good. An unknown name gives null.
        m_wrappersByNameBuilt = !m_reportWrappers.isEmpty();
    }
    return m_reportWrappersByUniqueURLName.value(name.toLower()).data();
}

void KRTReportViewController::selectPopupItemForName(const QString& name)
{
    if (!m_reportPopupButton)
        return;
    const int index = m_reportPopupButton->findData(qulonglong(qHash(name.toLower())), Qt::UserRole + 1);
    if (index >= 0)
        m_reportPopupButton->setCurrentIndex(index);
}

void KRTReportViewController::reportPopupButtonChanged()
{
    if (!m_reportPopupButton)
        return;
    // The item's data holds the unique URL name. The title shown is localized and could not be
    // used for the lookup.
    const QString name = m_reportPopupButton->currentData().toString();
    defaults().insert(QStringLiteral("selectedReportUniqueURLName"), name);
    saveDefaults();
    loadReportWithUniqueURLName(name);
}

// ---------------------------------------------------------------------------------------
// Stored defaults

QString KRTReportViewController::defaultsKey() const
{
    // The key joins the bundle and the identifier, so two views with different identifiers
    // remember their reports apart: "Sidebar" gives "<bundle identifier>_ReportView_Sidebar".
    DLBundle* bundle = DLBundle::bundleForObject(this);
    const QString identifier = bundle ? bundle->bundleIdentifier() : QStringLiteral("com.wrenlo.framework");
    return QStringLiteral("%1_ReportView_%2").arg(identifier, m_autoLoadIdentifier);
}

void KRTReportViewController::setAutoLoadIdentifier(const QString& identifier)
{
    m_autoLoadIdentifier = identifier;
    if (DLPObjectContext* context = objectContext())
        krtRegisterDatabaseUserDefaultWithKey(context->userDefaults(), defaultsKey(), QStringLiteral("Dictionary"),
                                              QVariant(), false);
    // The identifier is part of the key, so values read under the old one are dropped and
    // defaults() reads again when next asked.
    m_defaultsLoaded = false;
    m_defaults.clear();
}

QVariantMap& KRTReportViewController::defaults()
{
    if (!m_defaultsLoaded) {
        // The flag is set before the read, so the store is asked once for each identifier.
        m_defaultsLoaded = true;
        if (DLPObjectContext* context = objectContext())
            m_defaults = context->userDefaults()->dictionaryForKey(defaultsKey());
    }
    return m_defaults;
}

void KRTReportViewController::saveDefaults()
{
    // Without an identifier the selection is remembered in memory only, and nothing is written
    // under a key that views would share.
    if (m_autoLoadIdentifier.isEmpty())
        return;
    if (DLPObjectContext* context = objectContext())
        context->userDefaults()->setDictionary(defaults(), defaultsKey());
}

void KRTReportViewController::registerDefaultValuesForReport(const QString& uniqueURLName, const QVariantMap& values)
{
    // Replaces what was registered for the report before. installBridge reads it with the same
    // lower-case name, so it takes effect with the next page shown.
    m_reportDefaultValues.insert(uniqueURLName.toLower(), values);
}

// ---------------------------------------------------------------------------------------
// URLs

QString KRTReportViewController::URLStringForReportWrapper(DLReportWrapper* wrapper, const QString& action)
{
    if (!wrapper)
        return {};
    // The three values are filled in with one call, so a "%1" inside an action is not taken for a
    // placeholder. An empty action means the report's initial one.
    return QStringLiteral("%1://%2/%3")
        .arg(QLatin1String(kReportScheme), wrapper->uniqueURLName(),
             action.isEmpty() ? wrapper->webViewInitialAction() : action);
}

QString KRTReportViewController::URLStringForUniqueURLName(const QString& name, const QString& action)
{
    return URLStringForReportWrapper(reportWrapperForUniqueURLName(name), action);
}

void KRTReportViewController::loadReportWithUniqueURLName(const QString& name)
{
    const QString url = URLStringForUniqueURLName(name);
    if (url.isEmpty()) {
        reportErrorWithMessage(QStringLiteral("No matching report wrapper for unique URL name: %1").arg(name));
        return;
    }
    // This load reaches decidePolicyForNavigation, which refuses it and starts the merge; no
    // template is read here.
    if (m_page)
        m_page->load(QUrl(url));
}

void KRTReportViewController::loadCurrentReportWithInitialAction()
{
    if (m_currentReportWrapper)
        loadReportWithUniqueURLName(m_currentReportWrapper->uniqueURLName());
}

// Maps the other forms of a report's address to the report scheme. A URL that fits none comes back
// unchanged, so callers have to check the scheme of the result.
QUrl KRTReportViewController::reportSchemeURLForURL(const QUrl& url) const
{
    const QString text = url.toString(QUrl::FullyEncoded);
    // The rest of the text is kept encoded as it was. Strict parsing makes a malformed one invalid
    // instead of letting QUrl repair it.
    if (text.startsWith(QLatin1String(kRenderedBase)))
        return QUrl(schemePrefix() + text.mid(int(qstrlen(kRenderedBase))), QUrl::StrictMode);
    if (url.isLocalFile()) {
        const QString path = url.path();
        for (DLReportWrapper* wrapper : m_reportWrappers) {
            const QString folder = wrapper->originalPath();
            // The added slash keeps a neighbouring folder out: "/r/sales2/a.html" does not belong
            // to "/r/sales".
            if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
                continue;
            // The file name alone becomes the action, encoded again because path() had decoded it.
            // With "/r/sales" as the folder of a report named "sales",
            // "/r/sales/list.html?x=1#top" gives the action "list.html" and keeps "?x=1#top".
            QString mapped = QStringLiteral("%1://%2/%3")
                                 .arg(QLatin1String(kReportScheme), wrapper->uniqueURLName(),
                                      QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).fileName())));
            if (!url.query().isEmpty())
                mapped += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
            if (!url.fragment().isEmpty())
                mapped += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
            return QUrl(mapped);
        }
    }
    return url;
}

QString KRTReportViewController::actionForURL(const QUrl& url, DLReportWrapper* wrapper)
{
    const QString path = url.path(QUrl::FullyDecoded);
    // A path of "/" or nothing names no page and gives the initial action; "/list.html" gives
    // "list.html".
    if (path.size() >= 2)
        return path.mid(1);
    return wrapper ? wrapper->webViewInitialAction() : QString();
}

// Resolves a relative path and returns it only if it ends at a regular file inside the folder.
// Otherwise the result is empty and the reason goes to error, if given. Page templates and the
// files a page asks for both pass through here.
QString KRTReportViewController::containedFilePath(const QString& folder, const QString& relative, QString* error)
{
    auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return QString();
    };
    // The root is made canonical as well, since a folder reached through a link would otherwise
    // never match the resolved file. An absent folder gives an empty path.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return refuse(QStringLiteral("The report's folder %1 does not exist.").arg(folder));
    if (relative.isEmpty() || relative.contains(QChar(0)) || QDir::isAbsolutePath(relative))
        return refuse(QStringLiteral("The page \"%1\" is not in the report's folder.").arg(relative));
    const QFileInfo candidate(root + QLatin1Char('/') + relative);
    QString resolved = candidate.canonicalFilePath(); // links and ".." followed
    if (resolved.isEmpty()) {
        // Name the escape when the lexical path already leaves the folder.
        const QString lexical = QDir::cleanPath(candidate.absoluteFilePath());
        if (!lexical.startsWith(root + QLatin1Char('/')))
            return refuse(QStringLiteral("The page \"%1\" is not in the report's folder.").arg(relative));
        return refuse(QStringLiteral("The report has no page \"%1\".").arg(relative));
    }
    // Checked after links and ".." are resolved: in "/r/sales", "../sales2/a.html" becomes
    // "/r/sales2/a.html", which does not begin with "/r/sales/".
    if (!resolved.startsWith(root + QLatin1Char('/')))
        return refuse(QStringLiteral("The page \"%1\" is not in the report's folder.").arg(relative));
    // A folder inside the root gets this far and is refused here.
    if (!QFileInfo(resolved).isFile())
        return refuse(QStringLiteral("The report has no page \"%1\".").arg(relative));
    return resolved;
}

QString KRTReportViewController::templatePathForAction(DLReportWrapper* wrapper, const QString& action, QString* error)
{
    if (!wrapper || wrapper->originalPath().isEmpty()) {
        if (error)
            *error = QStringLiteral("The report has no folder.");
        return {};
    }
    // The wrapper turns the action into a file name first, and that name is what gets checked, so
    // an action holding ".." is held to the folder too.
    return containedFilePath(wrapper->originalPath(), wrapper->webViewFilenameForAction(action), error);
}

// Collects the values a template can use. It runs on the caller's thread, before the operation is
// queued. The map carries plain pointers to the context, the wrapper and this controller, which is
// why the destructor waits for the queue.
QVariantMap KRTReportViewController::mergeObjectForURL(const QUrl& url, DLReportWrapper* wrapper)
{
    QVariantMap merge;
    DLPObjectContext* context = objectContext();
    merge.insert(QStringLiteral("objectContext"), QVariant::fromValue<QObject*>(context));
    merge.insert(QStringLiteral("reportWrapper"), QVariant::fromValue<QObject*>(wrapper));
    merge.insert(QStringLiteral("action"), actionForURL(url, wrapper));
    merge.insert(QStringLiteral("query"), queryArguments(url));
    QString framework;
    if (DLBundle* reporting = DLBundle::bundleWithIdentifier(QStringLiteral("com.crmhost.MCReporting"))) {
        const QString web = reporting->pathForResource(QStringLiteral("Web"), QString());
        if (!web.isEmpty() && !web.startsWith(QLatin1Char(':')))
            framework = QUrl::fromLocalFile(web + QLatin1Char('/')).toString().chopped(1);
    }
    merge.insert(QStringLiteral("framework"), framework);
    const QString folder = wrapper ? wrapper->originalPath() : QString();
    merge.insert(QStringLiteral("baseURL"),
                 folder.isEmpty() ? QString() : QUrl::fromLocalFile(folder + QLatin1Char('/')).toString().chopped(1));
    merge.insert(QStringLiteral("resources"), folder);
    merge.insert(QStringLiteral("selectedObjects"), m_selectedObjects);
    merge.insert(QStringLiteral("reportViewController"), QVariant::fromValue<QObject*>(this));
    if (wrapper) {
        // The wrapper gets the parsed query and may add values, but an entry already set above
        // keeps its value.
        const QVariantMap extra = wrapper->mergeValues(context, merge.value(QStringLiteral("query")).toMap());
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            if (!merge.contains(it.key()))
                merge.insert(it.key(), it.value());
    }
    return merge;
}

// ---------------------------------------------------------------------------------------
// Navigation

void KRTReportViewController::recordHistory(const QUrl& url)
{
    // goBack and goForward have moved the index already. The flag covers one navigation, which
    // must neither add an entry nor cut off those ahead.
    if (m_historyControlHasBeenClicked) {
        m_historyControlHasBeenClicked = false;
    } else if (!m_externalURLSchemes.contains(url.scheme(), Qt::CaseInsensitive)) {
        // A URL equal to the current entry adds nothing, so a reload leaves the history alone.
        // Otherwise the entries ahead are dropped: with A, B, C and the index at B, going to D
        // leaves A, B, D and the index at 2.
        if (m_history.isEmpty() || m_history.value(m_historyIndex) != url) {
            while (m_history.size() > m_historyIndex + 1)
                m_history.removeLast();
            m_history.append(url);
            m_historyIndex = int(m_history.size()) - 1;
        }
    }
    updateHistoryControl();
}

bool KRTReportViewController::takeUserInput()
{
    // Input counts for 1.5 seconds and for one link. It is used up even when it was too old, so a
    // single click cannot let a second link through.
    const bool recent = m_userInput.isValid() && m_userInput.elapsed() < 1500;
    m_userInput.invalidate();
    return recent;
}

bool KRTReportViewController::eventFilter(QObject* watched, QEvent* event)
{
    bool input = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // A right click opens a menu and follows no link; the other buttons count.
        input = static_cast<QMouseEvent*>(event)->button() != Qt::RightButton;
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        input = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        break;
    }
    case QEvent::TouchEnd:
        input = true;
        break;
    default:
        break;
    }
    if (input && m_webView) {
        // The filter sees input for the whole application, so the receiver must be the view or a
        // widget inside it. A click elsewhere in the window permits nothing.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == m_webView || m_webView->isAncestorOf(widget)))
            m_userInput.start();
    }
    return QObject::eventFilter(watched, event);
}

QString KRTReportViewController::withContentSecurityPolicy(const QString& html)
{
    // The policy names the scheme as literal text. It has to stay equal to kReportScheme, or the
    // page could not load its own style sheets and images.
    static const QString meta = QStringLiteral(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src krwreport: data: blob: 'unsafe-inline' "
        "'unsafe-eval'; connect-src krwreport:; worker-src krwreport:; form-action krwreport:; object-src 'none'; "
        "base-uri krwreport:\">");
    // After a doctype, which must come first; else at the start, where the parser puts it in the head.
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = doctype.match(html);
    // For "<!DOCTYPE html><html>" the tag goes in at position 15, right after the doctype. Put
    // before it, the browser would fall back to quirks mode.
    const qsizetype at = match.hasMatch() ? match.capturedEnd() : 0;
    return html.left(at) + meta + html.mid(at);
}

bool KRTReportViewController::decidePolicyForNavigation(const QUrl& requested, bool isMainFrame, bool isRedirect,
                                                        bool byUser)
{
    // Frames inside the page load directly: no merge, no history entry.
    if (!isMainFrame) {
        ProgressDidStart();
        return true;
    }
    // A new page makes running merges pointless. Those started by scripts share the queue and are
    // cancelled as well, also when the navigation is then refused.
    m_operationQueue->cancelAllOperations();
    if (requested.isEmpty() || !requested.isValid())
        return false;
    // A redirect takes the place of the page it came from: with A, B and the index at B, B is
    // removed here and recordHistory then adds the target after A.
    if (isRedirect && m_lastMainFrameURL.isValid()) {
        const qsizetype at = m_history.indexOf(m_lastMainFrameURL);
        if (at >= 0 && at <= m_historyIndex) {
            m_history.removeAt(m_historyIndex);
            --m_historyIndex;
        }
    }
    // The second pass for a report URL, started by showRenderedPage. The mark is cleared at once,
    // so a later request for the same URL, such as a reload, merges the template anew.
    if (m_renderedURL.isValid() && requested == m_renderedURL) {
        ProgressDidStart();
        m_renderedURL.clear();
        m_lastMainFrameURL = requested;
        return true;
    }
    // Mapped before the scheme is judged, so a file link into a report's folder counts as a report
    // page and not as a refused file.
    const QUrl url = reportSchemeURLForURL(requested);
    const QString scheme = url.scheme().toLower();
    // Nothing leaves the report page. Links out of it (the browser, the mail program, the
    // host's objects) are followed for the user's click only: a page's script could put
    // what it shows into such a URL.
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool external = web || scheme == QLatin1String("mailto") || scheme == QLatin1String("crm");
    if (external && !byUser) {
        KRT_LOG(QStringLiteral("Refused a %1: link the page followed without the user's click").arg(scheme));
        return false;
    }
    if (web) {
        // Web links return before recordHistory, so back and forward stay within the report.
        DLWorkspace::openURL(url.toString(QUrl::FullyEncoded));
        return false;
    }
    // The view's first, empty page; any other page of another scheme (blob:, data:, about:,
    // qrc:, file:, unknown ones) would be a page outside the report's rules.
    if (scheme == QLatin1String("about") && url.toString() == QLatin1String("about:blank")
        && !m_lastMainFrameURL.isValid() && m_history.isEmpty())
        return true;
    if (!external && scheme != QLatin1String(kReportScheme)) {
        KRT_LOG(QStringLiteral("Refused a page of scheme %1: outside the report").arg(scheme));
        return false;
    }
    // From here on the navigation is accepted in some form. This also uses up the mark left by the
    // back and forward buttons.
    recordHistory(url);
    if (scheme == QLatin1String("crm") && url.host().compare(QLatin1String("ShowObject"), Qt::CaseInsensitive) == 0) {
        const QStringList components = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // As path components with the leading "/": fewer than 3 lets the link through.
        if (components.size() + 1 < 3) {
            installBridge(false);
            m_lastMainFrameURL = url;
            return true;
        }
        showObjectForEntityNamed(components.at(0), components.at(1).toLongLong(), false);
        return false;
    }
    if (scheme == QLatin1String("mailto")) {
        DLWorkspace::openURL(url.toString(QUrl::FullyEncoded));
        return false;
    }
    if (scheme != QLatin1String(kReportScheme)) {
        KRT_LOG(QStringLiteral("Refused a %1: link outside the host's objects").arg(scheme));
        return false;
    }
    // The engine's own load is refused because the template must be merged first. The merged page
    // is loaded later under the same URL.
    loadReportURL(url);
    return false;
}

void KRTReportViewController::loadReportURL(const QUrl& url)
{
    ProgressDidStart();
    DLReportWrapper* wrapper = reportWrapperForUniqueURLName(url.host());
    if (!wrapper) {
        // No load follows here, so loadFinished will not hide the indicator. The error page
        // further down is a real load and ends it by itself.
        ProgressDidFinish();
        reportErrorWithMessage(QStringLiteral("No matching report wrapper for unique URL name: %1").arg(url.host()));
        return;
    }
    if (m_currentReportWrapper != wrapper) {
        m_currentReportWrapper = wrapper;
        emit currentReportWrapperChanged(wrapper);
    }
    // Runs after the current report has changed and before the template is chosen and its values
    // are collected.
    prepareLoadingReportWrapper(wrapper);
    selectPopupItemForName(url.host());
    if (!m_autoLoadIdentifier.isEmpty()) {
        defaults().insert(QStringLiteral("selectedReportUniqueURLName"), wrapper->uniqueURLName());
        saveDefaults();
    }
    QString error;
    // The action comes from the URL and may name anything; a refusal is shown in the page's place,
    // with its reason.
    const QString path = templatePathForAction(wrapper, actionForURL(url, wrapper), &error);
    if (path.isEmpty()) {
        KRT_LOG(QStringLiteral("Refused report page %1: %2").arg(url.toString(), error));
        showErrorPage(url, error);
        return;
    }
    QString templateString;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        templateString = QString::fromUtf8(file.readAll());
    auto operation = std::make_shared<KRTMergeOperation>(mergeObjectForURL(url, wrapper), templateString,
                                                         [this, url](const QString& merged) {
                                                             // Kept for openInBrowser, which writes this text to
                                                             // a file.
                                                             m_mergedString = merged;
                                                             showRenderedPage(url, merged, true);
                                                         });
    // Set before the operation is queued, since it may start on another thread at once. With this
    // object as the context, the result is meant for the controller and the page it owns.
    operation->setDeliveryContext(this);
    m_operationQueue->addOperation(operation);
}

void KRTReportViewController::showRenderedPage(const QUrl& url, const QString& html, bool withBridge)
{
    if (!m_page)
        return;
    // All of this must be in place before load: the mark lets the navigation through, the handler
    // needs the text to answer with, and the bridge script has to be there when the document is
    // created. The signal below tells that the load was started, not that it has finished.
    m_renderedURL = url;
    m_schemeHandler->setRenderedPage(url, withContentSecurityPolicy(html));
    installBridge(withBridge);
    m_page->load(url);
    emit reportPageLoaded(url);
}

void KRTReportViewController::showErrorPage(const QUrl& url, const QString& message)
{
    const QString title = localized(QStringLiteral("Report.PageRefused"), QStringLiteral("This page cannot be shown"));
    // The message can contain text from the URL, such as the page's name, so it is escaped. An
    // error page gets no bridge: it has no use for the report's defaults.
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "<style>body{font-family:sans-serif;margin:32px;color:#333}"
                                        "h1{font-size:18px}</style></head><body><h1>%1</h1><p>%2</p></body></html>")
                             .arg(title.toHtmlEscaped(), message.toHtmlEscaped());
    m_mergedString = html;
    showRenderedPage(url, html, false);
}

void KRTReportViewController::installBridge(bool install)
{
    if (!m_page)
        return;
    // Removed first in either case. Otherwise the old script would stay beside the new one and run
    // with the defaults of an earlier page.
    QWebEngineScriptCollection& scripts = m_page->scripts();
    for (const QWebEngineScript& script : scripts.find(QString::fromLatin1(kBridgeScriptName)))
        scripts.remove(script);
    if (!install) {
        // Without the channel a page cannot reach the bridge, and without the defaults object
        // setDefault has nothing to write to.
        m_page->setWebChannel(nullptr);
        m_reportDefaults.reset();
        return;
    }
    // Made again for each page, so the snapshot holds what is stored now. m_currentReportWrapper
    // must already be the report being shown.
    m_reportDefaults = std::make_unique<KRTReportDefaults>(m_currentReportWrapper.data(),
                                                           objectContext() ? objectContext()->userDefaults() : nullptr);
    if (m_currentReportWrapper)
        m_reportDefaults->registerDefaultValues(
            m_reportDefaultValues.value(m_currentReportWrapper->uniqueURLName().toLower()));
    QString source = bridgeScriptSource();
    // The text has to match the placeholder in the bridge script to the letter. If it does not,
    // nothing is replaced and the page sees no stored values.
    source.replace(QStringLiteral("/*KRT_SNAPSHOT*/ {\"data\": {}, \"fallback\": {}}"),
                   KRTReportBridge::defaultsSnapshot(m_reportDefaults->data(), m_reportDefaults->defaultValues()));
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kBridgeScriptName));
    script.setSourceCode(source);
    // Runs before the page's own scripts and in their world, so they find its objects from their
    // first line. Frames inside the page do not get it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
    m_page->setWebChannel(m_channel);
}

// ---------------------------------------------------------------------------------------
// History

bool KRTReportViewController::canGoBack() const
{
    return m_historyIndex > 0;
}

bool KRTReportViewController::canGoForward() const
{
    // Also right for an empty history: the index is -1, and 0 < 0 is false.
    return m_historyIndex + 1 < m_history.size();
}

void KRTReportViewController::goBack()
{
    if (!canGoBack() || !m_page)
        return;
    // The mark and the index are set before the load, because recordHistory relies on both. The
    // page is merged again from its URL, not restored from a copy.
    m_historyControlHasBeenClicked = true;
    --m_historyIndex;
    m_page->load(m_history.at(m_historyIndex));
}

void KRTReportViewController::goForward()
{
    if (!canGoForward() || !m_page)
        return;
    m_historyControlHasBeenClicked = true;
    ++m_historyIndex;
    m_page->load(m_history.at(m_historyIndex));
}

void KRTReportViewController::historyControllClicked(int segment)
{
    if (segment == 0)
        goBack();
    else
        goForward();
}

void KRTReportViewController::updateHistoryControl()
{
    if (m_backButton)
        m_backButton->setEnabled(canGoBack());
    if (m_forwardButton)
        m_forwardButton->setEnabled(canGoForward());
}

// ---------------------------------------------------------------------------------------
// Host objects

void KRTReportViewController::showObjectForEntityNamed(const QString& entityName, const QVariant& primaryKey,
                                                       bool editing)
{
    Q_UNUSED(editing); // the host's window selects; it has no editor to open
    // The main window comes to the front before the lookup, so it is in view even when the object
    // is not found.
    DLWindowController* controller = KRTHelper::activeMainWindowController();
    if (QWidget* window = controller ? controller->window() : nullptr) {
        window->raise();
        window->activateWindow();
    }
    DLPObject* object = nullptr;
    if (DLPObjectContext* context = objectContext()) {
        // Entity names come from links and scripts and may be unknown to the database. An
        // exception is logged and then handled like an object that was not found.
        try {
            object = context->objectForEntityNamed(entityName, primaryKey);
        } catch (const DLException& e) {
            KRT_LOG(QStringLiteral("caught exception: %1").arg(e.reason()));
        }
    }
    if (!object) {
        reportErrorWithMessage(QStringLiteral("Could not find object for entity named '%1' with primary key = %2!")
                                   .arg(entityName, primaryKey.toString()));
        return;
    }
    // The host's database window has no tabs: the current and a new tab both select the object there.
    if (m_showObjectMode == 0 || m_showObjectMode == 1) {
        // Without a main window nothing is selected, and no error is reported.
        if (controller)
            controller->selectObjects({object});
    } else if (m_showObjectMode == 2) {
        KRTHelper::pushTabViewSlideoverWithObject(object, false);
    }
}

// ---------------------------------------------------------------------------------------
// Actions

void KRTReportViewController::reload()
{
    // The page keeps its report URL, so a reload passes the navigation policy and merges the
    // template with current data.
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

QString KRTReportViewController::printJobTitle() const
{
    return m_currentReportWrapper ? m_currentReportWrapper->displayName() : QString();
}

void KRTReportViewController::print()
{
    if (!m_webView)
        return;
    // Printing goes on after the dialog has closed, so the printer is created on the heap. It is
    // deleted on cancel, or else when the view reports that printing has finished.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(printJobTitle());
    auto* dialog = new QPrintDialog(printer, m_webView->window());
    dialog->setWindowTitle(printJobTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, printer](int result) {
        if (result != QDialog::Accepted) {
            delete printer;
            return;
        }
        // Holds the connection for this one job; deleting it ends the connection, so a later job
        // cannot delete the same printer again.
        auto* guard = new QObject(this);
        connect(m_webView, &QWebEngineView::printFinished, guard, [printer, guard] {
            delete printer;
            guard->deleteLater();
        });
        print(printer);
    });
    dialog->open();
}

void KRTReportViewController::print(QPrinter* printer)
{
    if (!m_webView)
        return;
    // Counted before printing starts, so that the end of the job finds it.
    ++m_printJobs;
    connect(m_webView, &QWebEngineView::printFinished, this, &KRTReportViewController::endPrintJob,
            Qt::SingleShotConnection);
    m_webView->print(printer);
}

void KRTReportViewController::printToPdf(const QString& path)
{
    if (!m_page)
        return;
    ++m_printJobs;
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, &KRTReportViewController::endPrintJob,
            Qt::SingleShotConnection);
    m_page->printToPdf(path);
}

void KRTReportViewController::endPrintJob()
{
    // With two jobs counted, the first call leaves 1 and stays silent; the second reaches 0 and
    // emits the signal.
    if (m_printJobs > 0 && --m_printJobs == 0)
        emit printingEnded();
}

namespace {

std::unique_ptr<QTemporaryDir>& browserCopiesFolder()
{
    // Shared by all controllers in the process. QTemporaryDir deletes its folder when it is
    // destroyed.
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

QString KRTReportViewController::browserCopiesPath()
{
    std::unique_ptr<QTemporaryDir>& folder = browserCopiesFolder();
    if (!folder) {
        // The pages hold customers' messages: a folder only the user can enter (QTemporaryDir
        // makes it 0700), in the user's own runtime folder rather than the shared temporary one.
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(base);
        folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("wrenlo-reports-XXXXXX")));
        if (!folder->isValid()) {
            // Dropped again after a failure, so the next call makes a new attempt instead of using
            // an invalid folder.
            folder.reset();
            return {};
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &KRTReportViewController::removeBrowserCopies);
    }
    return folder->path();
}

void KRTReportViewController::removeBrowserCopies()
{
    // Deletes the folder with every page in it. A later browserCopiesPath makes a new one.
    browserCopiesFolder().reset();
}

QString KRTReportViewController::tempURL()
{
    const QString folder = browserCopiesPath();
    if (folder.isEmpty())
        return {};
    // Each controller reuses one file, so opening a page again replaces the earlier copy. If the
    // folder has been removed and made anew, the old path no longer lies in it and a new name is
    // chosen.
    if (m_tempURL.isEmpty() || !QUrl(m_tempURL).toLocalFile().startsWith(folder + QLatin1Char('/')))
        m_tempURL = QUrl::fromLocalFile(QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                              + QStringLiteral(".html")))
                        .toString();
    return m_tempURL;
}

void KRTReportViewController::openInBrowser()
{
    const QUrl url(tempURL());
    if (url.isEmpty()) {
        reportErrorWithMessage(QStringLiteral("No private folder for the page could be made."));
        return;
    }
    // The text goes to a temporary file that takes the final name on commit, so the browser never
    // reads half a page. The permissions are set before that, and a failed step leaves the earlier
    // file untouched.
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(m_mergedString.toUtf8()) < 0
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.commit()) {
        reportError(KRTError(QString::fromLatin1(kErrorDomain), 0, file.errorString()));
        return;
    }
    DLWorkspace::openURL(url.toString());
}

void KRTReportViewController::prepareLoadingReportWrapper(DLReportWrapper*)
{ }

void KRTReportViewController::reportError(const KRTError& error)
{
    KRTPlugin::handleError(error);
}

void KRTReportViewController::reportErrorWithMessage(const QString& message)
{
    reportError(KRTError(QString::fromLatin1(kErrorDomain), 0, message));
}

void KRTReportViewController::ProgressDidStart()
{
    if (m_progressIndicator) {
        // A range of 0 to 0 makes the bar show activity without a measure. Starts are not counted:
        // one finish hides the bar, however many starts came before.
        m_progressIndicator->setRange(0, 0);
        m_progressIndicator->show();
    }
    emit progressChanged(true);
}

void KRTReportViewController::ProgressDidFinish()
{
    if (m_progressIndicator)
        m_progressIndicator->hide();
    emit progressChanged(false);
}

// ---------------------------------------------------------------------------------------
// Script panels, console and bridge

void KRTReportViewController::runJavaScriptAlertPanel(const QString& message)
{
    TKAlert::inform(QStringLiteral("Wrenlo"), message, m_webView ? m_webView->window() : nullptr,
                    localized(QStringLiteral("OK"), QStringLiteral("OK")));
}

bool KRTReportViewController::runJavaScriptConfirmPanel(const QString& message)
{
    const QStringList buttons = {localized(QStringLiteral("OK"), QStringLiteral("OK")),
                                 localized(QStringLiteral("Sheet.Cancel"), QStringLiteral("Cancel"))};
    // The answer is the index of the chosen button, so 0 is OK. The script waits for it, since its
    // confirm call needs the result.
    return TKAlert::ask(QStringLiteral("Wrenlo"), message, buttons, m_webView ? m_webView->window() : nullptr,
                        TKAlertStyleInformational)
        == 0;
}

void KRTReportViewController::addConsoleMessage(int level, const QString& message, int line, const QString& source)
{
    if (level != QWebEnginePage::ErrorMessageLevel)
        return;
    KRT_LOG(QStringLiteral("JavaScript console.error: %1")
                .arg(QStringLiteral("%1 (%2:%3)").arg(message, source).arg(line)));
}

// Merges a page for a script and hands back the text. It makes the same checks as loadReportURL
// but leaves the shown page, the current report and the history alone. On failure finished gets a
// reason and a null text; on success a null reason and the merged text.
void KRTReportViewController::mergeForScript(const QString& urlText, const QVariantMap& queryAdditions,
                                             std::function<void(const QString&, const QString&)> finished)
{
    const QUrl url = reportSchemeURLForURL(QUrl(urlText));
    if (url.scheme() != QLatin1String(kReportScheme)) {
        finished(QStringLiteral("Not a valid report URL!"), QString());
        return;
    }
    DLReportWrapper* wrapper = reportWrapperForUniqueURLName(url.host());
    if (!wrapper) {
        finished(QStringLiteral("No matching report wrapper for unique URL name: %1").arg(url.host()), QString());
        return;
    }
    QString error;
    const QString path = templatePathForAction(wrapper, actionForURL(url, wrapper), &error);
    if (path.isEmpty()) {
        finished(error, QString());
        return;
    }
    QString templateString;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        templateString = QString::fromUtf8(file.readAll());
    QVariantMap merge = mergeObjectForURL(url, wrapper);
    QVariantMap query = merge.value(QStringLiteral("query")).toMap();
    // The script's additions win over the URL: "?page=1" with page = 2 added merges with 2.
    for (auto it = queryAdditions.constBegin(); it != queryAdditions.constEnd(); ++it)
        query.insert(it.key(), it.value());
    merge.insert(QStringLiteral("query"), query);
    // The callback is moved into the operation only now, after the last early return that still
    // needs it.
    auto operation = std::make_shared<KRTMergeOperation>(
        merge, templateString,
        [finished = std::move(finished)](const QString& merged) { finished(QString(), merged); });
    operation->setDeliveryContext(this);
    m_operationQueue->addOperation(operation);
}
