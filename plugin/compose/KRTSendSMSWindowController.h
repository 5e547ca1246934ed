#pragma once

#include <KRTPluginSession.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class DLPObjectContext;
class GWContact;
class GWPhone;
class KRTAbstractSMSService;
class KRTSendJobRunner;
class KRTSendJournal;
class KRTSendOptionsController;
class KRTSendPreviewController;
class KRTToxController;
class KRTToxTextView;
class KRTToxTokenPoolView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TKPopover;

namespace Ui {
class KRTSendSMSWindowController;
}

// The window in which one message is written for the selected contacts and sent through
// the chosen delivery service. It keeps itself alive until its self reference is cleared.
class KRTSendSMSWindowController : public QObject, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    // initWithSelectedContacts: the recipients, in the host's order.
    explicit KRTSendSMSWindowController(const QList<GWContact*>& selectedContacts);
    // The recipients by their keys, in order: read from `context` when first needed (the
    // preview, the send), so a window for a million opens without reading them.
    KRTSendSMSWindowController(DLPObjectContext* context, const QList<qint64>& contactIds);
    ~KRTSendSMSWindowController() override;

    // Makes this window what the Send SMS command opens.
    static void installAsSendSMSWindowOpener();
    // The principal's hand-over: a new window for the contacts, shown at once.
    static KRTSendSMSWindowController* openWithContacts(const QList<GWContact*>& contacts);
    static KRTSendSMSWindowController* openWithContactIds(DLPObjectContext* context, const QList<qint64>& contactIds);

    // The window, loaded from its layout on first use.
    QWidget* window();
    void showWindow(QObject* sender = nullptr);
    // Puts a window not shown yet centred over `over` (none: the screen), sized and moved
    // so that it fits on that screen.
    static void placeWindow(QWidget* window, QWidget* over);
    // Gives a shown window `size`, or as much of it as its screen has room for, and moves
    // it as little as it takes to stay whole on that screen.
    static void resizeOnScreen(QWidget* window, const QSize& size);

    // The contacts, read first when the window was given their keys.
    QList<GWContact*> contacts() const;
    // How many contacts the window is for, without reading them.
    qsizetype contactCount() const;
    // Whether the contacts are in memory (given as objects, or read since).
    bool contactsRead() const { return m_contactIds.isEmpty(); }
    // Those the send goes to: the contacts, each shared number once unless the window says otherwise.
    QList<GWContact*> recipients() const;
    // Their number; while the contacts are not read yet, every contact counts.
    qsizetype recipientCount() const;
    // Null once the window has ended.
    KRTSendSMSWindowController* selfReference() const { return m_selfReference; }
    // Clearing ends the window: it closes and the controller is deleted later.
    void clearSelfReference();

    GWPhone* findPhoneForContact(GWContact* contact) const;
    void sendSMSToNumbers(const QList<GWPhone*>& numbers);
    void refreshTemplatePopupMenu();
    void setPopupMenuWithMergeKeys();
    QMenu* getMenuForMergeKeysFromArray(const QVariantList& array);

    // The service for a selected-service identifier; nullptr for an unknown one.
    using ServiceFactory = std::function<std::unique_ptr<KRTAbstractSMSService>(const QString& identifier)>;
    static std::unique_ptr<KRTAbstractSMSService> serviceForIdentifier(const QString& identifier);
    // Tests put a service of their own in; empty restores the built-in choice.
    static void setServiceFactory(ServiceFactory factory);

    // Signs off: the window ends; a send still running stops at once.
    void dispose() override;

    // The send job this window started (0 before the first Send) and whether it is running.
    qint64 sendJobId() const { return m_jobId; }
    bool isSending() const;

    // The window's controls, for the tests and for layout.
    KRTToxTextView* messageContentTextView() const;
    KRTToxTokenPoolView* tokenPoolView() const;
    KRTToxController* toxController() const { return m_toxController; }
    QToolButton* templatePopup() const;
    QToolButton* placeholderPopup() const;
    QLabel* currentService() const;
    QLabel* currentLinkedObjectLabel() const;
    QLabel* sendProgressLabel() const;
    QPushButton* sendButton() const;
    QPushButton* mainCancelButton() const;
    // The segment counter and the Preview pane.
    KRTSendPreviewController* previewController() const;
    // The send's choices under the recipients.
    KRTSendOptionsController* optionsController() const { return m_optionsController; }
    TKPopover* templatePopover() const { return m_templatePopover.get(); }
    QLineEdit* templatePopoverNameField() const { return m_templatePopoverNameField; }
    QPushButton* templateCreateButton() const { return m_templateCreateButton; }
    QPushButton* templateCancelButton() const { return m_templateCancelButton; }

public slots:
    void sendPressed(QObject* sender = nullptr);
    void cancelPressed(QObject* sender = nullptr);
    void templateSelected(QAction* item);
    void saveAsTemplateSelected(QAction* item);
    void createTemplate(QObject* sender = nullptr);
    void cancelTemplateCreation(QObject* sender = nullptr);
    void insertMergeKeySelected(QAction* item);

protected:
    void windowDidLoad();
    void awakeFromNib();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& key) const;
    void buildTemplatePopover();
    void showSendProgress(int handled, int total);
    void startJob(const QList<GWPhone*>& numbers);
    void runJob();
    void jobFinished();
    void setEditing(bool editing);
    bool askToStopBeforeClosing();
    // Asks before a message written and not sent goes; true when it may.
    bool mayDiscardMessage();
    KRTSendJournal* journal();

    mutable QList<QPointer<GWContact>> m_contacts;
    // Keys still to be read from m_context, in order; empty once read.
    mutable QList<qint64> m_contactIds;
    QPointer<DLPObjectContext> m_context;
    KRTSendSMSWindowController* m_selfReference = nullptr;
    std::unique_ptr<Ui::KRTSendSMSWindowController> m_ui;
    std::unique_ptr<QWidget> m_window;
    KRTToxController* m_toxController = nullptr;
    std::unique_ptr<TKPopover> m_templatePopover;
    QPointer<QWidget> m_templatePopoverViewController;
    QLineEdit* m_templatePopoverNameField = nullptr;
    QLabel* m_templateNameLabel = nullptr;
    QPushButton* m_templateCreateButton = nullptr;
    QPushButton* m_templateCancelButton = nullptr;
    std::unique_ptr<KRTSendJournal> m_journal;
    QPointer<KRTSendJobRunner> m_runner;
    qint64 m_jobId = 0;
    bool m_closeWhenStopped = false;
    bool m_reportsSuccess = false;
    KRTSendPreviewController* m_previewController = nullptr;
    KRTSendOptionsController* m_optionsController = nullptr;
    QElapsedTimer m_sendClock; // since the send's first progress, for the time left
    int m_handledAtStart = 0;
};
