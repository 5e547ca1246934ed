#pragma once

#include <QString>

#include <memory>

// The scripting bridge to the Messages app: its SMS service by name, a buddy of that
// service by handle, the send command, and the "imessage:" URL that makes a new buddy.
// osascript drives the app on macOS; elsewhere the bridge says it is unavailable.
// Tests install a recording bridge with setShared.
class TKMessagesBridge
{
public:
    virtual ~TKMessagesBridge() = default;

    virtual bool isAvailable() const = 0;
    // The id of the first service named `name` ("SMS"), or empty when there is none.
    virtual QString serviceNamed(const QString& name) = 0;
    // The id of the service's buddy named by `handle`, or empty.
    virtual QString buddyWithHandle(const QString& service, const QString& handle) = 0;
    // Tells the app to send `text` to the buddy; false when the command failed.
    virtual bool send(const QString& text, const QString& service, const QString& buddy) = 0;
    // Hands a URL ("imessage:+4179...") to the system.
    virtual bool openURL(const QString& url) = 0;

    // The process-wide bridge; the system's one unless another was installed.
    static TKMessagesBridge* shared();
    static void setShared(std::unique_ptr<TKMessagesBridge> bridge); // empty: the system's again
    static std::unique_ptr<TKMessagesBridge> createSystemBridge();
};
