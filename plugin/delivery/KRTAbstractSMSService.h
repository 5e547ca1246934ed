#pragma once

#include <DLMergeTemplate.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

struct DLHTTPResponse;
class GWCategory;
class GWContact;
class GWPhone;

// A delivery service: for each phone entry it merges the message for that contact, hands
// it to its transport and logs every accepted message as a note in category "SMS".
// Subclasses supply the transport; an object serves one send.
class KRTAbstractSMSService
{
public:
    // Called after each entry, accepted or not: entries handled so far, all entries, the
    // entry's contact. acceptedCount() already counts the entry when it was accepted.
    using ProgressHandler = std::function<void(int handled, int total, GWContact* contact)>;

    KRTAbstractSMSService();
    virtual ~KRTAbstractSMSService();
    KRTAbstractSMSService(const KRTAbstractSMSService&) = delete;
    KRTAbstractSMSService& operator=(const KRTAbstractSMSService&) = delete;

    // `content` holds merge tokens as "<$identifier$>". Reports its outcome in alerts.
    virtual void sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers);

    // The content merged against "contact", "me" (the signed-in user's contact) and "rightNow".
    QString mergeSMSContent(const QString& content, GWContact* contact) const;
    // A new note on the contact holding the merged text, filed under "SMS", saved.
    void saveSMSAsNote(const QString& sms, GWContact* contact);

    void setProgressHandler(ProgressHandler handler);
    // Entries the transport accepted in the last send.
    int acceptedCount() const;
    // Accepted messages of the last send whose note could not be saved.
    int unnotedCount() const;
    // The whole-request time-out of the network services (default 30 s).
    void setRequestTimeout(int milliseconds);
    int requestTimeout() const;

    // The service for a stored identifier ("twilio", "whateverMobile", "appleMessages"), or none.
    static std::unique_ptr<KRTAbstractSMSService> serviceForIdentifier(const QString& identifier);

protected:
    void reportProgress(int handled, int total, GWContact* contact) const;
    void setAcceptedCount(int count);

    // "Wrenlo – Error" with the detail, one "OK" button; `libraryText`, when given, goes
    // under the sentence as the technical detail.
    static void showErrorAlert(const QString& detail, const QString& libraryText = {});
    // Before the first message: a database that takes no write now would lose every note,
    // so nothing is sent (after the alert). A busy database is waited for.
    static bool databaseTakesNotes(const QList<GWPhone*>& numbers);
    // saveSMSAsNote for an accepted message; when the note cannot be saved the alert names
    // the contact and number that were texted without one, and the answer is false.
    bool saveSMSAsNoteOrAlert(const QString& sms, GWPhone* phone);
    // A request that failed or whose reply is not 2xx, said for its recipient.
    static void showRequestFailure(const DLHTTPResponse& response, GWPhone* phone, const QString& serverURL);
    // What a reply body says in words: its JSON "message", else its text, shortened.
    static QString replyMessage(const QByteArray& body);
    // "Wrenlo" with the looked-up success message.
    static void showSuccessAlert();
    // A text of the plug-in's table "Localizable".
    static QString localized(const QString& key);

private:
    ProgressHandler m_progressHandler;
    int m_acceptedCount = 0;
    int m_unnotedCount = 0;
    int m_requestTimeoutMs = 30000;
    QPointer<GWCategory> m_smsCategory;
    // The content of a send is parsed once and merged per recipient.
    mutable DLMergeTemplate m_template;
    mutable QString m_templateContent;
    QString m_noteTitle;
};
