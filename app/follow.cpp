#include "app/follow.h"

#include "app/consoleservices.h"
#include "app/livewatch.h"
#include "app/notifier.h"
#include "app/report.h"
#include "app/startup.h"
#include "app/warnings.h"
#include "billing/live.h"
#include "billing/money.h"
#include "billing/period.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The file steps run at most once a second however many notices come, and
// a moment after the first of a burst, so the writer's append and its state
// file's removal are read as one change.
constexpr int kStepsGapMs = 1000;
constexpr int kSettleMs = 200;
// Another copy kept the files: tried again after this long.
constexpr int kBusyRetryMs = 5000;

qint64 wholeSeconds(Fixed f) {
    return f >= 0 ? (f + kFixedOne / 2) / kFixedOne : -((-f + kFixedOne / 2) / kFixedOne);
}

// The state of a line in one word, for a status bar's style: the files kept
// by another copy (the figures are the last ones read), over the allowance,
// at or under the first warning's time left, connected, or within.
QString barClass(bool busy, const ChargeResult& figures, Fixed warnAt, bool connected) {
    if (busy)
        return u"busy"_s;
    if (figures.over > 0)
        return u"over"_s;
    if (warnAt > 0 && figures.left <= warnAt)
        return u"warning"_s;
    return connected ? u"connected"_s : u"within"_s;
}

// How much of the allowance is used, in whole percent from 0 to 100.
int usedPercentage(const ChargeResult& figures) {
    if (figures.allowance <= 0)
        return 0;
    const Fixed used = std::clamp<Fixed>(figures.seconds, 0, figures.allowance);
    return int((used * 100 + figures.allowance / 2) / figures.allowance);
}

// The signals that end a follow arrive as data on a signalfd, read in the
// event loop, so they end it between two refreshes and never inside the
// file steps. Blocked before any thread starts (QtDBus starts one), so that
// no thread takes them the default way.
int endSignalsFd() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, s);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        return -1;
    return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

class Follow {
public:
    explicit Follow(const ReportOptions& options)
        : options_(options), print_(options.format == ReportFormat::Json || options.format == ReportFormat::Oneline),
          sv_(today()) {}

    int run(int endFd);
    bool notifierStuck() const { return notifier_.stuck(); }

private:
    QDate today() const { return options_.today.value_or(QDate::currentDate()); }
    bool refresh();
    void runSteps();
    void onLogChanged();
    void onTick();
    void show();
    QString line() const;
    QString onelineText(const std::optional<RunningConnection>& c, const std::optional<LiveView>& view) const;
    void addBarKeys(QJsonObject& o, const std::optional<LiveView>& view) const;
    void write(const QString& text);
    void end(int status);

    ReportOptions options_;
    bool print_ = false;
    ConsoleServices sv_;
    State st_;
    LiveClock clock_;
    std::unique_ptr<LiveWatch> watch_;
    DesktopNotifier notifier_;
    QTimer steps_;
    QElapsedTimer sinceSteps_;
    QStringList notes_;
    qsizetype messagesFrom_ = 0; // the messages of the last refresh start here
    QString last_;               // the last line printed
    bool busy_ = false;          // the last refresh found the files kept by another copy
    Fixed warnAt_ = 0;           // the first warning's time left: a bar's "warning" from there
    bool ended_ = false;
    int status_ = 0;
};

bool Follow::refresh() {
    // The period moves on with the date, as a window left open over
    // midnight does at its next activation.
    todayperiod(st_, today());
    if (options_.year && options_.month)
        setperiod(st_, *options_.year, *options_.month);
    notes_ = modemLogNotes(sv_, st_.modempath);
    messagesFrom_ = sv_.messages().size();
    st_.filefailures.clear();
    st_.refresh = true;
    const bool done = refreshcycle(st_, sv_);
    for (const QString& failure : std::as_const(st_.filefailures))
        sayOnStderr(failure);
    sinceSteps_.start();
    return done;
}

void Follow::runSteps() {
    busy_ = !refresh();
    if (busy_) {
        // A bar says the figures wait for the other copy.
        show();
        steps_.start(kBusyRetryMs);
        return;
    }
    // The connection just counted is no longer open; the live view looks
    // again, and its watches follow a log that was taken aside.
    watch_->start();
    show();
}

void Follow::onLogChanged() {
    if (steps_.isActive())
        return;
    const qint64 since = sinceSteps_.isValid() ? sinceSteps_.elapsed() : kStepsGapMs;
    steps_.start(int(std::max<qint64>(kSettleMs, kStepsGapMs - since)));
}

void Follow::onTick() {
    if (options_.notify && watch_->current()) {
        const RunningConnection& c = *watch_->current();
        const LiveView view = liveView(st_, c.running, c.started.date());
        if (const std::optional<Warning> w = takeDueWarning(st_, view, sv_.settings())) {
            notifier_.send(w->summary, w->body, view.figures.charge.over > 0);
            // The record of the warning sent could not be saved: said now,
            // not at a refresh that may be hours away.
            if (const QString failure = takeSettingsSaveFailure(sv_); !failure.isEmpty())
                sayOnStderr(failure);
        }
    }
    show();
}

QString Follow::onelineText(const std::optional<RunningConnection>& c, const std::optional<LiveView>& view) const {
    QString text = reportLine(st_, today());
    if (c)
        text += u' ' + liveText(*view);
    return text;
}

// What a status bar's JSON module reads of each line as it comes (waybar's
// custom module with "return-type": "json"), so that it needs no adapter:
// the one line, the lists' lines, the state in a word and the allowance used,
// counting the open connection when it is in the shown period.
void Follow::addBarKeys(QJsonObject& o, const std::optional<LiveView>& view) const {
    const std::optional<RunningConnection>& c = watch_->current();
    o[u"text"_s] = onelineText(c, view);
    QStringList tooltip;
    if (view)
        tooltip += liveLines(*view);
    tooltip += st_.List1;
    tooltip += st_.List2;
    o[u"tooltip"_s] = tooltip.join(u'\n');
    const ChargeResult figures = view && view->inPeriod
                                     ? view->figures.charge
                                     : chargeLists(st_.daytotal, st_.dispyear, st_.dispmonth, st_.ktype);
    o[u"class"_s] = barClass(busy_, figures, warnAt_, c.has_value());
    o[u"percentage"_s] = usedPercentage(figures);
}

QString Follow::line() const {
    const std::optional<RunningConnection>& c = watch_->current();
    std::optional<LiveView> view;
    if (c)
        view = liveView(st_, c->running, c->started.date());
    if (options_.format == ReportFormat::Json) {
        QJsonObject o = reportObject(st_, sv_.messages().mid(messagesFrom_), notes_, today());
        o[u"live"_s] = c ? QJsonValue(liveJson(*c, *view)) : QJsonValue(QJsonValue::Null);
        addBarKeys(o, view);
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    return onelineText(c, view);
}

void Follow::show() {
    if (!print_ || ended_)
        return;
    const QString text = line();
    if (text == last_)
        return;
    last_ = text;
    write(text + u'\n');
}

void Follow::write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return;
    // A reader gone (`| head -n 3`, a bar restarted) is the end of the
    // follow, not a failure; anything else is the report's output failure.
    if (errno == EPIPE) {
        end(0);
        return;
    }
    sayOnStderr(u"the report could not be written to standard output"_s);
    end(kOutputStatus);
}

void Follow::end(int status) {
    if (ended_)
        return;
    ended_ = true;
    status_ = status;
    // Before the event loop runs (the first line already failed) the
    // status is returned from run() instead.
    QCoreApplication::exit(status);
}

int Follow::run(int endFd) {
    QStringList startNotes;
    const bool started = startsequence(st_, sv_, [&] { startNotes = modemLogNotes(sv_, st_.modempath); });
    for (const QString& n : std::as_const(startNotes))
        sayOnStderr(n);
    if (!started && !st_.settingsfailed)
        return kBusyStatus;
    if (!refresh())
        return kBusyStatus;
    // The notes said at the start stand for the first line.
    notes_ = startNotes;
    const QList<int> thresholds = warningThresholds(sv_.settings());
    for (int minutes : thresholds)
        warnAt_ = std::max(warnAt_, Fixed(minutes) * 60 * kFixedOne);

    steps_.setSingleShot(true);
    QObject::connect(&steps_, &QTimer::timeout, &steps_, [this] { runSteps(); });

    QSocketNotifier ending(endFd, QSocketNotifier::Read);
    QObject::connect(&ending, &QSocketNotifier::activated, &ending, [&] {
        signalfd_siginfo info{};
        while (::read(endFd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        end(0);
    });

    // A pipe whose reader went away shows an error on its writing end at
    // once, a socket (a bar or a journal that reads through one) a hang-up;
    // without this watch an idle follow would learn of it only at its next
    // line, which may be hours away.
    std::unique_ptr<QSocketNotifier> hangup;
    struct stat out {};
    if (print_ && ::fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode))) {
        hangup = std::make_unique<QSocketNotifier>(STDOUT_FILENO, QSocketNotifier::Read);
        QObject::connect(hangup.get(), &QSocketNotifier::activated, hangup.get(), [&] {
            pollfd p{STDOUT_FILENO, 0, 0};
            if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP)))
                end(0);
            else
                hangup->setEnabled(false);
        });
    }

    watch_ = std::make_unique<LiveWatch>(st_, sv_, clock_, LiveWatch::configuredStateFolder());
    QObject::connect(watch_.get(), &LiveWatch::tick, watch_.get(), [this] { onTick(); });
    QObject::connect(watch_.get(), &LiveWatch::logChanged, watch_.get(), [this] { onLogChanged(); });
    QObject::connect(watch_.get(), &LiveWatch::passedOver, watch_.get(),
                     [](const QString& note) { sayOnStderr(note); });
    watch_->start();
    show();
    if (ended_)
        return status_;
    return QCoreApplication::exec();
}

} // namespace

QJsonObject liveJson(const RunningConnection& c, const LiveView& view) {
    QJsonObject o;
    o[u"interface"_s] = c.interface.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.interface);
    o[u"number"_s] = c.number.trimmed();
    o[u"started"_s] = c.started.toString(Qt::ISODate);
    o[u"running_seconds"_s] = wholeSeconds(c.running);
    o[u"in_period"_s] = view.inPeriod;
    // Outside the shown period the connection adds nothing to its figures.
    const auto figure = [&](Fixed f) { return view.inPeriod ? QJsonValue(wholeSeconds(f)) : QJsonValue(); };
    o[u"total_seconds"_s] = figure(view.figures.charge.seconds);
    o[u"left_seconds"_s] = figure(view.figures.charge.left);
    o[u"over_seconds"_s] = figure(view.figures.charge.over);
    o[u"charge_cents"_s] = view.inPeriod ? QJsonValue(roundCents(view.figures.charge.total)) : QJsonValue();
    o[u"text"_s] = liveText(view);
    return o;
}

int runFollow(const ReportOptions& options) {
    // A write to a reader gone fails with EPIPE instead of killing the program.
    std::signal(SIGPIPE, SIG_IGN);
    const int endFd = endSignalsFd();
    if (endFd < 0) {
        sayOnStderr(u"cannot watch for the signals that end the follow"_s);
        return 1;
    }
    Follow follow(options);
    const int status = follow.run(endFd);
    ::close(endFd);
    // A session bus that never answered holds a thread of the bus library,
    // which the library's own end would wait for: the follow ends at once
    // instead, everything it wrote flushed.
    if (follow.notifierStuck()) {
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}
