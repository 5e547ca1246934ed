#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// An OAuth credential a plug-in keeps for a web service: an OAuth 2 credential (access
// and refresh token) or an OAuth 1 token (token and its secret).
//
// Its stored form is self-describing JSON: {"format": "com.wrenlo.oauth-credential",
// "version": 1, "kind": "oauth2" | "oauth1", ...}. Anything else does not decode.
class KRTOAuthCredential
{
public:
    enum Kind { OAuth2Credential, OAuth1Token };

    Kind kind = OAuth2Credential;
    QString accessToken;  // OAuth 2 access token, or the OAuth 1 token
    QString tokenSecret;  // OAuth 1 only
    QString refreshToken; // OAuth 2 only
    QString tokenType;    // "Bearer", ...
    QString scope;
    QDateTime expirationDate;         // invalid: none known
    QVariantMap additionalParameters; // what the service answered besides (strings, numbers)

    // Empty when there is nothing to keep (no token).
    QByteArray encoded() const;
    static std::optional<KRTOAuthCredential> fromEncoded(const QByteArray& data);

    static QString formatName();
    bool operator==(const KRTOAuthCredential& other) const = default;
};
