#include "TKMessagesBridge.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

#if defined(Q_OS_MACOS)
// Texts reach the script as arguments of its run handler, never as script source, so a
// handle or message cannot change what the script does.
class TKOsaScriptMessagesBridge : public TKMessagesBridge
{
public:
    bool isAvailable() const override { return true; }

    QString serviceNamed(const QString& name) override
    {
        return run({QStringLiteral("tell application id \"com.apple.iChat\""),
                    QStringLiteral("set found to (services whose name is (item 1 of argv))"),
                    QStringLiteral("if found is {} then return \"\""), QStringLiteral("return id of (item 1 of found)"),
                    QStringLiteral("end tell")},
                   {name});
    }

    QString buddyWithHandle(const QString& service, const QString& handle) override
    {
        return run({QStringLiteral("tell application id \"com.apple.iChat\""), QStringLiteral("try"),
                    QStringLiteral("return id of buddy (item 2 of argv) of service id (item 1 of argv)"),
                    QStringLiteral("on error"), QStringLiteral("return \"\""), QStringLiteral("end try"),
                    QStringLiteral("end tell")},
                   {service, handle});
    }

    bool send(const QString& text, const QString& service, const QString& buddy) override
    {
        bool ok = false;
        run({QStringLiteral("tell application id \"com.apple.iChat\""),
             QStringLiteral("send (item 1 of argv) to buddy id (item 3 of argv) of service id (item 2 of argv)"),
             QStringLiteral("end tell")},
            {text, service, buddy}, &ok);
        return ok;
    }

    bool openURL(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

private:
    static QString run(const QStringList& lines, const QStringList& arguments, bool* ok = nullptr)
    {
        QStringList program{QStringLiteral("-e"), QStringLiteral("on run argv")};
        for (const QString& line : lines)
            program << QStringLiteral("-e") << line;
        program << QStringLiteral("-e") << QStringLiteral("end run") << arguments;
        QProcess process;
        process.start(QStringLiteral("/usr/bin/osascript"), program);
        const bool finished = process.waitForFinished(30000);
        const bool success = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (ok)
            *ok = success;
        return success ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
    }
};
#endif

class TKUnavailableMessagesBridge : public TKMessagesBridge
{
public:
    bool isAvailable() const override { return false; }
    QString serviceNamed(const QString&) override { return {}; }
    QString buddyWithHandle(const QString&, const QString&) override { return {}; }
    bool send(const QString&, const QString&, const QString&) override { return false; }
    bool openURL(const QString&) override { return false; }
};

std::unique_ptr<TKMessagesBridge>& sharedBridge()
{
    static std::unique_ptr<TKMessagesBridge> bridge;
    return bridge;
}

} // namespace

TKMessagesBridge* TKMessagesBridge::shared()
{
    std::unique_ptr<TKMessagesBridge>& bridge = sharedBridge();
    if (!bridge)
        bridge = createSystemBridge();
    return bridge.get();
}

void TKMessagesBridge::setShared(std::unique_ptr<TKMessagesBridge> bridge)
{
    sharedBridge() = std::move(bridge);
}

std::unique_ptr<TKMessagesBridge> TKMessagesBridge::createSystemBridge()
{
#if defined(Q_OS_MACOS)
    return std::make_unique<TKOsaScriptMessagesBridge>();
#else
    return std::make_unique<TKUnavailableMessagesBridge>();
#endif
}
