#pragma once

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>

// One merge field: a machine identifier and the text its chip shows.
// Tokens have no value equality; the same token is the same object.
class KRTToxToken
{
public:
    explicit KRTToxToken(const QString& identifier);
    KRTToxToken(const QString& identifier, const QString& displayString);

    static std::shared_ptr<KRTToxToken> tokenWithIdentifier(const QString& identifier);
    static std::shared_ptr<KRTToxToken> tokenWithIdentifier(const QString& identifier, const QString& displayString);

    KRTToxToken(const KRTToxToken&) = delete;
    KRTToxToken& operator=(const KRTToxToken&) = delete;

    QString identifier() const { return m_identifier; }
    // Validates against the class-wide expression; an invalid candidate is logged and
    // leaves the identifier empty.
    void setIdentifier(const QString& identifier);

    // Falls back to the identifier when no display string was set.
    QString displayString() const;
    void setDisplayString(const QString& displayString);

    // The process-wide identifier expression, compiled from the default pattern on first use.
    static QRegularExpression tokenIdentifierRegularExpression();
    // Replaces the process-wide expression; none brings back the default on the next use.
    // An expression that does not compile is a programming error and stops the program.
    static void setTokenIdentifierRegularExpression(const std::optional<QRegularExpression>& expression);
    static QString tokenIdentifierPattern();

    static constexpr const char* DefaultIdentifierPattern = "[a-zA-Z_][.a-zA-Z_0-9]*";

private:
    QString m_identifier;
    std::optional<QString> m_displayString;
};
