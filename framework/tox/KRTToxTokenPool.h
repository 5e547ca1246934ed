#pragma once

#include "KRTToxToken.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The tokens one editor offers, and the delimiters that mark a token in stored text.
// Hands out exactly one token object per identifier.
class KRTToxTokenPool
{
public:
    using TokenMap = QMap<QString, QString>;
    // Receives the text between the delimiters; none leaves that token unchanged.
    using ValueProvider = std::function<std::optional<QString>(const QString& identifier)>;

    // The map is implicitly shared, not deep-copied; tokens are created on first use.
    explicit KRTToxTokenPool(const TokenMap& tokenMap);

    KRTToxTokenPool(const KRTToxTokenPool&) = delete;
    KRTToxTokenPool& operator=(const KRTToxTokenPool&) = delete;

    QString tokenPrefix() const { return m_tokenPrefix; }
    void setTokenPrefix(const QString& prefix) { m_tokenPrefix = prefix; }
    QString tokenPostfix() const { return m_tokenPostfix; }
    void setTokenPostfix(const QString& postfix) { m_tokenPostfix = postfix; }

    const TokenMap& tokenMap() const { return m_tokenMap; }

    // Built once from the map; later changes to the map do not reach them.
    const QHash<QString, std::shared_ptr<KRTToxToken>>& tokensByIdentitifer() const;
    const QList<std::shared_ptr<KRTToxToken>>& tokens() const;
    std::shared_ptr<KRTToxToken> tokenForIdentifier(const QString& identifier) const;

    // Offers the text of every delimited token to the provider and puts its answer in place
    // of the token, delimiters included. Tokens are recognised by this pool's current
    // delimiters; each one ends at the first closing delimiter after its opening one.
    QString stringByReplacingTokensInString(const QString& string, const ValueProvider& valueProvider) const;

private:
    const QRegularExpression& searchExpression() const;

    TokenMap m_tokenMap;
    QString m_tokenPrefix = QStringLiteral("[#");
    QString m_tokenPostfix = QStringLiteral("#]");
    mutable std::optional<QHash<QString, std::shared_ptr<KRTToxToken>>> m_tokensByIdentifier;
    mutable std::optional<QList<std::shared_ptr<KRTToxToken>>> m_tokens;
    mutable QRegularExpression m_searchExpression;
    mutable QString m_searchPrefix;
    mutable QString m_searchPostfix;
};
