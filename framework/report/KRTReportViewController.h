#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWebEngineView>

#include <DLPObjectContext.h>
#include <DLReportWrapper.h>

#include <functional>
#include <memory>

class KRTError;
class KRTMergeOperation;
class KRTOperationQueue;
class KRTReportBridge;
class KRTReportDefaults;
class KRTReportPage;
class KRTReportSchemeHandler;
class QPrinter;
class QWebChannel;
class QWebEngineProfile;

// Shows the host's reports in a web view. Every report has URLs of the scheme "krwreport"
// (krwreport://<unique URL name>/<action>?query#fragment); navigating to one reads the
// action's template from the report's folder, merges it in the background and shows the
// result under that same URL, so relative links lead back into the scheme. Around it: its
// own back/forward history, the report pop-up, host-object links
// (crm://ShowObject/<Entity>/<key>), mailto links, printing, opening the page in the
// browser, and the script globals "reportView" and "defaults" on the report's own pages.
//
// Report pages live in a profile of their own: they cannot read file URLs or reach the
// network, and an action never leaves its report's folder.
class KRTReportViewController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kReportScheme = "krwreport";
    static constexpr const char* kRenderedBase = "file:///dev/0/";

    explicit KRTReportViewController(QObject* parent = nullptr);
    ~KRTReportViewController() override;

    // Outlets; connect them, then call awakeFromNib. Only the web view is required.
    void setWebView(QWebEngineView* webView);
    void setProgressIndicator(QProgressBar* indicator);
    void setReportPopupButton(QComboBox* popup);
    void setHistoryControl(QAbstractButton* back, QAbstractButton* forward);
    void awakeFromNib();

    QWebEngineView* webView() const { return m_webView; }
    KRTReportPage* page() const { return m_page; }

    DLPObjectContext* objectContext();
    void setObjectContext(DLPObjectContext* context);

    // Not owned: the wrappers must outlive the controller.
    void setReportWrappers(const QList<DLReportWrapper*>& wrappers);
    QList<DLReportWrapper*> reportWrappers() const { return m_reportWrappers; }
    DLReportWrapper* currentReportWrapper() const { return m_currentReportWrapper; }
    DLReportWrapper* reportWrapperForUniqueURLName(const QString& name);

    void setAutoLoadIdentifier(const QString& identifier);
    QString autoLoadIdentifier() const { return m_autoLoadIdentifier; }
    QString defaultsKey() const;
    QVariantMap& defaults();
    void saveDefaults();

    // Fallback values of a report's "defaults", registered whenever its pages get them.
    void registerDefaultValuesForReport(const QString& uniqueURLName, const QVariantMap& values);

    void setShowObjectMode(qint64 mode) { m_showObjectMode = mode; }
    qint64 showObjectMode() const { return m_showObjectMode; }
    void setSelectedObjects(const QVariantList& objects) { m_selectedObjects = objects; }
    void setExternalURLSchemes(const QStringList& schemes) { m_externalURLSchemes = schemes; }
    QStringList externalURLSchemes() const { return m_externalURLSchemes; }

    void loadReportWithUniqueURLName(const QString& name);
    void loadCurrentReportWithInitialAction();
    QString URLStringForUniqueURLName(const QString& name, const QString& action = {});
    static QString URLStringForReportWrapper(DLReportWrapper* wrapper, const QString& action = {});

    QUrl reportSchemeURLForURL(const QUrl& url) const;
    QVariantMap mergeObjectForURL(const QUrl& url, DLReportWrapper* wrapper);
    static QString actionForURL(const QUrl& url, DLReportWrapper* wrapper);
    // The template file of an action, inside the report's folder and nowhere else; empty
    // (with the reason in `error`) when the action leads outside it or to nothing.
    static QString templatePathForAction(DLReportWrapper* wrapper, const QString& action, QString* error = nullptr);
    // `relative` inside `folder` after following links and "..": its canonical path, else empty.
    static QString containedFilePath(const QString& folder, const QString& relative, QString* error = nullptr);

    void showObjectForEntityNamed(const QString& entityName, const QVariant& primaryKey, bool editing);

    void reload();
    void print();                  // the print panel, as a sheet on the view's window
    void print(QPrinter* printer); // straight to a printer (a PDF file printer, too)
    void printToPdf(const QString& path);
    // A page that is printing must live until its printing ends.
    bool isPrinting() const { return m_printJobs > 0; }
    void openInBrowser();
    void reportPopupButtonChanged();
    void historyControllClicked(int segment);
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void updateHistoryControl();
    virtual void prepareLoadingReportWrapper(DLReportWrapper* wrapper);
    QString printJobTitle() const;
    void reportError(const KRTError& error);
    void reportErrorWithMessage(const QString& message);

    // What the controller remembers, for the window around it (and tests).
    QList<QUrl> history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    QString mergedString() const { return m_mergedString; }
    QUrl renderedURL() const { return m_renderedURL; }
    QString tempURL();
    // The private folder (0700) of the pages opened in the browser, made on first use in the
    // user's runtime folder and removed with its pages when the application quits.
    static QString browserCopiesPath();
    static void removeBrowserCopies();
    KRTOperationQueue* operationQueue() const { return m_operationQueue.get(); }
    KRTReportDefaults* reportDefaults() const { return m_reportDefaults.get(); }

    // The navigation policy of the main frame and of frames: true lets the web view load `url`.
    // The main frame shows report pages only; a link out of the report (web, mail, host
    // object) opens only when `byUser` (the user's click on it), never for the page's script.
    bool decidePolicyForNavigation(const QUrl& url, bool isMainFrame, bool isRedirect, bool byUser = true);
    // Whether the user clicked or typed in the view a moment ago; each input serves one link.
    bool takeUserInput();
    // The rules a report page is served with (a Content-Security-Policy): its scripts reach
    // nothing and start no worker outside the report scheme.
    static QString withContentSecurityPolicy(const QString& html);
    // Script panels and console of the page.
    void runJavaScriptAlertPanel(const QString& message);
    bool runJavaScriptConfirmPanel(const QString& message);
    void addConsoleMessage(int level, const QString& message, int line, const QString& source);

    // The script bridge's merge: maps `urlText` into the report scheme, merges and answers
    // through `finished(error, result)` on the main thread (error empty on success).
    void mergeForScript(const QString& urlText, const QVariantMap& queryAdditions,
                        std::function<void(const QString& error, const QString& result)> finished);

signals:
    void currentReportWrapperChanged(DLReportWrapper* wrapper);
    // A merged page was handed to the web view (tests and the window wait for it).
    void reportPageLoaded(const QUrl& url);
    void progressChanged(bool running);
    void printingEnded();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void endPrintJob();
    void ProgressDidStart();
    void ProgressDidFinish();
    void loadReportURL(const QUrl& url);
    void showRenderedPage(const QUrl& url, const QString& html, bool withBridge);
    void showErrorPage(const QUrl& url, const QString& message);
    void installBridge(bool install);
    void recordHistory(const QUrl& url);
    void selectPopupItemForName(const QString& name);
    QString localized(const QString& key, const QString& english) const;

    QPointer<QWebEngineView> m_webView;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QComboBox> m_reportPopupButton;
    QPointer<QAbstractButton> m_backButton;
    QPointer<QAbstractButton> m_forwardButton;
    QList<QMetaObject::Connection> m_historyConnections;

    QPointer<DLPObjectContext> m_objectContext;
    QList<DLReportWrapper*> m_reportWrappers;
    QPointer<DLReportWrapper> m_currentReportWrapper;
    QHash<QString, QPointer<DLReportWrapper>> m_reportWrappersByUniqueURLName;
    bool m_wrappersByNameBuilt = false;
    QString m_autoLoadIdentifier;
    bool m_defaultsLoaded = false;
    QVariantMap m_defaults;
    qint64 m_showObjectMode = 0;
    QVariantList m_selectedObjects;
    QHash<QString, QVariantMap> m_reportDefaultValues;
    QStringList m_externalURLSchemes{QStringLiteral("crm"), QStringLiteral("mailto")};
    QUrl m_renderedURL;
    QString m_mergedString;
    QString m_tempURL;
    QUrl m_lastMainFrameURL;
    QList<QUrl> m_history;
    int m_historyIndex = -1;
    bool m_historyControlHasBeenClicked = false;
    QElapsedTimer m_userInput;
    bool m_watchingInput = false;

    QWebEngineProfile* m_profile = nullptr;
    KRTReportPage* m_page = nullptr;
    int m_printJobs = 0;
    KRTReportSchemeHandler* m_schemeHandler = nullptr;
    QWebChannel* m_channel = nullptr;
    KRTReportBridge* m_bridge = nullptr;
    std::unique_ptr<KRTReportDefaults> m_reportDefaults;
    std::unique_ptr<KRTOperationQueue> m_operationQueue;
};
