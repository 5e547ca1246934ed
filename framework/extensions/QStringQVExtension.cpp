/*
 * Percent-encodes text for URLs and searches it for substrings.
 */
#include "QStringQVExtension.h"

#include <QByteArray>

// For example, "é" becomes "%C3%A9" here and "%E9" in the Latin-1 form.
QString encodedForURL(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString encodedForURLLatin1(const QString& text)
{
    return QString::fromLatin1(text.toLatin1().toPercentEncoding());
}

bool containsSubstring(const QString& text, const QString& substring)
{
    return text.contains(substring, Qt::CaseSensitive);
}
