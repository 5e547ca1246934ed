#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "DLDemoData.h"
#include "DLPObjectContext.h"
#include "TKAlert.h"

// A demo database of its own for each test, so tests may run side by side.
inline QString makeDemoDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("host.sqlite"));
    const auto context = DLPObjectContext::open(path);
    DLInsertDemoData(*context);
    return path;
}

// Answers every alert with its first button and keeps the texts.
struct RecordedAlerts
{
    QStringList texts;
    RecordedAlerts()
    {
        TKAlert::setAnswerer([this](const TKAlertRequest& request) {
            texts << request.messageText + QStringLiteral(" | ") + request.informativeText;
            return TKAlert::FirstButtonReturn;
        });
    }
    ~RecordedAlerts() { TKAlert::setAnswerer({}); }
};
