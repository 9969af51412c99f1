/*
 * Loads the notifications' library at the first warning, hands each warning to the sender it made,
 * and reports the first failure only.
 */
#include "app/notifier.h"

#include "app/modules.h"
#include "app/report.h"

using namespace Qt::Literals::StringLiterals;

DesktopNotifier::DesktopNotifier() = default;
DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::noteOnce(const QString& why) {
    if (noted_)
        return;
    noted_ = true;
    sayOnStderr(why + u": the desktop warnings are not shown"_s);
}

void DesktopNotifier::send(const QString& summary, const QString& body, bool urgent) {
    if (!loadTried_) {
        // Set before the load, so that a failed one is not tried again at each warning.
        loadTried_ = true;
        QString error;
        const auto start =
            reinterpret_cast<NotificationsStart>(loadProgramModule(kNotificationsLibrary, kNotificationsStart, error));
        if (start)
            sender_.reset(start());
        else
            noteOnce(u"cannot load the desktop notifications ("_s + error + u')');
    }
    // A failure may be told after this returns, through the event loop, so the callback captures
    // only `this`.
    if (sender_)
        sender_->send(summary, body, urgent, [this](const QString& why) { noteOnce(why); });
}
