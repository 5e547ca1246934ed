#pragma once

#include <DLMergeEngine.h>
#include <DLMergeTemplate.h>

#include <QList>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DLPObjectContext;
struct DLHTTPResponse;
class GWCategory;
class DLPObjectContext;
class GWContact;
class GWNote;
class GWPhone;
struct DLHTTPMultiResponse;
struct DLHTTPRequest;
struct KRTSendRecipient;

// What became of one message handed to a transport.
struct KRTSMSVerdict
{
    enum Kind {
        Accepted,  // taken; messageId when the service names one
        Rejected,  // refused; code and message say why
        Retry,     // not processed (429, 5xx, no connection): may be sent again after retryAfterMs
        Uncertain, // may have arrived (time-out after sending, unreadable reply)
        NotSent,   // provably never arrived; it stays to be sent
        Skipped    // not handed over at all; message says why
    };
    Kind kind = Rejected;
    QString messageId;
    QString code;
    QString message;
    int retryAfterMs = -1;
    bool optedOut = false; // Rejected because the recipient replied STOP: no later send texts them
    // Rejected: a refusal of the account (login, sender, suspension), not of this recipient;
    // the send stops and the recipient stays to be sent once it is mended.
    bool accountRefused = false;
    // Uncertain: the server failed after the request reached it (5xx); a service that can
    // look the message up does so, and sends again only when it is not there.
    bool lookUpFirst = false;
};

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

    // `content` holds merge tokens as "<$identifier$>". Reports its outcome in alerts. The
    // services send it as a send job, through the one engine every send takes.
    virtual void sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers);

    // The content merged against "contact", "me" (the signed-in user's contact) and "rightNow".
    // A merge past the limits below throws DLMergeError naming the template and the recipient.
    QString mergeSMSContent(const QString& content, GWContact* contact) const;
    // The contact keys `content` merges when each is a plain value of the contact's row (an
    // attribute or "name"): it then merges from those values alone. None when a field needs
    // the contact's object, or the text does not parse.
    static std::optional<QStringList> plainContactKeys(const QString& content);
    // mergeSMSContent() against a merge object as mergeObjectForContact() makes it, whose
    // "contact" may be those values (key -> value as the contact answers it); `contactName`
    // names the recipient when the merge fails.
    QString mergeSMSContent(const QString& content, const QVariantMap& mergeObject, const QString& contactName) const;
    // What one message's merge may make and take: far past any service's limit, so only a
    // runaway template (sections nested over to-many relationships) meets them.
    static constexpr qsizetype MaximumMergeLength = 100000;
    static constexpr int MaximumMergeMilliseconds = 5000;
    static void limitMerge(DLMergeEngine& engine);
    // The merge's failure said for the template (the stored one with this text, or the
    // typed message) and the recipient.
    static QString mergeFailure(const QString& content, const QString& recipientName, const QString& reason);
    // The most characters one message may have for the service ("twilio": 1,600); 0: no limit.
    static qsizetype maximumMessageLength(const QString& serviceIdentifier);
    // Why a merged message cannot go to the service (too long), or empty.
    static QString lengthRefusal(const QString& serviceIdentifier, const QString& merged);
    // Those named objects for one recipient.
    static QVariantMap mergeObjectForContact(GWContact* contact);
    // The same with the recipient's database given (the contact may be none).
    static QVariantMap mergeObjectForContact(GWContact* contact, DLPObjectContext* recipientContext);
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

    // One message at a time for a send job (KRTSendJobRunner).
    // Reads the stored account and checks the server, once per job; false with the reason.
    virtual bool prepareForJob(QString* reason);
    // Whether messages go out as HTTP requests (several may be in flight), or through deliverMessage().
    virtual bool sendsOverNetwork() const;
    // The number as the provider gets it.
    virtual QString numberForProvider(const QString& number) const;
    // The request for one message; false with `refusal` when it cannot go out at all.
    virtual bool requestForMessage(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                                   KRTSMSVerdict* refusal) const;
    // The same for a number the journal keeps as the job checked it when it was made (its
    // number sent): a service that would only read it again may take it as it is.
    virtual bool requestForCheckedNumber(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                                         KRTSMSVerdict* refusal) const;
    // What a reply means. The transport's own failures, 429 and 5xx are read here already.
    virtual KRTSMSVerdict verdictForReply(const DLHTTPMultiResponse& response) const;
    // Delivers one message without the network (the Messages app).
    virtual KRTSMSVerdict deliverMessage(const QString& numberSent, const QString& text);
    // Whether an uncertain message arrived after all: Accepted with its id, NotSent when the
    // provider provably has no such message, Uncertain when it cannot tell. `knownIds` are
    // message ids the journal already gave to other recipients. Blocks; through the two below.
    KRTSMSVerdict lookUpMessage(const KRTSendRecipient& recipient, const QDateTime& since,
                                const QSet<QString>& knownIds);
    // Whether the provider can be asked about a message at all.
    virtual bool canLookUp() const;
    // The first request of a look-up of the recipient's message sent since `since`; false
    // when the service cannot ask.
    virtual bool lookUpRequest(const KRTSendRecipient& recipient, const QDateTime& since, DLHTTPRequest* request) const;
    // What one reply of a look-up says (the verdicts of lookUpMessage); when the answer may be
    // on a later page, Uncertain with that page's request in `nextPage`.
    virtual KRTSMSVerdict verdictForLookUp(const DLHTTPMultiResponse& response, const KRTSendRecipient& recipient,
                                           const QDateTime& since, const QSet<QString>& knownIds,
                                           DLHTTPRequest* nextPage) const;
    // The note for a delivered message, filed under "SMS" and not yet saved.
    GWNote* makeSMSNote(const QString& sms, GWContact* contact);
    // The keys and values of the note makeSMSNote() makes, but its contact, as a row of
    // `context` (the category made there when it is missing).
    QVariantMap smsNoteRow(const QString& sms, DLPObjectContext* context);

protected:
    // sendSMSWithContent of a service: a job of these phones, journaled and run to its end
    // one message after the other, then the success alert (unless `successAlert` is false,
    // as for the Messages app) or the summary in an error alert.
    void sendThroughJob(const QString& identifier, const QString& content, const QList<GWPhone*>& numbers,
                        bool stopAtFirstRefusal, bool successAlert);

    // The verdict of what the transport and the HTTP status alone say; false when the
    // service has to read the reply.
    static bool transportVerdict(const DLHTTPMultiResponse& response, KRTSMSVerdict* verdict);

    void reportProgress(int handled, int total, GWContact* contact) const;
    void setAcceptedCount(int count);

    // "Wrenlo – Error" with the detail, one "OK" button; `libraryText`, when given, goes
    // under the sentence as the technical detail.
    static void showErrorAlert(const QString& detail, const QString& libraryText = {});
    // Before the first message: a database that takes no write now would lose every note,
    // so nothing is sent (after the alert). A busy database is waited for.
    static bool databaseTakesNotes(const QList<GWPhone*>& numbers);
    // "Wrenlo" with the looked-up success message.
    static void showSuccessAlert();
    // A text of the plug-in's table "Localizable".
    static QString localized(const QString& key);

private:
    void findSMSCategory(DLPObjectContext* context);
    QString merged(const QString& content, const QVariantMap& mergeObject,
                   const std::function<QString()>& contactName) const;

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
