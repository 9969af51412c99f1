#include "app/startahead.h"

#include "core/files.h"
#include "core/programfiles.h"

#include <chrono>
#include <memory>

namespace {

// The settings as the steps see them: the file's name alone, which no input
// may be. Their values are in the steps' state already, and no step saves one.
class SettingsFileName final : public SettingsStore {
public:
    explicit SettingsFileName(QString file) : file_(std::move(file)) {}
    QString read(const QString&, const QString&, const QString& fallback) override { return fallback; }
    void write(const QString&, const QString&, const QString&) override {}
    QString fileName() const override { return file_; }

private:
    QString file_;
};

// The platform as the steps see it, copied before they begin; their message
// boxes are kept, to be shown once the lock is let go of, as every refresh
// holds them. The steps open no dialog and show no help.
class StepServices final : public Services {
public:
    explicit StepServices(Services& sv)
        : dir_(sv.programDir()), today_(sv.today()), settings_(sv.settings().fileName()) {}
    void message(const QString& text, Icon icon) override { held.append({text, icon}); }
    QString programDir() override { return dir_; }
    QDate today() override { return today_; }
    SettingsStore& settings() override { return settings_; }
    QString openFile(const QString&, const QString& startName) override { return startName; }
    void showHelp(const QString&) override {}

    QList<std::pair<QString, Icon>> held;

private:
    QString dir_;
    QDate today_;
    SettingsFileName settings_;
};

// What the steps read of the state: what the settings gave, and nothing a
// step or the window left in it. The period on display is the window's, set
// while the steps run: they see none, and load the older history's lines of
// the months around today, which hold the period the window opens on.
State settingsPart(const State& st) {
    State own;
    own.version = st.version;
    own.modempath = st.modempath;
    own.phonepath = st.phonepath;
    own.telno = st.telno;
    own.telno2 = st.telno2;
    own.start = st.start;
    own.gridset = st.gridset;
    own.ktype = st.ktype;
    return own;
}

// The state's file fields as the steps left them; the rest is the main
// thread's own, set meanwhile by the window.
void merge(State& st, State&& own) {
    st.connlog = std::move(own.connlog);
    st.connlogpending = own.connlogpending;
    st.modemwork = std::move(own.modemwork);
    st.modemhorizon = own.modemhorizon;
    for (const QString& failure : std::as_const(own.filefailures))
        noteFailure(st, failure);
    st.msnlogpath = std::move(own.msnlogpath);
    st.checkedhistory = own.checkedhistory;
    st.msnlines = std::move(own.msnlines);
    st.msncount = own.msncount;
    st.msnolder = std::move(own.msnolder);
    st.phonelines = std::move(own.phonelines);
    st.phonecount = own.phonecount;
    // A step that asked for another refresh.
    st.refresh = own.refresh;
}

} // namespace

StartAhead::~StartAhead() {
    if (result_.valid())
        result_.wait();
}

bool StartAhead::begin(State& st, Services& sv) {
    if (result_.valid())
        return false;
    // A lock another copy keeps is waited for, and told of, where the
    // splash can be repainted: on the start's own thread.
    auto lock = std::make_unique<files::ExclusiveLock>(lockFile(sv), std::chrono::milliseconds(0));
    if (!lock->held())
        return false;
    st_ = &st;
    sv_ = &sv;
    result_ = std::async(std::launch::async, [own = settingsPart(st), services = std::make_unique<StepServices>(sv),
                                              lock = std::move(lock)]() mutable {
        StartResult r;
        try {
            runStartSteps(own, *services);
            // Cleared as the first refresh clears it: a step that fails sets
            // it again, for the next activation.
            own.refresh = false;
            runRefreshSteps(own, *services);
            r.state = std::move(own);
            r.messages = std::move(services->held);
        } catch (...) {
            r.failure = std::current_exception();
        }
        // Let go of before the messages are shown, as every refresh does.
        lock.reset();
        return r;
    });
    return true;
}

void StartAhead::finish() {
    if (!result_.valid())
        return;
    StartResult r = result_.get();
    if (r.failure)
        std::rethrow_exception(r.failure);
    merge(*st_, std::move(r.state));
    for (const auto& [text, icon] : std::as_const(r.messages))
        sv_->message(text, icon);
}
