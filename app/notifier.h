#pragma once
// The desktop's notifications: one call of org.freedesktop.Notifications'
// Notify on the session bus for each warning. Where there is no session bus
// or no notification service on it, nothing is sent and nothing fails; the
// user is told once, on standard error.
//
// The D-Bus call lives in a library of its own (notifications.cpp), loaded at
// the first warning, so that the forms that never warn (the report, --help,
// --version, a follow without --notify) do not map Qt's D-Bus library and the
// system libraries behind it.

#include <QString>

#include <functional>
#include <memory>

// What the notifications' library makes: sends one notification without
// waiting for the answer, which comes back through the event loop; `failed`
// is told why a notification could not be shown.
class NotificationSender {
public:
    virtual ~NotificationSender() = default;
    virtual void send(const QString& summary, const QString& body, bool urgent,
                      const std::function<void(const QString& why)>& failed) = 0;
};

// The notifications' library and the one function it exports, which makes a
// sender owned by its caller.
inline constexpr char kNotificationsLibrary[] = "libdozu32-notifications.so";
inline constexpr char kNotificationsStart[] = "dozu32_notifications";
using NotificationsStart = NotificationSender* (*)();

class DesktopNotifier {
public:
    DesktopNotifier();
    ~DesktopNotifier();
    // `urgent` marks the warning of the extra charge.
    void send(const QString& summary, const QString& body, bool urgent);

private:
    void noteOnce(const QString& why);

    std::unique_ptr<NotificationSender> sender_;
    bool loadTried_ = false;
    bool noted_ = false;
};
