/*
 * Checks token identifiers against one process-wide regular expression, created on first use and
 * replaceable. A new expression applies to identifiers set afterwards and to patterns built from
 * it later; existing tokens keep the identifier they have.
 */
#include "KRTToxToken.h"

#include "KRTToxLogging.h"

Q_LOGGING_CATEGORY(lcWrenloTox, "wrenlo.tox")

namespace {

std::optional<QRegularExpression>& identifierExpression()
{
    // A static local is created on first use, so a token built while other globals are still being
    // initialised finds it ready.
    static std::optional<QRegularExpression> expression;
    return expression;
}

} // namespace

KRTToxToken::KRTToxToken(const QString& identifier)
{
    setIdentifier(identifier);
}

KRTToxToken::KRTToxToken(const QString& identifier, const QString& displayString)
{
    setIdentifier(identifier);
    setDisplayString(displayString);
}

std::shared_ptr<KRTToxToken> KRTToxToken::tokenWithIdentifier(const QString& identifier)
{
    return std::make_shared<KRTToxToken>(identifier);
}

std::shared_ptr<KRTToxToken> KRTToxToken::tokenWithIdentifier(const QString& identifier, const QString& displayString)
{
    return std::make_shared<KRTToxToken>(identifier, displayString);
}

void KRTToxToken::setIdentifier(const QString& identifier)
{
    // The first match must span the whole candidate; a match further in does not count.
    const QRegularExpressionMatch match = tokenIdentifierRegularExpression().match(identifier);
    // With the default pattern, "first name" matches only 5 of its 10 characters and "1st" matches
    // from position 1, so both are refused, as is an empty string, which has no match.
    if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == identifier.size()) {
        m_identifier = identifier;
        return;
    }
    qCWarning(lcWrenloTox).noquote() << QStringLiteral("Invalid token identifier '%1'").arg(identifier);
    m_identifier.clear();
}

QString KRTToxToken::displayString() const
{
    // Only a display string that was never set falls back; one set to an empty string is returned
    // empty.
    return m_displayString.value_or(m_identifier);
}

void KRTToxToken::setDisplayString(const QString& displayString)
{
    m_displayString = displayString;
}

QRegularExpression KRTToxToken::tokenIdentifierRegularExpression()
{
    std::optional<QRegularExpression>& expression = identifierExpression();
    if (!expression)
        expression = QRegularExpression(QString::fromLatin1(DefaultIdentifierPattern));
    return *expression;
}

void KRTToxToken::setTokenIdentifierRegularExpression(const std::optional<QRegularExpression>& expression)
{
    if (expression && !expression->isValid())
        qFatal("Token identifier expression '%s' does not compile: %s", qPrintable(expression->pattern()),
               qPrintable(expression->errorString()));
    identifierExpression() = expression;
}

QString KRTToxToken::tokenIdentifierPattern()
{
    return tokenIdentifierRegularExpression().pattern();
}
