#pragma once

#include <QString>
#include <QVariantMap>

// An error value of the framework: a domain ("KRXErrorDomain", "KRFFTPService", ...),
// a code and the text a person reads.
class KRTError
{
public:
    KRTError() = default;
    KRTError(QString domain, qint64 code, QString localizedDescription, QVariantMap userInfo = {})
        : m_domain(std::move(domain))
        , m_code(code)
        , m_localizedDescription(std::move(localizedDescription))
        , m_userInfo(std::move(userInfo))
    { }

    const QString& domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QString& localizedDescription() const { return m_localizedDescription; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The form written to the log: domain, code and text.
    QString description() const
    {
        return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"")
            .arg(m_domain, QString::number(m_code), m_localizedDescription);
    }

private:
    QString m_domain;
    qint64 m_code = 0;
    QString m_localizedDescription;
    QVariantMap m_userInfo;
};
