#pragma once

#include "KRTSendJobRunner.h"

#include <KRTPluginSession.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class GWContact;
class KRTSegmentCounterLabel;
class KRTSendJournal;
class KRTToxTextView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextBrowser;
class QWidget;

// The conversations of the signed-in database: every number that wrote, newest first, the
// unread ones marked, a search field; the chosen one's thread (sent and received in time
// order, with delivery) and an answer with the segment counter and the merge fields, sent
// through the send journal. Opening a conversation reads it for this user. Messages from a
// number nobody has can be attached to a contact or make a new one. One window per sign-in.
class KRTConversationsWindowController : public QObject, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    KRTConversationsWindowController();
    ~KRTConversationsWindowController() override;

    static KRTConversationsWindowController* showConversations();
    // "Conversations…" in the plug-in's submenu, with the unread count in its title; the
    // count also stands in the database window's status bar.
    static void addMenuItem(QMenu* pluginsMenu);
    // Counts again and updates the menu item and the status bar.
    static void refreshUnreadCount();
    static int unreadCount();
    // Registers the contact detail's "Messages" tab.
    static void installContactTab();

    QWidget* window() const { return m_window.get(); }
    QListWidget* conversationList() const { return m_list; }
    QTextBrowser* threadView() const { return m_thread; }
    KRTToxTextView* editor() const { return m_editor; }
    QPushButton* sendButton() const { return m_send; }
    QLineEdit* searchField() const { return m_search; }
    QCheckBox* unknownOnlyBox() const { return m_unknownOnly; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* serviceNote() const { return m_serviceNote; }

    void refresh();
    void selectNumber(const QString& number);
    QString selectedNumber() const;
    void sendReply();
    bool isSending() const { return bool(m_runner); }
    void attachToContact(qint64 contactId);
    // A new contact with the number as its mobile phone, and the messages on it.
    void makeContact(const QString& name);

    void dispose() override;

private:
    void build();
    void showSelected();
    QString text(const QString& key) const;
    QString login() const;
    GWContact* contactOf(qint64 id) const;

    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_unknownOnly = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_sharing = nullptr;
    QLabel* m_serviceNote = nullptr;
    QWidget* m_unknownRow = nullptr;
    QTextBrowser* m_thread = nullptr;
    KRTToxTextView* m_editor = nullptr;
    KRTSegmentCounterLabel* m_counter = nullptr;
    QPushButton* m_send = nullptr;
    QLabel* m_status = nullptr;
    std::unique_ptr<KRTSendJournal> m_journal;
    QPointer<KRTSendJobRunner> m_runner;
    qint64 m_contactId = 0;
};
