/*
 * Formats a message with its source file and line and sends it to the "wrenlo" category; the info
 * and warning writers share the formatter and so differ only in level.
 */
#include "KRTLog.h"

#include <QFileInfo>

Q_LOGGING_CATEGORY(lcWrenlo, "wrenlo")

QString KRTLogFormatLine(const char* file, int line, const QString& message)
{
    // A null file leaves the name empty: "<Wrenlo :(7)> text".
    const QString fileName = QFileInfo(QString::fromUtf8(file ? file : "")).fileName();
    return QStringLiteral("<%1 %2:(%3)> %4").arg(QStringLiteral("Wrenlo"), fileName, QString::number(line), message);
}

void KRTLogLine(const char* file, int line, const QString& message)
{
    qCInfo(lcWrenlo).noquote() << KRTLogFormatLine(file, line, message);
}

void KRTLogWarningLine(const char* file, int line, const QString& message)
{
    qCWarning(lcWrenlo).noquote() << KRTLogFormatLine(file, line, message);
}
