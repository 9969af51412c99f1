// Any history and other-program lines: the other program's strike test and the
// day totals never crash, every day total is a sane count of seconds, and a
// line's end read from its bytes is what reading it decoded gives.
#include "billing/daysum.h"
#include "core/codec.h"
#include "core/historyline.h"
#include "fuzz_support.h"
#include "history/phone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first half is the history, the second the other program's file.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype half = bytes.size() / 2;
    const QStringList history = decodeCp932(bytes.left(half)).split(u'\n');
    const QStringList other = decodeCp932(bytes.mid(half)).split(u'\n');
    for (const QByteArray& line : bytes.split('\n')) {
        const TimedTail read = timedLineFromEnd(line);
        check(!read.inLayout || read.timed == timedLine(decodeCp932(line), FieldsFrom::End),
              "a line's end read from its bytes is what its decoded text gives");
    }
    const QList<bool> struck = phoneStrikes(bytes.mid(half).split('\n'), bytes.left(half).split('\n'));
    check(struck.size() == history.size(), "one strike mark per history line");

    State st;
    st.msnlines = history.mid(0, kHistoryCapacity);
    st.msncount = qint16(st.msnlines.size());
    st.phonelines = other.mid(0, kHistoryCapacity);
    st.phonecount = qint16(st.phonelines.size());
    st.telno = history.isEmpty() ? QString() : history[0].left(30);
    st.dispyear = history.isEmpty() ? QString() : history[0].mid(30, 4);
    st.dispmonth = history.isEmpty() ? QString() : history[0].mid(35, 2);
    st.start = 1;
    st.nextyear = 0;
    st.nextmonth = 0;
    daysum(st);
    // Two-digit clock fields give at most 99:99:99, plus a day past midnight.
    const Fixed longest = fixedSeconds(99 * 3600 + 99 * 60 + 99 + 86400);
    Fixed sum = 0;
    for (Fixed f : st.daytotal) {
        check(f >= 0, "a day total is never negative");
        sum += f;
    }
    check(sum <= longest * st.msncount, "no line counts more than its longest duration");
    return 0;
}
