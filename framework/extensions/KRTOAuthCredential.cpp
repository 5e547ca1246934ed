/*
 * Converts an OAuth credential to compact JSON and back. The format name, version and kind are
 * written by encoded() and checked by fromEncoded() before a credential is returned, so unrelated
 * data yields nullopt. The access token is mandatory in both directions; the other credential
 * fields may be missing.
 */
#include "KRTOAuthCredential.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Compared for equality when decoding: raising it makes credentials stored under the old number
// unreadable unless fromEncoded() learns to accept them.
constexpr int kVersion = 1;

QString kindName(KRTOAuthCredential::Kind kind)
{
    // Used for both writing and checking, which keeps the two sides in step; these strings are
    // stored, so changing one orphans existing data.
    return kind == KRTOAuthCredential::OAuth1Token ? QStringLiteral("oauth1") : QStringLiteral("oauth2");
}

} // namespace

QString KRTOAuthCredential::formatName()
{
    return QStringLiteral("com.wrenlo.oauth-credential");
}

QByteArray KRTOAuthCredential::encoded() const
{
    if (accessToken.isEmpty())
        return {};
    QJsonObject object{{QStringLiteral("format"), formatName()},
                       {QStringLiteral("version"), kVersion},
                       {QStringLiteral("kind"), kindName(kind)},
                       {QStringLiteral("accessToken"), accessToken}};
    // Empty fields are left out. The reader takes a missing key as an empty string, so they come
    // back the same.
    auto put = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            object.insert(QString::fromLatin1(key), value);
    };
    put("tokenSecret", tokenSecret);
    put("refreshToken", refreshToken);
    put("tokenType", tokenType);
    put("scope", scope);
    // Stored in UTC so the moment does not depend on the computer's time zone: 14:00 at UTC+2 is
    // written as 12:00:00.000Z.
    if (expirationDate.isValid())
        object.insert(QStringLiteral("expirationDate"), expirationDate.toUTC().toString(Qt::ISODateWithMs));
    if (!additionalParameters.isEmpty())
        object.insert(QStringLiteral("additionalParameters"), QJsonObject::fromVariantMap(additionalParameters));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<KRTOAuthCredential> KRTOAuthCredential::fromEncoded(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject object = document.object();
    // Calling object() on an invalid document just gives an empty object, so the order above is
    // harmless. A missing or non-numeric version reads as 0 and is refused.
    if (!document.isObject() || object.value(QStringLiteral("format")).toString() != formatName()
        || object.value(QStringLiteral("version")).toInt() != kVersion)
        return std::nullopt;
    const QString kind = object.value(QStringLiteral("kind")).toString();
    // An unknown kind is refused here; otherwise the choice below would take it for OAuth 2.
    if (kind != kindName(OAuth1Token) && kind != kindName(OAuth2Credential))
        return std::nullopt;
    KRTOAuthCredential credential;
    credential.kind = kind == kindName(OAuth1Token) ? OAuth1Token : OAuth2Credential;
    credential.accessToken = object.value(QStringLiteral("accessToken")).toString();
    if (credential.accessToken.isEmpty())
        return std::nullopt;
    credential.tokenSecret = object.value(QStringLiteral("tokenSecret")).toString();
    credential.refreshToken = object.value(QStringLiteral("refreshToken")).toString();
    credential.tokenType = object.value(QStringLiteral("tokenType")).toString();
    credential.scope = object.value(QStringLiteral("scope")).toString();
    const QString expiration = object.value(QStringLiteral("expirationDate")).toString();
    // Without a stored date the field stays an invalid QDateTime, which means no known expiration.
    if (!expiration.isEmpty())
        credential.expirationDate = QDateTime::fromString(expiration, Qt::ISODateWithMs);
    credential.additionalParameters = object.value(QStringLiteral("additionalParameters")).toObject().toVariantMap();
    return credential;
}
