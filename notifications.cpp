// The desktop notifications over D-Bus, built as the library DesktopNotifier
// loads at the first warning; only its start function is exported.

#include "app/notifier.h"
#include "core/version.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kService[] = u"org.freedesktop.Notifications";
constexpr char16_t kPath[] = u"/org/freedesktop/Notifications";
// How long an answer may take: a notification daemon started by the bus on
// the first call needs a moment.
constexpr int kAnswerMs = 25000;

class BusSender final : public NotificationSender {
public:
    void send(const QString& summary, const QString& body, bool urgent, uint replaces,
              const std::function<void(uint id)>& shown,
              const std::function<void(const QString& why)>& failed) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            failed(u"no session bus"_s);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromUtf16(kService), QString::fromUtf16(kPath),
                                                           QString::fromUtf16(kService), u"Notify"_s);
        QVariantMap hints;
        // A byte, as the desktop notifications protocol defines its hints: 1 normal, 2 critical.
        hints.insert(u"urgency"_s, QVariant::fromValue(uchar(urgent ? 2 : 1)));
        hints.insert(u"desktop-entry"_s, QString::fromUtf8(DOZU_DESKTOP_ID));
        call << QString::fromUtf16(kProgramTitle) << replaces << QString::fromUtf8(DOZU_DESKTOP_ID) << summary << body
             << QStringList() << hints << qint32(-1);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs), &context_);
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, &context_, [shown, failed](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    failed(u"no notification service on the session bus ("_s + reply.error().name() + u')');
                else
                    shown(reply.value());
                w->deleteLater();
            });
    }

private:
    QObject context_; // owns the calls still waiting for their answer
};

} // namespace

extern "C" __attribute__((visibility("default"))) NotificationSender* dozu32_notifications() {
    static_assert(std::is_same_v<decltype(&dozu32_notifications), NotificationsStart>);
    return new BusSender;
}
