#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcWrenlo)

// Writes "<Wrenlo File.cpp:(42)> message" through the "wrenlo" logging category.
// `file` may carry folders; only its name is written.
void KRTLogLine(const char* file, int line, const QString& message);
// The same as a warning, for failures a person should see in the log.
void KRTLogWarningLine(const char* file, int line, const QString& message);

// The formatted line itself, without writing it.
QString KRTLogFormatLine(const char* file, int line, const QString& message);

#define KRT_LOG(message) KRTLogLine(__FILE__, __LINE__, (message))
#define KRT_LOG_WARNING(message) KRTLogWarningLine(__FILE__, __LINE__, (message))
