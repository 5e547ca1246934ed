#pragma once

#include <DLMergeTemplate.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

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
    // Those named objects for one recipient.
    static QVariantMap mergeObjectForContact(GWContact* contact);
    // A new note on the contact holding the merged text, filed under "SMS", saved.
    void saveSMSAsNote(const QString& sms, GWContact* contact);

    void setProgressHandler(ProgressHandler handler);
    // Entries the transport accepted in the last send.
    int acceptedCount() const;
    // The whole-request time-out of the network services (default 30 s).
    void setRequestTimeout(int milliseconds);
    int requestTimeout() const;

    // The service for a stored identifier ("twilio", "whateverMobile", "appleMessages"), or none.
    static std::unique_ptr<KRTAbstractSMSService> serviceForIdentifier(const QString& identifier);

protected:
    void reportProgress(int handled, int total, GWContact* contact) const;
    void setAcceptedCount(int count);

    // "Wrenlo – Error" with the detail, one "OK" button.
    static void showErrorAlert(const QString& detail);
    // "Wrenlo" with the looked-up success message.
    static void showSuccessAlert();
    // A text of the plug-in's table "Localizable".
    static QString localized(const QString& key);

private:
    ProgressHandler m_progressHandler;
    int m_acceptedCount = 0;
    int m_requestTimeoutMs = 30000;
    QPointer<GWCategory> m_smsCategory;
    // The content of a send is parsed once and merged per recipient.
    mutable DLMergeTemplate m_template;
    mutable QString m_templateContent;
    QString m_noteTitle;
};
