/*
 * Passes warnings to the desktop one at a time. A warning that finds a call under way is parked,
 * and the sender's answer, good or bad, releases it. This order lets each call name the id of the
 * last one shown.
 */
#include "app/notifier.h"

#include "app/modules.h"
#include "app/report.h"

using namespace Qt::Literals::StringLiterals;

DesktopNotifier::DesktopNotifier() = default;

DesktopNotifier::DesktopNotifier(std::unique_ptr<NotificationSender> sender)
    : sender_(std::move(sender)), loadTried_(true) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::noteOnce(const QString& why) {
    if (noted_)
        return;
    noted_ = true;
    sayOnStderr(why + u": the desktop warnings are not shown"_s);
}

void DesktopNotifier::send(const QString& summary, const QString& body, bool urgent) {
    if (!loadTried_) {
        // Set before the load, so a failed load is not repeated at each warning.
        loadTried_ = true;
        QString error;
        const auto start =
            reinterpret_cast<NotificationsStart>(loadProgramModule(kNotificationsLibrary, kNotificationsStart, error));
        if (start)
            sender_.reset(start());
        else
            noteOnce(u"cannot load the desktop notifications ("_s + error + u')');
    }
    if (!sender_)
        return;
    const Pending warning{summary, body, urgent};
    // With A unanswered, B and then C arrive: C overwrites B, and only C follows A.
    if (waiting_)
        next_ = warning;
    else
        sendNow(warning);
}

void DesktopNotifier::sendNow(const Pending& warning) {
    waiting_ = true;
    // The sender goes with this notifier, and its answers with it.
    sender_->send(
        warning.summary, warning.body, warning.urgent, shownId_,
        [this](uint id) {
            shownId_ = id;
            answered();
        },
        [this](const QString& why) {
            // shownId_ stays, so the next warning still replaces the last one shown.
            noteOnce(why);
            answered();
        });
}

void DesktopNotifier::answered() {
    waiting_ = false;
    if (next_) {
        const Pending warning = *std::move(next_);
        // Emptied before sending, so the next answer does not send it again.
        next_.reset();
        sendNow(warning);
    }
}
