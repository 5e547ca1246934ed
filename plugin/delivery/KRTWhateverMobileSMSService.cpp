/*
 * Turns one recipient's message into a GET address and the provider's plain-text answer into a
 * verdict. prepareForJob() has to run first, since it fills the members from which
 * requestForMessage() builds the URL. requestForMessage() either completes the request or refuses
 * the text before anything goes out. verdictForReply() reads the answer without those members, so
 * it depends only on the response.
 */
#include "KRTWhateverMobileSMSService.h"

#include <QRegularExpression>

#include "KRTDefaults.h"

#include <DLHTTPClient.h>
#include <DLHTTPMultiClient.h>
#include <GWContact.h>
#include <GWPhone.h>

#include <QSettings>

namespace {

const QString kDefaultServerURL = QStringLiteral("http://sms.whatevermobile.com:7010");

// Encodes the UTF-8 bytes, so "ü" is passed on as the two bytes C3 BC. The message body does not
// go through here, because requestURL() encodes it from Latin-1.
QString encodedUtf8(const QString& value)
{
    return QString::fromLatin1(DLHTTPClient::percentEncoded(value.toUtf8()));
}

} // namespace

QString KRTWhateverMobileSMSService::serverURL()
{
    QString url = qEnvironmentVariable("WRENLO_WHATEVER_MOBILE_URL");
    // A variable that is set but empty counts as unset, so the stored setting and then the default
    // apply.
    if (url.isEmpty())
        url = QSettings().value(QStringLiteral("Delivery/WhateverMobileURL"), kDefaultServerURL).toString();
    return url;
}

QString KRTWhateverMobileSMSService::normalizedNumber(const QString& phoneNumber)
{
    QString number = phoneNumber;
    // Only a plus in first place is turned: "+49 (170) 123-45" becomes "004917012345".
    if (number.startsWith(QLatin1Char('+')))
        number.replace(0, 1, QStringLiteral("00"));
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('('), QLatin1Char(')'), QLatin1Char('/'), QLatin1Char('-')})
        number.remove(c);
    return number;
}

QString KRTWhateverMobileSMSService::charactersOutsideLatin1(const QString& text)
{
    QString outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Latin-1 covers the code units up to 0xFF, so "é" (0xE9) passes and "€" (0x20AC) is
        // collected.
        if (text.at(i).unicode() <= 0xFF)
            continue;
        // A character beyond the basic plane is one surrogate pair.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!outside.contains(character))
            outside += character;
        // Together with the loop's own increment this moves past both halves of a pair.
        i += length - 1;
    }
    return outside;
}

QString KRTWhateverMobileSMSService::requestURL(const QString& serverURL, const QString& user, const QString& password,
                                                const QString& fromNumber, const QString& toNumber, const QString& body)
{
    QString base = serverURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // All values go into one arg() call, which fills the placeholders in a single pass. Chained
    // calls would take an encoded "%20" inside an earlier value for another placeholder.
    // toLatin1() cannot keep characters beyond Latin-1, so requestForMessage() has to refuse them
    // beforehand.
    return base
        + QStringLiteral("/sendsms?user=%1&password=%2&from=%3&to=%4&body=%5")
              .arg(encodedUtf8(user), encodedUtf8(password), encodedUtf8(fromNumber), encodedUtf8(toNumber),
                   QString::fromLatin1(DLHTTPClient::percentEncoded(body.toLatin1())));
}

bool KRTWhateverMobileSMSService::prepareForJob(QString*)
{
    // The account is copied here, so a changed setting takes effect with the next call. A missing
    // value becomes an empty string, and the result is true either way.
    const QVariantMap values
        = KRTDefaults::sharedDefaults()->connectionValues().value(QString::fromLatin1(kServiceWhateverMobile)).toMap();
    m_user = values.value(QStringLiteral("user")).toString();
    m_password = values.value(QStringLiteral("password")).toString();
    m_fromNumber = values.value(QStringLiteral("fromNumber")).toString();
    m_server = serverURL();
    return true;
}

bool KRTWhateverMobileSMSService::requestForMessage(const QString& numberSent, const QString& text,
                                                    DLHTTPRequest* request, KRTSMSVerdict* refusal) const
{
    const QString outside = charactersOutsideLatin1(text);
    if (!outside.isEmpty()) {
        // Skipped, not Rejected: the provider was never asked about this text.
        refusal->kind = KRTSMSVerdict::Skipped;
        refusal->code = QStringLiteral("latin1");
        refusal->message = localized(QStringLiteral("WhateverMobile.NotLatin1Characters")).arg(outside);
        return false;
    }
    request->url = requestURL(m_server, m_user, m_password, m_fromNumber, numberSent, text);
    request->post = false;
    // The GET makes the message: never sent again by the network library on its own.
    request->makesSomething = true;
    return true;
}

KRTSMSVerdict KRTWhateverMobileSMSService::verdictForReply(const DLHTTPMultiResponse& response) const
{
    KRTSMSVerdict verdict;
    // When this returns true the verdict is already filled in, and the body is not looked at.
    if (transportVerdict(response, &verdict))
        return verdict;
    const QString reply = QString::fromUtf8(response.body);
    // Acceptance needs both a 2xx status and the "id=" prefix: "id=4711" gives the message id
    // "4711". A 200 with other text counts as rejected, with that text as the message.
    if (response.statusCode >= 200 && response.statusCode <= 299 && reply.startsWith(QLatin1String("id="))) {
        verdict.kind = KRTSMSVerdict::Accepted;
        verdict.messageId = reply.mid(3).trimmed();
        return verdict;
    }
    verdict.kind = KRTSMSVerdict::Rejected;
    verdict.code = QString::number(response.statusCode);
    verdict.message
        = reply.trimmed().isEmpty() ? QStringLiteral("HTTP status %1").arg(response.statusCode) : reply.trimmed();
    // A refused login is the account's, not this recipient's.
    static const QRegularExpression login(QStringLiteral("\\b(user|login|password|account)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The text counts as well as the status, so a 200 saying "Wrong password" is also the
    // account's. Whole words only: "username" does not match.
    if (response.statusCode == 401 || response.statusCode == 403 || login.match(verdict.message).hasMatch()) {
        verdict.accountRefused = true;
        // At most 200 characters of the reply are quoted, which keeps a long answer from filling
        // the message.
        verdict.message = localized(QStringLiteral("WhateverMobile.AccountRefused")).arg(verdict.message.left(200));
    }
    return verdict;
}

void KRTWhateverMobileSMSService::sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers)
{
    sendThroughJob(QString::fromLatin1(kServiceWhateverMobile), content, numbers, false, true);
}
