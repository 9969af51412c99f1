// Cancelling a settings dialog, whichever way the user does it, after changing
// what it shows: the program's state and the settings store stay exactly as
// they were.

#include "dialogtest.h"
#include "fakeservices.h"
#include "history_support.h"
#include "tests/ui/findcontrol.h"

#include "ui/dialogs/kstart.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"
#include "ui/dialogs/plan.h"
#include "ui/dialogs/telnosel.h"
#include "ui/dialogs/ymset.h"

#include <QDialog>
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
// cancelling, and its cancel button.
struct DialogCase {
    std::function<std::unique_ptr<QDialog>(State&, FakeServices&)> make;
    std::function<void(QDialog&, FakeServices&)> change;
    QString cancelButton;
};

template <class Dialog> std::unique_ptr<QDialog> make(State& st, FakeServices& sv) {
    return std::make_unique<Dialog>(st, sv);
}

const std::map<QString, DialogCase>& dialogs() {
    static const std::map<QString, DialogCase> table{
        {u"modemset"_s,
         {make<modemset>,
          [](QDialog& d, FakeServices& sv) {
              sv.fileAnswers = {u"/new/modemlog.txt"_s};
              click(findControl<QPushButton>(d, u"Command3"_s));
          },
          u"Command2"_s}},
        {u"other"_s,
         {make<other>,
          [](QDialog& d, FakeServices&) { findControl<QLineEdit>(d, u"Text1"_s)->setText(u"/typed/Phone.txt"_s); },
          u"Command3"_s}},
        {u"telnosel"_s,
         {make<telnosel>,
          [](QDialog& d, FakeServices&) {
              click(findControl<QPushButton>(d, u"Command3"_s));
              clickRow(findControl<QListWidget>(d, u"List1"_s), 1);
          },
          u"Command2"_s}},
        {u"ymset"_s,
         {make<ymset>, [](QDialog& d, FakeServices&) { click(findControl<QWidget>(d, u"Image3(0)"_s)); },
          u"Command2"_s}},
        {u"kstart"_s,
         {make<kstart>, [](QDialog& d, FakeServices&) { findControl<QLineEdit>(d, u"Text1"_s)->setText(u"5"_s); },
          u"Command2"_s}},
        {u"plan"_s,
         {make<plan>, [](QDialog& d, FakeServices&) { click(findControl<QRadioButton>(d, u"plan1"_s)); }, u"CANCEL"_s}},
    };
    return table;
}

enum class Way { CancelButton, CloseBox, Escape };

// A state and a store as a user's settings leave them, each value one that
// some dialog above would change.
void fill(State& st, FakeServices& sv) {
    loadHistory(st, {lineOfNumber(u"111"_s), lineOfNumber(u"222"_s)});
    st.modempath = u"/old/modemlog.txt"_s;
    st.phonepath = u"/p/Phone.txt"_s;
    st.telno = numberField(u"111"_s);
    st.start = 20;
    st.gridset = 2;
    st.ktype = 2;
    st.dispyear = u"1997"_s;
    st.dispmonth = u"05"_s;
    st.nextyear = 1997;
    st.nextmonth = 6;
    sv.store.values = {{u"ini/modem"_s, st.modempath}, {u"ini/phone"_s, st.phonepath}, {u"ini/telno"_s, st.telno},
                       {u"ini/telno2"_s, QString()},   {u"ini/gridset"_s, u"2"_s},     {u"ini/ktype"_s, u"2"_s},
                       {u"user/start"_s, u"20"_s}};
}

// Every value of the state a dialog reads or writes, as text, so that a
// difference shows by name.
QStringList described(const State& st) {
    return {u"modempath="_s + st.modempath,
            u"phonepath="_s + st.phonepath,
            u"telno="_s + st.telno,
            u"telno2="_s + st.telno2,
            u"start="_s + QString::number(st.start),
            u"gridset="_s + QString::number(st.gridset),
            u"ktype="_s + QString::number(st.ktype),
            u"refresh="_s + QString::number(st.refresh),
            u"dispyear="_s + st.dispyear,
            u"dispmonth="_s + st.dispmonth,
            u"nextyear="_s + QString::number(st.nextyear),
            u"nextmonth="_s + QString::number(st.nextmonth),
            u"msnlogpath="_s + st.msnlogpath,
            u"msnlines="_s + st.msnlines.join(u'|'),
            u"numbers="_s + st.numbers.join(u'|')};
}

} // namespace

class TestDialogCancel : public QObject {
    Q_OBJECT
private slots:
    void cancelLeavesStateAndSettingsAsTheyWere_data();
    void cancelLeavesStateAndSettingsAsTheyWere();
    void everyDialogKeepsItsSize_data();
    void everyDialogKeepsItsSize();
};

void TestDialogCancel::cancelLeavesStateAndSettingsAsTheyWere_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("way");
    for (const auto& [name, c] : dialogs()) {
        const QByteArray n = name.toUtf8();
        QTest::addRow("%s cancelled by its cancel button changes nothing", n.constData())
            << name << int(Way::CancelButton);
        QTest::addRow("%s closed by its close box changes nothing", n.constData()) << name << int(Way::CloseBox);
        QTest::addRow("%s left with Escape changes nothing", n.constData()) << name << int(Way::Escape);
    }
}

void TestDialogCancel::cancelLeavesStateAndSettingsAsTheyWere() {
    QFETCH(QString, dialog);
    QFETCH(int, way);
    const DialogCase& c = dialogs().at(dialog);
    State st;
    FakeServices sv;
    fill(st, sv);
    const QHash<QString, QString> storeBefore = sv.store.values;
    const std::unique_ptr<QDialog> dlg = c.make(st, sv);
    QVERIFY(showWindow(*dlg));
    // Taken once the dialog is open: telnosel's load lists the history's
    // numbers in the state, which is its opening's work, not the cancel's.
    const QStringList stateBefore = described(st);
    c.change(*dlg, sv);
    switch (Way(way)) {
    case Way::CancelButton:
        click(findControl<QPushButton>(*dlg, c.cancelButton));
        break;
    case Way::CloseBox:
        dlg->close();
        break;
    case Way::Escape:
        QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg.get(), Qt::Key_Escape);
        break;
    }

    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QCOMPARE(described(st), stateBefore);
    QCOMPARE(sv.store.values, storeBefore);
    QCOMPARE(sv.store.writes, 0);
    QCOMPARE(sv.messageTexts(), QStringList());
}

// The dialogs cannot be made larger or smaller: their least and largest size
// are the one they open with.
void TestDialogCancel::everyDialogKeepsItsSize_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("size"); // in pixels, from the dialog's twips
    QTest::newRow("modemset keeps 278 × 72") << u"modemset"_s << QSize(278, 72);
    QTest::newRow("other keeps 285 × 98") << u"other"_s << QSize(285, 98);
    QTest::newRow("telnosel keeps 277 × 173") << u"telnosel"_s << QSize(277, 173);
    QTest::newRow("ymset keeps 226 × 91") << u"ymset"_s << QSize(226, 91);
    QTest::newRow("kstart keeps 261 × 113") << u"kstart"_s << QSize(261, 113);
    QTest::newRow("plan keeps 298 × 110") << u"plan"_s << QSize(298, 110);
}

void TestDialogCancel::everyDialogKeepsItsSize() {
    QFETCH(QString, dialog);
    QFETCH(QSize, size);
    State st;
    FakeServices sv;
    fill(st, sv);
    const std::unique_ptr<QDialog> dlg = dialogs().at(dialog).make(st, sv);
    QVERIFY(showWindow(*dlg));
    QCOMPARE(dlg->size(), size);
    QCOMPARE(dlg->minimumSize(), size);
    QCOMPARE(dlg->maximumSize(), size);
    dlg->resize(size * 2);
    QCOMPARE(dlg->size(), size);
}

QTEST_MAIN(TestDialogCancel)
#include "test_dialogcancel.moc"
