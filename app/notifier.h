#pragma once
// The desktop's notifications: one call of org.freedesktop.Notifications'
// Notify on the session bus for each warning. Where there is no session bus
// or no notification service on it, nothing is sent and nothing fails; the
// user is told once, on standard error.

#include <QObject>
#include <QString>

class DesktopNotifier {
public:
    // Sends without waiting for the answer, which comes back through the
    // event loop; `urgent` marks the warning of the extra charge.
    void send(const QString& summary, const QString& body, bool urgent);

private:
    void noteOnce(const QString& why);

    QObject context_; // owns the calls still waiting for their answer
    bool noted_ = false;
};
