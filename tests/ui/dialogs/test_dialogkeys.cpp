// The keys of every dialog, pressed on each of its controls: Enter presses
// the focused button, and the default button only from a control that is no
// button; Space presses the focused button; Escape cancels. What closed the
// dialog, what it shows and what it saved are compared with the user's
// expectation row by row, after a change a wrong OK would save.

#include "dialogtest.h"
#include "fakeservices.h"
#include "history_support.h"
#include "tests/ui/findcontrol.h"

#include "ui/dialogs/about.h"
#include "ui/dialogs/kstart.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"
#include "ui/dialogs/plan.h"
#include "ui/dialogs/telnosel.h"
#include "ui/dialogs/ymset.h"
#include "ui/main/gf3d.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A dialog of the table: how it is made, what the user changes in it before
// the key, and what it shows as its working state.
struct DialogCase {
    std::function<std::unique_ptr<QDialog>(State&, FakeServices&)> make;
    std::function<void(QDialog&, FakeServices&)> change;
    // Compared only for a key that leaves the dialog open. The rows of about and gf3d all close
    // them, so theirs return an empty string.
    std::function<QString(const QDialog&)> shows;
};

// Fits the dialogs built from both the state and the services; about and gf3d take the state alone
// and have their own lambdas in the table.
template <class Dialog> std::unique_ptr<QDialog> make(State& st, FakeServices& sv) {
    return std::make_unique<Dialog>(st, sv);
}

QString text(const QDialog& d, const QString& box) {
    return findControl<QLineEdit>(d, box)->text();
}

// setText replaces the whole text without any key events, so the key under test is the first one
// the dialog receives.
void type(QDialog& d, const QString& box, const QString& typed) {
    findControl<QLineEdit>(d, box)->setText(typed);
}

// Built on the first call and kept for the whole run, so a reference to an entry stays valid. The
// keys are the dialog names of controlCases; at() throws for a name that is not here.
const std::map<QString, DialogCase>& dialogs() {
    static const std::map<QString, DialogCase> table{
        {u"modemset"_s,
         {make<modemset>,
          [](QDialog& d, FakeServices& sv) {
              type(d, u"Text1"_s, u"/typed/modemlog.txt"_s);
              // The queued answer is used only when the key opens the file dialog. It differs from
              // the typed path, so the box tells which happened: "/chosen/modemlog.txt" after
              // Command3, "/typed/modemlog.txt" saved after OK.
              sv.fileAnswers = {u"/chosen/modemlog.txt"_s};
          },
          [](const QDialog& d) { return text(d, u"Text1"_s); }}},
        {u"other"_s,
         {make<other>,
          [](QDialog& d, FakeServices& sv) {
              type(d, u"Text1"_s, u"/typed/Phone.txt"_s);
              sv.fileAnswers = {u"/chosen/Phone.txt"_s};
          },
          [](const QDialog& d) { return text(d, u"Text1"_s); }}},
        // TELPHONE1 cleared, and the list's current line on a third number.
        {u"telnosel"_s,
         {make<telnosel>,
          [](QDialog& d, FakeServices&) {
              click(findControl<QPushButton>(d, u"Command3"_s));
              // Rows count from 0, so this is the third one. Moving the current line chooses
              // nothing yet: OK still saves an empty first number, and only Enter or Space on the
              // list brings "333" into the first label.
              findControl<QListWidget>(d, u"List1"_s)->setCurrentRow(2);
          },
          [](const QDialog& d) {
              // Both numbers joined by a bar, without their padding, so that it shows which of the
              // two is empty: "|222" has the first cleared, "|" has both.
              return findControl<QLabel>(d, u"Label2"_s)->text().trimmed() + u'|' +
                     findControl<QLabel>(d, u"Label4"_s)->text().trimmed();
          }}},
        {u"ymset"_s,
         {make<ymset>,
          [](QDialog& d, FakeServices&) {
              type(d, u"Text1"_s, u"2001"_s);
              type(d, u"Text2"_s, u"07"_s);
          },
          [](const QDialog& d) { return text(d, u"Text1"_s) + u'|' + text(d, u"Text2"_s); }}},
        {u"kstart"_s,
         {make<kstart>, [](QDialog& d, FakeServices&) { type(d, u"Text1"_s, u"5"_s); },
          [](const QDialog& d) { return text(d, u"Text1"_s); }}},
        // The stored plan is the value plan: the standard one is chosen.
        {u"plan"_s,
         {make<plan>, [](QDialog& d, FakeServices&) { click(findControl<QRadioButton>(d, u"plan1"_s)); },
          [](const QDialog& d) {
              return findControl<QRadioButton>(d, u"plan1"_s)->isChecked() ? u"plan1"_s : u"plan2"_s;
          }}},
        {u"about"_s,
         {[](State& st, FakeServices&) { return std::make_unique<about>(st); }, [](QDialog&, FakeServices&) {},
          [](const QDialog&) { return QString(); }}},
        {u"gf3d"_s,
         {[](State& st, FakeServices&) { return std::make_unique<gf3d>(st); }, [](QDialog&, FakeServices&) {},
          [](const QDialog&) { return QString(); }}},
    };
    return table;
}

// Goes through the test data as an int and is cast back in the test.
enum class Outcome { StaysOpen, Accepted, Rejected };

// What the user has before opening a dialog; each value is one some dialog
// would change.
void fill(State& st, FakeServices& sv) {
    // Three numbers, so that the list has one that is stored neither as telno nor as telno2.
    loadHistory(st, {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s), lineOfNumber(u"333"_s)});
    st.version = u"4.2"_s;
    st.modempath = u"/old/modemlog.txt"_s;
    st.msnlogpath = sv.file(u"msnlog.txt"_s);
    st.phonepath = u"/p/Phone.txt"_s;
    st.telno = numberField(u"111"_s);
    st.telno2 = numberField(u"222"_s);
    st.start = 20;
    // Must differ from what choosing plan1 saves (1), or OK in plan would show no change.
    st.ktype = 2;
    st.dispyear = u"1997"_s;
    st.dispmonth = u"05"_s;
    st.nextyear = 1997;
    st.nextmonth = 6;
    // Put straight into the hash with the same values as the state, so both sides agree before the
    // dialog opens and a save shows up in each of them.
    sv.store.values = {{u"ini/modem"_s, st.modempath}, {u"ini/phone"_s, st.phonepath}, {u"ini/telno"_s, st.telno},
                       {u"ini/telno2"_s, st.telno2},   {u"ini/ktype"_s, u"2"_s},       {u"user/start"_s, u"20"_s}};
}

// Every value of the state a dialog reads or writes, by name.
std::map<QString, QString> described(const State& st) {
    // The numbers are trimmed because the state holds them padded to 30 characters: a cleared one
    // reads "telno=" whether it is empty or all spaces. The map sorts by name, which fixes the
    // order in which changes() reports.
    return {{u"modempath"_s, st.modempath},
            {u"msnlogpath"_s, st.msnlogpath},
            {u"phonepath"_s, st.phonepath},
            {u"telno"_s, st.telno.trimmed()},
            {u"telno2"_s, st.telno2.trimmed()},
            {u"start"_s, QString::number(st.start)},
            {u"ktype"_s, QString::number(st.ktype)},
            {u"refresh"_s, QString::number(st.refresh)},
            {u"dispyear"_s, st.dispyear},
            {u"dispmonth"_s, st.dispmonth},
            {u"nextyear"_s, QString::number(st.nextyear)},
            {u"nextmonth"_s, QString::number(st.nextmonth)}};
}

// The values that differ: the state's in the order of their names, then the store's by
// section/key, each as name=value.
QStringList changes(const std::map<QString, QString>& stateBefore, const State& st,
                    const QHash<QString, QString>& storeBefore, const MemorySettingsStore& store) {
    QStringList changed;
    for (const auto& [name, value] : described(st)) {
        if (stateBefore.at(name) != value)
            changed.append(name + u'=' + value);
    }
    // A QHash has no fixed order, so the keys are sorted to make the result comparable with a
    // written list.
    QStringList keys = store.values.keys();
    keys.sort();
    for (const QString& key : keys) {
        // A key that was not there before reads as a null string, which equals an empty one, so a
        // new key counts only when it has a value. The comparison is on the untrimmed values; only
        // the reported text is trimmed.
        if (storeBefore.value(key) != store.values.value(key))
            changed.append(key + u'=' + store.values.value(key).trimmed());
    }
    return changed;
}

struct Press {
    const char* key;
    Outcome outcome;
    // In the order changes() gives; empty when the key must save nothing.
    QStringList changes;
    QString shows; // the working state of a dialog that stays open
};

// Each dialog's controls with what Enter and Space do on them.
struct ControlCase {
    const char* dialog;
    // The name findControl looks up. It is read as Latin-1, like the dialog's name, so both stay
    // plain ASCII; the caption only goes into the row's name.
    const char* control;
    const char* caption;
    Press enter;
    Press space;
};

// The lists must follow the order of changes(): state names sorted, then store keys. So refresh
// comes before telno but after modempath, and "ini/..." last. refresh=1 is expected after a new
// path, number or period, but not after a new start day or plan.
const QStringList kModemSaved = {u"modempath=/typed/modemlog.txt"_s, u"refresh=1"_s,
                                 u"ini/modem=/typed/modemlog.txt"_s};
const QStringList kPhoneSaved = {u"phonepath=/typed/Phone.txt"_s, u"refresh=1"_s, u"ini/phone=/typed/Phone.txt"_s};
// Only the first number was cleared, so telno2 keeps its value and is not listed.
const QStringList kTelnoSaved = {u"refresh=1"_s, u"telno="_s, u"ini/telno="_s};
// From 1997 and 05 to the typed 2001 and 07: dispmonth keeps the text "07", while nextmonth is the
// number after it, 8, in the same year. Nothing of the period goes to the store.
const QStringList kPeriodSaved = {u"dispmonth=07"_s, u"dispyear=2001"_s, u"nextmonth=8"_s, u"nextyear=2001"_s,
                                  u"refresh=1"_s};
const QStringList kStartSaved = {u"start=5"_s, u"user/start=5"_s};
const QStringList kPlanSaved = {u"ktype=1"_s, u"ini/ktype=1"_s};

QList<ControlCase> controlCases() {
    using enum Outcome;
    // Each row starts from the same filled state and the dialog's change. Enter in a text box
    // therefore saves what was typed, while Enter on a button such as Command3 must do that
    // button's work and save nothing.
    return {
        {"modemset",
         "Text1",
         "the path",
         {"Enter", Accepted, kModemSaved, {}},
         {"Space", StaysOpen, {}, u"/typed/modemlog.txt "_s}},
        {"modemset", "Command1", "OK", {"Enter", Accepted, kModemSaved, {}}, {"Space", Accepted, kModemSaved, {}}},
        {"modemset",
         "Command3",
         "Reference",
         {"Enter", StaysOpen, {}, u"/chosen/modemlog.txt"_s},
         {"Space", StaysOpen, {}, u"/chosen/modemlog.txt"_s}},
        {"modemset", "Command2", "Cancel", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},

        {"other",
         "Text1",
         "the path",
         {"Enter", Accepted, kPhoneSaved, {}},
         {"Space", StaysOpen, {}, u"/typed/Phone.txt "_s}},
        {"other",
         "Command1",
         "-",
         {"Enter", StaysOpen, {}, u"/chosen/Phone.txt"_s},
         {"Space", StaysOpen, {}, u"/chosen/Phone.txt"_s}},
        {"other", "Command2", "OK", {"Enter", Accepted, kPhoneSaved, {}}, {"Space", Accepted, kPhoneSaved, {}}},
        {"other", "Command3", "CANCEL", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},

        // The list chooses its current number with Enter as with Space.
        {"telnosel",
         "List1",
         "the numbers",
         {"Enter", StaysOpen, {}, u"333|222"_s},
         {"Space", StaysOpen, {}, u"333|222"_s}},
        {"telnosel", "Command1", "OK", {"Enter", Accepted, kTelnoSaved, {}}, {"Space", Accepted, kTelnoSaved, {}}},
        {"telnosel", "Command2", "CANCEL", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},
        {"telnosel",
         "Command3",
         "the first ｸﾘｱ",
         {"Enter", StaysOpen, {}, u"|222"_s},
         {"Space", StaysOpen, {}, u"|222"_s}},
        {"telnosel", "Command4", "the second ｸﾘｱ", {"Enter", StaysOpen, {}, u"|"_s}, {"Space", StaysOpen, {}, u"|"_s}},

        {"ymset", "Text1", "the year", {"Enter", Accepted, kPeriodSaved, {}}, {"Space", StaysOpen, {}, u"2001 |07"_s}},
        // Tabbed into, the box has its text selected: Space replaces it.
        {"ymset", "Text2", "the month", {"Enter", Accepted, kPeriodSaved, {}}, {"Space", StaysOpen, {}, u"2001| "_s}},
        {"ymset", "Command1", "設定", {"Enter", Accepted, kPeriodSaved, {}}, {"Space", Accepted, kPeriodSaved, {}}},
        {"ymset", "Command2", "キャンセル", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},

        {"kstart", "Text1", "the start day", {"Enter", Accepted, kStartSaved, {}}, {"Space", StaysOpen, {}, u"5 "_s}},
        {"kstart", "Command1", "OK", {"Enter", Accepted, kStartSaved, {}}, {"Space", Accepted, kStartSaved, {}}},
        {"kstart", "Command2", "CANCEL", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},

        {"plan", "plan1", "the chosen plan", {"Enter", Accepted, kPlanSaved, {}}, {"Space", StaysOpen, {}, u"plan1"_s}},
        // Space on the other option chooses it; Enter there presses OK with
        // the choice as it stands.
        {"plan", "plan2", "the other plan", {"Enter", Accepted, kPlanSaved, {}}, {"Space", StaysOpen, {}, u"plan2"_s}},
        {"plan", "OK", "OK", {"Enter", Accepted, kPlanSaved, {}}, {"Space", Accepted, kPlanSaved, {}}},
        {"plan", "CANCEL", "CANCEL", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},

        {"about", "Command1", "OK", {"Enter", Accepted, {}, {}}, {"Space", Accepted, {}, {}}},
        {"gf3d", "Command2", "戻る", {"Enter", Rejected, {}, {}}, {"Space", Rejected, {}, {}}},
    };
}

// Words for the row's name. Whether something was saved matters only for an accepted dialog: about
// closes with OK and has nothing to save.
const char* told(Outcome outcome, bool saves) {
    switch (outcome) {
    case Outcome::StaysOpen:
        return "leaves it open";
    case Outcome::Accepted:
        return saves ? "closes it and saves" : "closes it";
    case Outcome::Rejected:
        return "cancels it";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new one is not handled.
    return "";
}

int keyOf(const QString& name) {
    // Any name other than Enter and Space gives Escape, so a new key needs its own branch here.
    return name == u"Enter"_s ? Qt::Key_Return : name == u"Space"_s ? Qt::Key_Space : Qt::Key_Escape;
}

} // namespace

class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each row, so no window of the row before is still the active one
    // when the next dialog waits to become active.
    void init() { QApplication::setActiveWindow(nullptr); }
    void keyOnFocusedControl_data();
    void keyOnFocusedControl();
};

void TestDialogKeys::keyOnFocusedControl_data() {
    // The names are those QFETCH uses, and the values streamed into a row must follow this order
    // and these types.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("shows");
    for (const ControlCase& c : controlCases()) {
        // Escape has the same result on every control, so it is added here instead of being
        // written in each case.
        const Press escape{"Escape", Outcome::Rejected, {}, {}};
        for (const Press& p : {c.enter, c.space, escape}) {
            // Gives names such as "kstart: Enter on OK closes it and saves" or "plan: Escape on
            // CANCEL cancels it".
            QTest::addRow("%s: %s on %s %s", c.dialog, p.key, c.caption, told(p.outcome, !p.changes.isEmpty()))
                << QString::fromLatin1(c.dialog) << QString::fromLatin1(c.control) << QString::fromLatin1(p.key)
                << int(p.outcome) << p.changes << p.shows;
        }
    }
}

void TestDialogKeys::keyOnFocusedControl() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(int, outcome);
    QFETCH(QStringList, changed);
    QFETCH(QString, shows);
    const DialogCase& c = dialogs().at(dialog);
    State st;
    FakeServices sv;
    fill(st, sv);
    // Declared after the state and the services, so it is destroyed before them.
    const std::unique_ptr<QDialog> dlg = c.make(st, sv);
    QVERIFY(showWindow(*dlg));
    dlg->activateWindow();
    // A widget has the keyboard focus only while its window is active; without this wait the
    // hasFocus check below could fail.
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    // Taken once the dialog is open: telnosel's load lists the history's
    // numbers, which is its opening's work, not the key's.
    const std::map<QString, QString> stateBefore = described(st);
    // Both copies are taken before the change, so a dialog that wrote to the state or the store
    // while the user was still editing would show up even in the Escape rows.
    const QHash<QString, QString> storeBefore = sv.store.values;
    c.change(*dlg, sv);
    auto* focused = findControl<QWidget>(*dlg, control);
    // A line edit that gains the focus by Tab selects its text, so Space in ymset's Text2 leaves
    // just " ". A box that already has the focus is not entered again, and its text stays
    // unselected: kstart's Text1 becomes "5 ".
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());

    // Sends press and release, both needed since a button acts on Space at the release. The events
    // are handled before this returns, and the file dialog answers at once from the queue, so the
    // result can be checked directly.
    QTest::keyClick(focused, Qt::Key(keyOf(key)));

    const Outcome expected = Outcome(outcome);
    // Checked before the result, because a QDialog that is still open already has the result 0,
    // the same as Rejected.
    QCOMPARE(dlg->isVisible(), expected == Outcome::StaysOpen);
    if (expected != Outcome::StaysOpen)
        QCOMPARE(dlg->result(), int(expected == Outcome::Accepted ? QDialog::Accepted : QDialog::Rejected));
    else
        QCOMPARE(c.shows(*dlg), shows);
    // The whole list is compared, so a value changed beyond the expected ones fails the row as
    // much as a missing one. For a dialog left open or cancelled the list must be empty.
    QCOMPARE(changes(stateBefore, st, storeBefore, sv.store), changed);
    QCOMPARE(sv.messageTexts(), QStringList());
}

QTEST_MAIN(TestDialogKeys)
#include "test_dialogkeys.moc"
