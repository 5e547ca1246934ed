#pragma once

#include "KRTPhoneNumberFormatter.h"
#include "KRTRecipientChecks.h"
#include "KRTSMSSegmentCounter.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class DLPObjectContext;
class GWContact;

// What one recipient would receive.
struct KRTPreviewRow
{
    QPointer<GWContact> contact;
    QString storedNumber;  // as the CRM has it; empty when the contact has no mobile number
    QString keptNumber;    // its E.164 as the store keeps it for the preview's region, if it does
    KRTPhoneNumber number; // as it is sent, or why it cannot be
    QString text;          // the merged message
    KRTSMSSegmentCount count;
    QStringList emptyFields; // merge fields that came out empty, by their display names
    QString service;         // the service's identifier, for its limit of characters

    // The contact's name as it is now; read when shown, as most rows of a long list never are.
    QString name() const;
    bool hasMobileNumber() const { return !storedNumber.isEmpty(); }
    // Longer than the service takes: it is not sent.
    bool isTooLong() const;
    bool willBeSent() const { return hasMobileNumber() && number.isValid() && !isTooLong(); }
    bool hasWarnings() const { return !willBeSent() || !emptyFields.isEmpty(); }
    // The warnings for a person, in the order: number, length, then empty fields.
    QStringList warnings() const;
};

struct KRTPreviewTotals
{
    int recipients = 0;
    int messages = 0; // recipients who will be sent a message
    int segments = 0; // of those messages
    int withWarnings = 0;
    bool hasPrice = false;
    double cost = 0;
    QString currency;
    KRTSMSSegmentCount longest; // the worst case among the messages
};

// The preview of a send: every recipient's number as the service sends it, the merged
// text, its encoding and segments, and the warnings, before anything goes out. One merge
// per recipient, the same merge the services run.
class KRTSendPreview
{
public:
    // `service` decides the number's form; `region` is the default region for numbers.
    KRTSendPreview(const QString& service, const QString& region);
    // Service, region, opt-outs and price from the settings of the signed-in database.
    static KRTSendPreview fromSettings(DLPObjectContext* context);

    void setOptedOutNumbers(const QSet<QString>& numbers)
    {
        m_checks = KRTRecipientChecks(m_service, m_region, numbers);
    }
    // {"price": number, "currency": text}; empty: no cost is estimated.
    void setPricePerSegment(const QVariantMap& price) { m_price = price; }
    // Display names of merge fields ("contact.firstName" -> "First Name"); default: the merge-key pool's.
    void setFieldNames(std::function<QString(const QString& identifier)> names) { m_fieldNames = std::move(names); }

    // Throws DLMergeError when the message does not parse as a template.
    QList<KRTPreviewRow> rows(const QString& content, const QList<GWContact*>& contacts) const;
    KRTPreviewTotals totals(const QList<KRTPreviewRow>& rows) const;
    // Checks the recipients' numbers on a background thread, so that the first preview of
    // a long list finds them known; nothing is shown from it.
    void checkNumbersAhead(const QList<GWContact*>& contacts) const;
    // Only the merged texts' worst case, for a counter that updates while the user types.
    KRTSMSSegmentCount longest(const QString& content, const QList<GWContact*>& contacts) const;

    QString service() const { return m_service; }

private:
    QString m_service;
    QString m_region;
    KRTRecipientChecks m_checks;
    QVariantMap m_price;
    std::function<QString(const QString&)> m_fieldNames;
};
