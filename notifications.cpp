// The desktop notifications over D-Bus, built as the library DesktopNotifier
// loads at the first warning; only its start function is exported.

#include "app/notifier.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kService[] = u"org.freedesktop.Notifications";
constexpr char16_t kPath[] = u"/org/freedesktop/Notifications";
// How long an answer may take: a notification daemon started by the bus on
// the first call needs a moment.
constexpr int kAnswerMs = 25000;
// How long the end of the program waits for the bus's thread.
constexpr unsigned long kLetGoMs = 200;

// The bus is reached from a thread of its own. A session bus that accepts
// and never answers blocks the connection's setup (it waits for the bus's
// answer to its greeting); on the main thread that would hold back every
// line of the follow and the signals that end it. Here it costs at most
// kAnswerMs, after which the warning counts as not shown.
class BusSender final : public NotificationSender {
public:
    BusSender() : worker_(new QThread), inWorker_(new QObject) {
        inWorker_->moveToThread(worker_);
        worker_->start();
    }
    ~BusSender() override {
        *alive_ = false;
        inWorker_->deleteLater();
        worker_->quit();
        // A thread stuck on a bus that does not answer is left to the end of
        // the process rather than waited for.
        if (worker_->wait(kLetGoMs))
            delete worker_;
    }

    void send(const QString& summary, const QString& body, bool urgent, uint replaces,
              const std::function<void(uint id)>& shown,
              const std::function<void(const QString& why)>& failed) override {
        // Told once, on the main thread, and never once this sender is gone.
        auto told = std::make_shared<bool>(false);
        const std::shared_ptr<bool> alive = alive_;
        const auto tell = [alive, told, shown, failed](std::optional<uint> id, const QString& why) {
            if (!*alive || *told)
                return;
            *told = true;
            if (id)
                shown(*id);
            else
                failed(why);
        };
        QTimer::singleShot(kAnswerMs, QCoreApplication::instance(),
                           [tell] { tell(std::nullopt, u"the session bus does not answer"_s); });
        const auto back = [tell](std::optional<uint> id, const QString& why) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [tell, id, why] { tell(id, why); });
        };
        QObject* context = inWorker_;
        const std::shared_ptr<std::atomic<int>> inFlight = inFlight_;
        ++*inFlight;
        QMetaObject::invokeMethod(inWorker_, [=] {
            // Connecting is what a silent bus holds up; the call itself waits
            // for its answer without blocking.
            QDBusConnection bus = QDBusConnection::sessionBus();
            --*inFlight;
            if (!bus.isConnected()) {
                back(std::nullopt, u"no session bus"_s);
                return;
            }
            QDBusMessage call = QDBusMessage::createMethodCall(QString::fromUtf16(kService), QString::fromUtf16(kPath),
                                                               QString::fromUtf16(kService), u"Notify"_s);
            QVariantMap hints;
            // A byte, as the desktop notifications protocol defines its hints: 1 normal, 2 critical.
            hints.insert(u"urgency"_s, QVariant::fromValue(uchar(urgent ? 2 : 1)));
            hints.insert(u"desktop-entry"_s, QString::fromUtf8(DOZU_DESKTOP_ID));
            call << QString::fromUtf16(kProgramTitle) << replaces << QString::fromUtf8(DOZU_DESKTOP_ID) << summary
                 << body << QStringList() << hints << qint32(-1);
            auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs), context);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [back](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    back(std::nullopt, u"no notification service on the session bus ("_s + reply.error().name() + u')');
                else
                    back(reply.value(), {});
                w->deleteLater();
            });
        });
    }

    bool stuck() const override { return *inFlight_ > 0; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
    QThread* worker_;
    QObject* inWorker_; // lives in the worker, with the calls waiting for their answer
};

} // namespace

extern "C" __attribute__((visibility("default"))) NotificationSender* dozu32_notifications() {
    static_assert(std::is_same_v<decltype(&dozu32_notifications), NotificationsStart>);
    return new BusSender;
}
