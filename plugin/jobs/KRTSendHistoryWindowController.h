#pragma once

#include "KRTDeliveryStatus.h"

#include <KRTPluginSession.h>

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

#include <memory>

class KRTSendJobRunner;
class KRTSendJournal;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QWidget;

// The send history of the signed-in database: its send jobs, newest first (with the time a
// job sent later starts), the recipients of the chosen job with their states and delivery,
// Resume (sends to those still pending, after looking up what was uncertain), Cancel (stops
// a running job or one waiting for its time; for a stopped one, the rest is not sent) and
// Delivery Status (asks Twilio in the background). Shows what the host's background work
// changes as it happens. One window per sign-in.
class KRTSendHistoryWindowController : public QObject, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    KRTSendHistoryWindowController();
    ~KRTSendHistoryWindowController() override;

    // The window, made on first use and shown.
    static KRTSendHistoryWindowController* showHistory();
    // "Send History…" in the plug-in's submenu of `pluginsMenu`, after Send SMS.
    static void addMenuItem(QMenu* pluginsMenu);

    QWidget* window() const { return m_window.get(); }
    QTableWidget* jobsTable() const { return m_jobs; }
    QTableWidget* recipientsTable() const { return m_recipients; }
    QPushButton* resumeButton() const { return m_resume; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* deliveryButton() const { return m_delivery; }
    QPushButton* sendAgainButton() const { return m_sendAgain; }
    // "3 queued · 10 sent · 7 delivered · ..." for the selected job.
    QLabel* countsLabel() const { return m_counts; }

    void refresh();
    qint64 selectedJob() const;
    void selectJob(qint64 jobId);
    void resumeSelected();
    void cancelSelected();
    // A new job of the selected job's recipients that did not get the message (refused, failed,
    // undelivered), with its message, sent at once after asking.
    void sendAgainToTheFailed();
    // Asks about the selected job's messages (every job's without a selection) off the main thread.
    void askDeliveryStatus();
    bool isSending() const;
    bool isAskingDeliveryStatus() const { return m_asking; }

    void dispose() override;

private:
    void build();
    void showRecipients();
    void updateButtons();
    void deliveryStatusAsked(const KRTDeliveryStatus::Result& result);
    QString text(const QString& key) const;

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<KRTSendJournal> m_journal;
    QPointer<KRTSendJobRunner> m_runner;
    QTableWidget* m_jobs = nullptr;
    QTableWidget* m_recipients = nullptr;
    QPushButton* m_resume = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_delivery = nullptr;
    QPushButton* m_sendAgain = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_status = nullptr;
    // Delivery Status asks on a thread of its own; the window waits for it when it goes.
    QThreadPool m_askingPool;
    std::shared_ptr<std::atomic<bool>> m_stopAsking = std::make_shared<std::atomic<bool>>(false);
    bool m_asking = false;
};
