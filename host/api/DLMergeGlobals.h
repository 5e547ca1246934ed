#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <mutex>

class DLMergeEngine;
class DLPObjectContext;

// The host's global merge values, placed in a merge object under "globals" so that
// templates reach them as globals.rightNow, globals.userName, ...
class DLMergeGlobals : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime rightNow READ rightNow)
    Q_PROPERTY(QString userName READ userName)
    Q_PROPERTY(QString computerName READ computerName)
    Q_PROPERTY(QString applicationName READ applicationName)
    Q_PROPERTY(QString applicationVersion READ applicationVersion)
public:
    explicit DLMergeGlobals(QObject* parent = nullptr);

    // The engine the globals serve; the globals do not own it.
    void setMergeEngine(DLMergeEngine* engine);
    DLMergeEngine* mergeEngine() const;

    // With a context, userName is the signed-in user's name; without, the system account's.
    void setObjectContext(DLPObjectContext* context);

    // Read from the clock when first asked, then the same for these globals: one merge sees one moment.
    QDateTime rightNow() const;
    QString userName() const;
    QString computerName() const;
    QString applicationName() const;
    QString applicationVersion() const;

private:
    DLMergeEngine* m_engine = nullptr;
    QPointer<DLPObjectContext> m_context;
    mutable std::once_flag m_rightNowRead;
    mutable QDateTime m_rightNow;
};
