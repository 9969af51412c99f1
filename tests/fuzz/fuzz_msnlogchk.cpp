// Any history file: the de-duplication keeps a subsequence of the input lines,
// each line once, byte for byte, and a second run changes nothing.
#include "core/files.h"
#include "fakeservices.h"
#include "fuzz_support.h"
#include "history/msnlog.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeServices sv;
    const QString path = sv.file(u"msnlog.txt"_s);
    if (!writeScratch(path, data, size))
        return 0;
    QList<QByteArray> before;
    if (!files::readLines(path, before))
        return 0;
    State st;
    msnlogchk(st, sv);
    QList<QByteArray> after;
    check(files::readLines(path, after), "the history can be read back");
    // Longer than the table: left as it is (the program never makes one).
    if (before.size() > kHistoryCapacity)
        return 0;
    // A subsequence of the input, without repeats and without empty lines.
    qsizetype i = 0;
    QSet<QByteArray> seen;
    for (const QByteArray& line : after) {
        check(!line.isEmpty(), "no empty line is written");
        check(!seen.contains(line), "every line occurs once");
        seen.insert(line);
        while (i < before.size() && before[i] != line)
            ++i;
        check(i < before.size(), "the output is a subsequence of the input");
        ++i;
    }
    for (const QByteArray& line : before)
        check(line.isEmpty() || seen.contains(line), "no distinct line is lost");
    const QByteArray once = readBytes(path);
    msnlogchk(st, sv);
    check(readBytes(path) == once, "a second run changes nothing");
    sv.messages.clear();
    return 0;
}
