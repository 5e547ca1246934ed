#pragma once

#include <KRTPluginSession.h>

#include <QObject>
#include <QPointer>

#include <memory>

class KRTSendJobRunner;
class KRTSendJournal;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QWidget;

// The send history of the signed-in database: its send jobs, newest first, the recipients of
// the chosen job with their states, and Resume (sends to those still pending, after looking
// up what was uncertain) and Cancel (stops a running job; for a stopped one, the rest is
// not sent). One window per sign-in.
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

    void refresh();
    qint64 selectedJob() const;
    void selectJob(qint64 jobId);
    void resumeSelected();
    void cancelSelected();
    bool isSending() const;

    void dispose() override;

private:
    void build();
    void showRecipients();
    void updateButtons();
    QString text(const QString& key) const;

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<KRTSendJournal> m_journal;
    QPointer<KRTSendJobRunner> m_runner;
    QTableWidget* m_jobs = nullptr;
    QTableWidget* m_recipients = nullptr;
    QPushButton* m_resume = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_status = nullptr;
};
