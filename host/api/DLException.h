#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The host's errors: a name (the kind) and a reason a person can read.
class DLException : public std::exception
{
public:
    DLException(QString name, QString reason)
        : m_name(std::move(name))
        , m_reason(std::move(reason))
        , m_what(m_reason.toUtf8())
    { }

    const QString& name() const noexcept { return m_name; }
    const QString& reason() const noexcept { return m_reason; }
    QString description() const { return m_reason; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};

// Store failures: database cannot be opened, save failed (changes stay pending), newer schema.
class DLStoreError : public DLException
{
public:
    explicit DLStoreError(QString reason)
        : DLException(QStringLiteral("DLStoreError"), std::move(reason))
    { }
};

// A qualifier that does not parse, names an unknown entity or key, or lacks a binding.
class DLQualifierError : public DLException
{
public:
    explicit DLQualifierError(QString reason)
        : DLException(QStringLiteral("DLQualifierError"), std::move(reason))
    { }
};

// A merge template that does not parse, or a merge that was aborted.
class DLMergeError : public DLException
{
public:
    explicit DLMergeError(QString reason)
        : DLException(QStringLiteral("DLMergeError"), std::move(reason))
    { }
};
