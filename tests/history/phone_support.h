#pragma once
// What the tests of the other program's connections share: a home with a
// history and another program's file, and that file's lines.

#include "core/state.h"
#include "fakeservices.h"

#include <QString>

// A directory with a history and an other file, and a state pointing at both.
struct PhoneFixture {
    FakeServices sv;
    State st;
    PhoneFixture() {
        using namespace Qt::Literals::StringLiterals;
        st.msnlogpath = sv.file(u"msnlog.txt"_s);
        st.phonepath = sv.file(u"phone.txt"_s);
    }
};

// A line of the other program's file, which need only end like a history line.
inline QString otherProgramLine(const QString& date, const QString& from, const QString& to) {
    using namespace Qt::Literals::StringLiterals;
    return u"other program  "_s + date + u"(x) "_s + from + u'-' + to;
}
