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
#include <optional>

// What the notifications' library makes: sends one notification without
// waiting for the answer, which comes back through the event loop. It takes
// the place of the notification `replaces` (0 for none); `shown` is told the
// id the desktop gave it, `failed` why it could not be shown. Neither is
// called once the sender is gone.
class NotificationSender {
public:
    virtual ~NotificationSender() = default;
    virtual void send(const QString& summary, const QString& body, bool urgent, uint replaces,
                      const std::function<void(uint id)>& shown,
                      const std::function<void(const QString& why)>& failed) = 0;
    // Whether a call is still held up by a bus that does not answer: the
    // program then ends without waiting for it.
    virtual bool stuck() const { return false; }
};

// The notifications' library and the one function it exports, which makes a
// sender owned by its caller.
inline constexpr char kNotificationsLibrary[] = "libdozu32-notifications.so";
inline constexpr char kNotificationsStart[] = "dozu32_notifications";
using NotificationsStart = NotificationSender* (*)();

// The program's warnings on the desktop. Each takes the place of the one
// before it, so a warning still on screen never stands beside a newer one.
class DesktopNotifier {
public:
    // Loads the notifications' library at the first warning.
    DesktopNotifier();
    // Sends through the given sender instead.
    explicit DesktopNotifier(std::unique_ptr<NotificationSender> sender);
    ~DesktopNotifier();
    // `urgent` marks the warning of the extra charge.
    void send(const QString& summary, const QString& body, bool urgent);
    // A call is held up by a bus that does not answer.
    bool stuck() const { return sender_ && sender_->stuck(); }

private:
    struct Pending {
        QString summary;
        QString body;
        bool urgent = false;
    };
    void noteOnce(const QString& why);
    void sendNow(const Pending& warning);
    void answered();

    std::unique_ptr<NotificationSender> sender_;
    bool loadTried_ = false;
    bool noted_ = false;
    // The desktop's id of the last warning shown, 0 before the first.
    uint shownId_ = 0;
    // A warning waits while the one before it has no id yet; a newer one
    // takes its place.
    bool waiting_ = false;
    std::optional<Pending> next_;
};
