/*
 * Opens and runs a window that shows reports beside a database window. Once the hook is installed,
 * the host's report requests arrive in showReports, which finds or makes the controller for that
 * database window, places a new window on the screen, hands over the report folders and then asks
 * for the named report. The toolbar drives the report view controller directly, and its change of
 * report comes back to updateTitle. Closing the window ends this object through the window's
 * destroyed signal. The page goes first, then the report view controller, then the wrappers,
 * because each may still use the next.
 */
#include "KRTReportWindowController.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLPObjectContext.h>
#include <DLReportWrapper.h>
#include <DLReportPresenter.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include "KRTReportViewController.h"
#include "KRTReportWebEngine.h"

namespace {

// The keys are compared only as addresses and are not removed here. The QPointer turns null when a
// controller is deleted, so a leftover entry reads as "no window yet".
QHash<DLWindowController*, QPointer<KRTReportWindowController>>& openWindows()
{
    static QHash<DLWindowController*, QPointer<KRTReportWindowController>> windows;
    return windows;
}

} // namespace

// The engine is prepared before the hook is installed, so no report request through the hook can
// create a web engine profile ahead of the scheme registration. Repeated calls do no harm to that
// step, since prepareProcess returns early after its first run.
void KRTReportWindowController::installAsHostReportViewer()
{
    KRTReportWebEngine::prepareProcess();
    DLReportPresenter::install([](DLWindowController* mainWindow, const QStringList& folders, const QString& name) {
        showReports(mainWindow, folders, name);
    });
}

KRTReportWindowController* KRTReportWindowController::showReports(DLWindowController* mainWindow,
                                                                  const QStringList& reportFolders,
                                                                  const QString& uniqueURLName)
{
    // A reference into the hash, so assigning to it below stores the new controller. It is null on
    // first use and again after an earlier window was closed. A null mainWindow is a key like any
    // other and gets a window of its own.
    QPointer<KRTReportWindowController>& slot = openWindows()[mainWindow];
    if (!slot) {
        slot = new KRTReportWindowController(mainWindow, reportFolders);
        // Beside the database window, and never taller than the screen.
        if (QWidget* main = mainWindow ? mainWindow->window() : nullptr) {
            const QRect available = main->screen() ? main->screen()->availableGeometry() : QRect();
            QRect frame(main->geometry().topLeft() + QPoint(40, 40), slot->m_window->size());
            if (available.isValid()) {
                // With an available area of 1366x768 at (0, 0) and the database window at (100,
                // 100), the 900x700 frame starts at (140, 140). Its height becomes min(700, 688) =
                // 688, its top min(140, 767 - 688 - 40) = 39, and its left stays min(140, 1365 -
                // 900) = 140. The outer qMax keeps the top left corner inside an area too small
                // for the frame.
                frame.setHeight(qMin(frame.height(), available.height() - 80));
                frame.moveTop(qMax(available.top(), qMin(frame.top(), available.bottom() - frame.height() - 40)));
                frame.moveLeft(qMax(available.left(), qMin(frame.left(), available.right() - frame.width())));
            }
            slot->m_window->setGeometry(frame);
        }
    } else
        slot->setReportFolders(reportFolders);
    slot->m_window->show();
    slot->m_window->raise();
    slot->m_window->activateWindow();
    // Comes last: the constructor or setReportFolders has handed over the wrappers by now.
    slot->m_controller->loadReportWithUniqueURLName(uniqueURLName);
    return slot;
}

// Without a main bundle the key itself is shown, so labels are not left blank.
QString KRTReportWindowController::text(const QString& key) const
{
    DLBundle* host = DLBundle::mainBundle();
    return host ? host->localizedString(key) : key;
}

KRTReportWindowController::KRTReportWindowController(DLWindowController* mainWindow, const QStringList& reportFolders)
    : m_mainWindow(mainWindow)
    , m_window(new QWidget(nullptr, Qt::Window))
{
    m_window->setObjectName(QStringLiteral("KRTReportWindow"));
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->resize(900, 700);
    m_window->installEventFilter(this);
    // WA_DeleteOnClose destroys the window, and this object follows it. The pointer is cleared at
    // once because deleteLater runs only later, and until then updateTitle and the destructor
    // still look at m_window.
    connect(m_window, &QObject::destroyed, this, [this] {
        m_window = nullptr;
        deleteLater();
    });
    // Goes through close() rather than a delete, so the event filter can still hold the window
    // back while a report prints.
    if (mainWindow)
        connect(mainWindow, &QObject::destroyed, m_window, &QWidget::close);
    // Gone before the application, with its page before the page's profile: left to the end,
    // the web engine would release the profile from under a page that still exists.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(m_window);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    // SP_CustomBase stands for "no icon" here: such a button shows its text only.
    auto button = [&](const QString& name, const QString& title, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(title);
        b->setToolTip(title);
        if (icon != QStyle::SP_CustomBase)
            b->setIcon(m_window->style()->standardIcon(icon));
        b->setToolButtonStyle(icon != QStyle::SP_CustomBase ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
        row->addWidget(b);
        return b;
    };
    QToolButton* back = button(QStringLiteral("backButton"), text(QStringLiteral("Report.Back")), QStyle::SP_ArrowBack);
    QToolButton* forward
        = button(QStringLiteral("forwardButton"), text(QStringLiteral("Report.Forward")), QStyle::SP_ArrowForward);
    row->addSpacing(12);
    row->addWidget(new QLabel(text(QStringLiteral("Report.Report")), bar));
    auto* popup = new QComboBox(bar);
    popup->setObjectName(QStringLiteral("reportPopup"));
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(popup);
    row->addSpacing(12);
    QToolButton* reload
        = button(QStringLiteral("reloadButton"), text(QStringLiteral("Report.Reload")), QStyle::SP_BrowserReload);
    QToolButton* print
        = button(QStringLiteral("printButton"), text(QStringLiteral("Report.Print")), QStyle::SP_CustomBase);
    QToolButton* browser = button(QStringLiteral("openInBrowserButton"), text(QStringLiteral("Report.OpenInBrowser")),
                                  QStyle::SP_CustomBase);
    row->addStretch(1);
    auto* spinner = new QProgressBar(bar);
    spinner->setObjectName(QStringLiteral("progressIndicator"));
    spinner->setMaximumWidth(80);
    spinner->setMaximumHeight(10);
    spinner->setTextVisible(false);
    row->addWidget(spinner);
    layout->addWidget(bar);
    auto* line = new QWidget(m_window);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid);"));
    layout->addWidget(line);
    auto* view = new QWebEngineView(m_window);
    view->setObjectName(QStringLiteral("reportWebView"));
    layout->addWidget(view, 1);

    // Must exist before setReportFolders at the end of this constructor, which uses it without a
    // null check.
    m_controller = new KRTReportViewController(this);
    if (mainWindow)
        m_controller->setObjectContext(mainWindow->objectContext());
    m_controller->setWebView(view);
    m_controller->setProgressIndicator(spinner);
    m_controller->setReportPopupButton(popup);
    m_controller->setHistoryControl(back, forward);
    m_controller->awakeFromNib();
    connect(reload, &QToolButton::clicked, m_controller, &KRTReportViewController::reload);
    // print is overloaded; qOverload<>() picks the one without arguments, and the signal's checked
    // flag is dropped.
    connect(print, &QToolButton::clicked, m_controller, qOverload<>(&KRTReportViewController::print));
    connect(browser, &QToolButton::clicked, m_controller, &KRTReportViewController::openInBrowser);
    connect(m_controller, &KRTReportViewController::currentReportWrapperChanged, this,
            &KRTReportWindowController::updateTitle);
    m_controller->setAutoLoadIdentifier(QStringLiteral("HostReports"));
    setReportFolders(reportFolders);
}

bool KRTReportWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // A page destroyed while it prints takes the web engine down: the window goes out of
    // sight at once and is closed for good when the printing has ended.
    if (watched == m_window && event->type() == QEvent::Close && m_controller && m_controller->isPrinting()) {
        // An ignored close event makes QWidget::close give up before it deletes the window, so
        // WA_DeleteOnClose does not take effect yet. The later close() passes through this filter
        // again.
        event->ignore();
        m_window->hide();
        connect(m_controller, &KRTReportViewController::printingEnded, m_window, &QWidget::close,
                Qt::SingleShotConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// After a normal close m_window is already null and the first delete does nothing; when the
// application quits, it takes the page down. The report view controller is a child of this object,
// but ~QObject would delete it only after m_wrappers is destroyed, hence the explicit delete.
KRTReportWindowController::~KRTReportWindowController()
{
    delete m_window;
    delete m_controller; // before the wrappers its merges read
    m_controller = nullptr;
}

// Builds the new list from three sources: wrappers already held for a folder, new ones from
// reportAtPath, and the held ones no longer asked for. Only the first two go to the report view
// controller; a folder for which reportAtPath answers null is left out. Since dropped wrappers
// stay in m_wrappers, a folder that comes back later gets its old wrapper again.
void KRTReportWindowController::setReportFolders(const QStringList& reportFolders)
{
    std::vector<std::unique_ptr<DLReportWrapper>> wrappers;
    QList<DLReportWrapper*> list;
    for (const QString& folder : reportFolders) {
        // Wrappers already shown stay: the controller keeps them by name.
        auto known = std::find_if(m_wrappers.begin(), m_wrappers.end(), [&](const std::unique_ptr<DLReportWrapper>& w) {
            return w && w->originalPath() == folder;
        });
        if (known != m_wrappers.end()) {
            list << known->get();
            // Leaves a null entry in m_wrappers, which is why the search above and the loop below
            // test for null. A folder listed twice therefore misses on its second turn and gets a
            // second wrapper.
            wrappers.push_back(std::move(*known));
        } else if (std::unique_ptr<DLReportWrapper> wrapper = DLReportWrapper::reportAtPath(folder)) {
            list << wrapper.get();
            wrappers.push_back(std::move(wrapper));
        }
    }
    // Wrappers that are gone may still be read by a running merge; they are kept until the window goes.
    for (std::unique_ptr<DLReportWrapper>& old : m_wrappers)
        if (old)
            wrappers.push_back(std::move(old));
    m_wrappers = std::move(wrappers);
    m_controller->setReportWrappers(list);
    updateTitle();
}

void KRTReportWindowController::updateTitle()
{
    // The window can be gone while the deferred deletion of this object is still pending.
    if (!m_window)
        return;
    const QString name
        = m_controller->currentReportWrapper() ? m_controller->currentReportWrapper()->displayName() : QString();
    m_window->setWindowTitle(name.isEmpty() ? text(QStringLiteral("Menu.Reports"))
                                            : text(QStringLiteral("Report.WindowTitle")).arg(name));
}
