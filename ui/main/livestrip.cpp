/*
 * Shows the open connection's time and figures in one label and the notice of waiting files in
 * another, both laid over the same place under the table. A LiveWatch drives it: each tick runs
 * showLive, which sets the caption, the text, the announcements and any due warning. The waiting
 * flag and the last shown running time together decide which label is visible. follow must come
 * before start or showLive, since both use the watch it creates.
 */
#include "ui/main/livestrip.h"

#include "app/caption.h"
#include "app/livewatch.h"
#include "app/warnings.h"
#include "billing/live.h"
#include "core/text.h"
#include "ui/access.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

// From the table's left edge to the buttons' (4680), less a gap.
constexpr int kStripLeft = 60;
// In twips: 60 + 4560 ends at 4620, 60 short of the buttons at 4680.
constexpr int kStripWidth = 4560;
constexpr int kStripHeight = 600;
constexpr int kGapUnderTable = 45;

QLabel* stripLabel(QWidget* client, const QString& name) {
    auto* label = new QLabel(client);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->hide();
    return label;
}

} // namespace

LiveStrip::LiveStrip(State& st, Services& sv, QWidget* window, QWidget* client)
    : QObject(window), st_(st), sv_(sv), window_(window), LiveLine(stripLabel(client, u"LiveLine"_s)),
      NotRead(stripLabel(client, u"NotRead"_s)), announcer_(new Announcer(client)) {
    NotRead->setText(u"他のDozu32がﾌｧｲﾙを使用中のため、まだ読み込んでいません。使用が終わりしだい読み込みます"_s);
    // Two lines in the strip's width.
    NotRead->setFont(designFont(kPGothic, 8));
    nameForReader(NotRead, NotRead->text());
    announcer_->setObjectName(u"Announcer"_s);
}

// Defined here, where LiveWatch is a complete type, as the unique_ptr needs to delete it.
LiveStrip::~LiveStrip() = default;

// A second call replaces the former watch, whose connections go with it. The signals are connected
// before the start, so that nothing it emits is missed.
void LiveStrip::follow(const LiveClock& clock, const QString& stateFolder, bool startNow) {
    live_ = std::make_unique<LiveWatch>(st_, sv_, clock, stateFolder);
    connect(live_.get(), &LiveWatch::tick, this, &LiveStrip::showLive);
    connect(live_.get(), &LiveWatch::logChanged, this, &LiveStrip::logChanged);
    if (startNow)
        live_->start();
}

void LiveStrip::start() {
    live_->start();
}

// tableBottom is already in pixels; only the strip's own measures are converted from twips.
void LiveStrip::placeUnder(int tableBottom) {
    for (QLabel* label : {LiveLine, NotRead})
        label->setGeometry(px(kStripLeft), tableBottom + 1 + px(kGapUnderTable), px(kStripWidth), px(kStripHeight));
}

void LiveStrip::showWaiting(bool waiting) {
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    showStrip();
    // Said once as the wait begins, wherever the focus is; the tries that
    // follow say nothing.
    if (waiting)
        announcer_->say(NotRead->text());
}

// The notice wins over a running connection, which comes back once the wait ends.
void LiveStrip::showStrip() {
    NotRead->setVisible(waiting_);
    LiveLine->setVisible(!waiting_ && shownRunning_.has_value());
}

void LiveStrip::showLive() {
    const std::optional<RunningConnection>& open = live_->current();
    if (!open) {
        window_->setWindowTitle(mainCaption(st_));
        // The length told is the one last shown, as no connection is left to ask.
        if (shownRunning_) {
            announcer_->say(u"接続終了 "_s + durtext(*shownRunning_));
            shownRunning_.reset();
        }
        showStrip();
        return;
    }
    const LiveView view = liveView(st_, open->running, open->started.toLocalTime().date());
    window_->setWindowTitle(liveCaption(st_));
    const QStringList lines = liveLines(view);
    // How long it has lasted on the first line, the figures on the second.
    LiveLine->setText(lines.first() + u'\n' + QStringList(lines.mid(1)).join(u"　"_s));
    if (!shownRunning_)
        announcer_->say(liveText(view));
    // Set only after the check above, which takes an empty value as the connection's start.
    shownRunning_ = open->running;
    showStrip();
    // Before the allowance runs out the desktop says so, once a threshold.
    if (const std::optional<Warning> warning = takeDueWarning(st_, view, sv_.settings())) {
        notifier_.send(warning->summary, warning->body, view.figures.charge.over > 0);
        announcer_->say(warning->summary + u'　' + warning->body);
    }
}
