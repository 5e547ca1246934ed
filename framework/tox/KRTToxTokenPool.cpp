/*
 * Creates a pool's token objects on demand and swaps delimited tokens in stored text for provided
 * values. The hash is filled from the map on first use and the list takes its pointers from that
 * hash, so both hand out the same objects. Replacement runs on a cached expression that is
 * compiled again when a delimiter changes.
 */
#include "KRTToxTokenPool.h"

KRTToxTokenPool::KRTToxTokenPool(const TokenMap& tokenMap)
    : m_tokenMap(tokenMap)
{ }

const QHash<QString, std::shared_ptr<KRTToxToken>>& KRTToxTokenPool::tokensByIdentitifer() const
{
    if (!m_tokensByIdentifier) {
        QHash<QString, std::shared_ptr<KRTToxToken>> tokens;
        tokens.reserve(m_tokenMap.size());
        for (auto it = m_tokenMap.cbegin(); it != m_tokenMap.cend(); ++it)
            tokens.insert(it.key(), KRTToxToken::tokenWithIdentifier(it.key(), it.value()));
        m_tokensByIdentifier = std::move(tokens);
    }
    return *m_tokensByIdentifier;
}

const QList<std::shared_ptr<KRTToxToken>>& KRTToxTokenPool::tokens() const
{
    // The values come in hash order, which is unspecified, so a caller that needs an order sorts a
    // copy.
    if (!m_tokens)
        m_tokens = tokensByIdentitifer().values();
    return *m_tokens;
}

std::shared_ptr<KRTToxToken> KRTToxTokenPool::tokenForIdentifier(const QString& identifier) const
{
    // An unknown identifier gives a null pointer.
    return tokensByIdentitifer().value(identifier);
}

const QRegularExpression& KRTToxTokenPool::searchExpression() const
{
    // Rebuilt whenever the delimiters changed since the last search, so every call
    // recognises the delimiters the pool has now.
    if (m_searchExpression.pattern().isEmpty() || m_searchPrefix != m_tokenPrefix
        || m_searchPostfix != m_tokenPostfix) {
        m_searchPrefix = m_tokenPrefix;
        m_searchPostfix = m_tokenPostfix;
        // Escaping keeps the delimiters literal: with the defaults, [#ab#] captures "ab". The
        // group needs at least one character and does not cross a line break.
        m_searchExpression = QRegularExpression(
            QStringLiteral("%1(.+?)%2")
                .arg(QRegularExpression::escape(m_tokenPrefix), QRegularExpression::escape(m_tokenPostfix)));
        if (!m_searchExpression.isValid())
            qFatal("Token search expression does not compile: %s", qPrintable(m_searchExpression.errorString()));
    }
    return m_searchExpression;
}

QString KRTToxTokenPool::stringByReplacingTokensInString(const QString& string,
                                                         const ValueProvider& valueProvider) const
{
    QList<QRegularExpressionMatch> matches;
    auto it = searchExpression().globalMatch(string);
    while (it.hasNext())
        matches.append(it.next());
    if (matches.isEmpty())
        return string;

    // Last to first, so the ranges of earlier matches stay valid in the copy.
    QString result = string;
    // The provider is asked in this reverse order too: in "[#a#]-[#b#]" the match at 6 is replaced
    // before the one at 0.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const std::optional<QString> value = valueProvider ? valueProvider(m->captured(1)) : std::nullopt;
        if (value)
            result.replace(m->capturedStart(), m->capturedLength(), *value);
    }
    return result;
}
