// The file layer: line ends, the all-or-nothing append, the atomic replace, the
// byte-exact copy and the rename that never replaces. Failures are injected
// through the hook, the same way later steps are tested.

#include "core/files.h"
#include "fakeservices.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Fails every operation of the given kind on paths that contain `part`.
void failOn(files::Op op, const QString& part = {}) {
    // The hook outlives this call, so it holds its own copies of `op` and `part`. An empty `part`
    // is contained in every path, so failOn(op) fails that operation everywhere.
    files::setFailHook([op, part](files::Op o, const QString& path) { return o == op && path.contains(part); });
}
} // namespace

// All tests share one temporary folder that lives as long as the object. They keep apart by using
// file names of their own, and a new test must do the same: "missing.txt" has to stay absent, and
// "append.txt" must not exist before its test.
class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Qt Test runs this after each test function and data row, also when a check has failed and
    // left the function early. Without it a hook would stay in for the next test, and the one that
    // counts writes would refer to a local variable that is gone.
    void cleanup() { files::setFailHook({}); }

    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("CR LF ends a line") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("a bare LF ends a line") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("a last line without an end counts") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
        QTest::newRow("an empty line between others is kept")
            << QByteArray("a\r\n\r\nb\r\n") << QList<QByteArray>{"a", "", "b"};
        // No bytes means no line at all, not one empty line.
        QTest::newRow("an empty file has no line") << QByteArray() << QList<QByteArray>{};
        QTest::newRow("a lone CR stays inside its line") << QByteArray("a\rb\r\n") << QList<QByteArray>{"a\rb"};
        // The split works on bytes: 0x81 would lead a two-byte character, yet it stays the last
        // byte of its line and the CR LF after it still ends that line.
        QTest::newRow("a torn double-byte character does not merge lines")
            << QByteArray("x\x81\r\ny\r\n") << QList<QByteArray>{"x\x81", "y"};
    }
    // The same bytes go through readLines and readLineBlock, so a change in how one of them finds
    // line ends shows up as a difference from the shared table.
    void lineEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QVERIFY(writeBytes(path(u"in.txt"_s), bytes));
        QList<QByteArray> got;
        QVERIFY(files::readLines(path(u"in.txt"_s), got));
        QCOMPARE(got, lines);
        // The lines kept in one buffer are the same lines.
        files::LineBlock block;
        QVERIFY(files::readLineBlock(path(u"in.txt"_s), block));
        QList<QByteArray> inBlock;
        for (qsizetype i = 0; i < block.size(); ++i)
            inBlock.append(block[i].toByteArray());
        QCOMPARE(inBlock, lines);
        QVERIFY(!block.cut());
    }

    void readingAMissingFileFails() {
        // The list starts with an old entry to show that a failed read empties it, so a caller
        // cannot take earlier lines for the file's.
        QList<QByteArray> got{"stale"};
        QVERIFY(!files::readLines(path(u"missing.txt"_s), got));
        QVERIFY(got.isEmpty());
        // The callback returns true to go on, so Failed comes from the file that could not be read
        // and not from a reader that stopped.
        QCOMPARE(files::forEachLine(path(u"missing.txt"_s), [](QByteArrayView) { return true; }),
                 files::ReadEnd::Failed);
    }

    // The limit is the largest count accepted: three lines pass with 3 and fail with 2. Going over
    // it is a failure that leaves the output empty, not a list of the first two lines, and the
    // list and the block both held three lines from the call before.
    void readingStopsAtTheLineLimit() {
        QVERIFY(writeBytes(path(u"three.txt"_s), "1\r\n2\r\n3\r\n"));
        QList<QByteArray> got;
        QVERIFY(files::readLines(path(u"three.txt"_s), got, 3));
        QCOMPARE(got.size(), 3);
        QVERIFY(!files::readLines(path(u"three.txt"_s), got, 2));
        QVERIFY(got.isEmpty());
        files::LineBlock block;
        QVERIFY(files::readLineBlock(path(u"three.txt"_s), block, 3));
        QCOMPARE(block.size(), 3);
        QVERIFY(!files::readLineBlock(path(u"three.txt"_s), block, 2));
        QVERIFY(block.isEmpty());
    }

    // kLineBound counts the bytes of a line without its end. What lies past it is dropped up to
    // the next line end, so the line after a cut one still comes out whole, as the 5 of "short"
    // shows.
    void aLongLineIsOneLineCutAtTheBound_data() {
        const qsizetype b = files::kLineBound;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("lengths"); // of the lines given, in order
        QTest::addColumn<bool>("whole");         // read whole, so readLines takes it
        QTest::newRow("a line of exactly the bound is whole") << QByteArray(b, 'x') + "\r\nshort\r\n"
                                                              << QList<int>{int(b), 5} << true;
        // The file holds one byte more than the bound, yet the line is not cut: a CR that closes
        // the file is not counted, unlike the lone CR in the middle of a line in lineEnds_data.
        QTest::newRow("a line of the bound and a CR at the end of the file is whole")
            << QByteArray(b, 'x') + "\r" << QList<int>{int(b)} << true;
        QTest::newRow("one byte past the bound is cut") << QByteArray(b + 1, 'x') + "\r\nshort\r\n"
                                                        << QList<int>{int(b), 5} << false;
        // 3145735 bytes in one line, so a reader that hands out a long line piece by piece would
        // give many lengths here in place of two.
        QTest::newRow("three megabytes in one line are one cut line")
            << QByteArray(3 * 1024 * 1024 + 7, 'x') + "\nshort\n"
            << QList<int>{int(b), 5} << false;
        // Here the cut line meets the end of the file and not a line feed. The row needs
        // kLineBound to stay below 200000.
        QTest::newRow("a long last line without an end is cut")
            << "short\n" + QByteArray(200000, 'x') << QList<int>{5, int(b)} << false;
    }
    // The readers differ on purpose in what a cut line means: forEachLine, readTextLines and
    // readLineBlock still give it, shortened, while readLines refuses the file. Whoever must not
    // lose bytes has to use readLines or ask cut().
    void aLongLineIsOneLineCutAtTheBound() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, lengths);
        QFETCH(bool, whole);
        QVERIFY(writeBytes(path(u"long.txt"_s), bytes));
        QList<int> got;
        QCOMPARE(files::forEachLine(path(u"long.txt"_s),
                                    [&](QByteArrayView l) {
                                        got.append(int(l.size()));
                                        return true;
                                    }),
                 files::ReadEnd::Completed);
        QCOMPARE(got, lengths);
        QStringList text;
        QVERIFY(files::readTextLines(path(u"long.txt"_s), files::Decoding::Cp932, text));
        QCOMPARE(text.size(), lengths.size());
        QList<QByteArray> raw;
        // One cut line makes the whole read fail, and the lines that did fit are not handed out
        // either.
        QCOMPARE(files::readLines(path(u"long.txt"_s), raw), whole);
        QCOMPARE(raw.size(), whole ? lengths.size() : 0);
        // In one buffer a cut line keeps its first bytes and says it was cut.
        files::LineBlock block;
        QVERIFY(files::readLineBlock(path(u"long.txt"_s), block));
        QCOMPARE(block.cut(), !whole);
        QList<int> inBlock;
        for (qsizetype i = 0; i < block.size(); ++i)
            inBlock.append(int(block[i].size()));
        QCOMPARE(inBlock, lengths);
    }

    // Each file is decoded as its caller says, into characters, not bytes.
    void decodedLinesCountCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<files::Decoding>("decoding");
        QTest::addColumn<QString>("line");
        // Seven bytes before the line end become five characters.
        QTest::newRow("the program's own file in CP932, two bytes a character")
            << QByteArray("(\x81\x40) \x81\x60\r\n") << files::Decoding::Cp932 << u"(　) ～"_s;
        // The path is 17 ASCII bytes and two characters of three bytes each: 23 bytes, 19
        // characters.
        QTest::newRow("a system file in UTF-8, three bytes a character")
            << QByteArray("/etc/chatscripts/\xE6\x8E\xA5\xE7\xB6\x9A\n") << files::Decoding::Utf8
            << u"/etc/chatscripts/接続"_s;
    }
    void decodedLinesCountCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(files::Decoding, decoding);
        QFETCH(QString, line);
        QVERIFY(writeBytes(path(u"text.txt"_s), bytes));
        QStringList got;
        QVERIFY(files::readTextLines(path(u"text.txt"_s), decoding, got));
        QCOMPARE(got, QStringList{line});
    }

    // The first call makes the file and the second adds after its last CR LF, so the lines passed
    // in carry no line end of their own.
    void appendCreatesAndEndsLinesWithCrLf() {
        const QString p = path(u"append.txt"_s);
        QVERIFY(files::appendLines(p, {"one"}));
        QVERIFY(files::appendLines(p, {"two", "three"}));
        QCOMPARE(readBytes(p), QByteArray("one\r\ntwo\r\nthree\r\n"));
    }

    void aFailedAppendLeavesTheFileAsItWas_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the write fails") << int(files::Op::Write);
        // The flush follows the write, so a failure here asks more than one at the opening: new
        // lines that already reached the file have to be taken off again.
        QTest::newRow("the flush to disk fails") << int(files::Op::Sync);
        QTest::newRow("the opening fails") << int(files::Op::Open);
    }
    void aFailedAppendLeavesTheFileAsItWas() {
        QFETCH(int, op);
        const QString p = path(u"keep.txt"_s);
        QVERIFY(writeBytes(p, "old\r\n"));
        failOn(files::Op(op));
        QVERIFY(!files::appendLines(p, {"new1", "new2"}));
        // The hook goes out before the file is read back, so the check does not run under the
        // injected failure.
        files::setFailHook({});
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));
    }

    void replaceIsAtomic() {
        const QString p = path(u"replace.txt"_s);
        QVERIFY(writeBytes(p, "old\r\n"));
        QVERIFY(files::replaceLines(p, {"new"}));
        QCOMPARE(readBytes(p), QByteArray("new\r\n"));

        // One round for each operation a replace goes through, from the opening to the rename. The
        // file must hold "new" after each of them, so a round also starts from what the round
        // before left.
        for (files::Op op : {files::Op::Open, files::Op::Write, files::Op::Sync, files::Op::Close, files::Op::Rename}) {
            failOn(op);
            QVERIFY(!files::replaceLines(p, {"lost"}));
            files::setFailHook({});
            QCOMPARE(readBytes(p), QByteArray("new\r\n"));
            // No temporary file is left behind.
            QCOMPARE(QDir(dir.path()).entryList({u".replace*"_s}, QDir::Hidden | QDir::Files), QStringList());
        }
    }

    // Lines handed over one at a time go out in chunks; a producer that gives
    // up, or a write of a later chunk that fails, leaves the old file whole.
    void replaceFromLinesStreamsAndStaysAtomic() {
        const QString p = path(u"stream.txt"_s);
        QVERIFY(writeBytes(p, "old\r\n"));
        QByteArray expected;
        QList<QByteArray> lines;
        for (int i = 0; i < 80000; ++i) {
            lines.append(QByteArray::number(i).repeated(8) + (i % 3 ? "" : "\x81"));
            expected += lines.last() + "\r\n";
        }
        // The lines come to about 3.3 million bytes against 2097152. The failing second write
        // further down depends on this size, since fewer lines could go out in a single write.
        QVERIFY(expected.size() > 2 << 20); // more than one chunk
        // A producer has to pass on a refusal from `put` by returning false; that is how a failed
        // write ends the production early.
        const auto produceAll = [&](const files::LineSink& put) {
            for (const QByteArray& l : lines)
                if (!put(l))
                    return false;
            return true;
        };
        QVERIFY(files::replaceLinesFrom(p, produceAll));
        QCOMPARE(readBytes(p), expected);

        QVERIFY(writeBytes(p, "old\r\n"));
        // The line is accepted first and the producer gives up after it, so the replace has to
        // drop what it already took.
        QVERIFY(!files::replaceLinesFrom(p, [&](const files::LineSink& put) { return put("half") && false; }));
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));

        int writes = 0;
        // The && counts writes alone: the first passes and the second fails. The lambda refers to
        // `writes`, so the hook must be taken out before this function ends.
        files::setFailHook([&](files::Op o, const QString&) { return o == files::Op::Write && ++writes == 2; });
        QVERIFY(!files::replaceLinesFrom(p, produceAll));
        files::setFailHook({});
        // Exactly two shows that the failure came in a later chunk and that no write was tried
        // after it.
        QCOMPARE(writes, 2);
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList({u".stream*"_s}, QDir::Hidden | QDir::Files), QStringList());
    }

    void copyKeepsEveryByteAndAddsCrLf() {
        const QString src = path(u"modem.log"_s);
        const QString dst = path(u"archive.bak"_s);
        // The source mixes the cases: a torn 0x81 before CR LF, a bare LF, and a last line without
        // an end. The bytes of the lines stay, and each line ends in CR LF in the target.
        QVERIFY(writeBytes(src, "a\x81\r\nb\nc"));
        QVERIFY(writeBytes(dst, "earlier\r\n"));
        QVERIFY(files::appendFileLines(src, dst));
        QCOMPARE(readBytes(dst), QByteArray("earlier\r\na\x81\r\nb\r\nc\r\n"));
    }

    void aFailedCopyLeavesTheTargetAsItWas() {
        const QString src = path(u"modem2.log"_s);
        const QString dst = path(u"archive2.bak"_s);
        QVERIFY(writeBytes(src, "line\r\n"));
        QVERIFY(writeBytes(dst, "earlier\r\n"));
        // The failure is limited to the target's name, so the source is still readable and the
        // append itself is what fails.
        failOn(files::Op::Write, u"archive2"_s);
        QVERIFY(!files::appendFileLines(src, dst));
        files::setFailHook({});
        QCOMPARE(readBytes(dst), QByteArray("earlier\r\n"));
        // A missing source is a failure too and leaves the target alone.
        QVERIFY(!files::appendFileLines(path(u"none.log"_s), dst));
        QCOMPARE(readBytes(dst), QByteArray("earlier\r\n"));
    }

    // What a crash left of a replace goes, and nothing else: not the file,
    // not another file's temporaries, not a folder of that name.
    void staleTemporariesGoAndNothingElse() {
        // A folder of its own, because the whole listing is compared below and the shared one
        // holds other tests' files.
        QTemporaryDir here;
        const QDir d(here.path());
        // A temporary of msnlog.txt is a dot, the file's name, ".tmp." and a suffix. Two of these
        // names fit; the others miss the dot after "tmp", belong to other.txt, or lack the leading
        // dot, and must stay.
        for (const QString& name : {u"msnlog.txt"_s, u".msnlog.txt.tmp.a1B2c3"_s, u".msnlog.txt.tmp.Zz9"_s,
                                    u".msnlog.txt.tmpx"_s, u".other.txt.tmp.a1B2c3"_s, u"msnlog.txt.tmp.a1B2c3"_s})
            QVERIFY(writeBytes(d.filePath(name), "x\r\n"));
        QVERIFY(d.mkdir(u".msnlog.txt.tmp.folder"_s));
        files::removeStaleTemporaries(d.filePath(u"msnlog.txt"_s));
        QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{u".msnlog.txt.tmp.folder"_s, u".msnlog.txt.tmpx"_s, u".other.txt.tmp.a1B2c3"_s,
                              u"msnlog.txt"_s, u"msnlog.txt.tmp.a1B2c3"_s}));
        // Through a symlink they are looked for beside the file it leads to.
        QTemporaryDir elsewhere;
        const QDir e(elsewhere.path());
        QVERIFY(writeBytes(e.filePath(u".msnlog.txt.tmp.q"_s), "x\r\n"));
        // The link lies in `elsewhere` and leads to the file in `here`. A temporary is put beside
        // both, and the one beside the link stays.
        QVERIFY(QFile::link(d.filePath(u"msnlog.txt"_s), e.filePath(u"msnlog.txt"_s)));
        QVERIFY(writeBytes(d.filePath(u".msnlog.txt.tmp.w"_s), "x\r\n"));
        files::removeStaleTemporaries(e.filePath(u"msnlog.txt"_s));
        QVERIFY(!QFile::exists(d.filePath(u".msnlog.txt.tmp.w"_s)));
        QVERIFY(QFile::exists(e.filePath(u".msnlog.txt.tmp.q"_s)));
    }

    // The check of a log's read part reads a bounded sample of it: it tells
    // a part whose first or last bytes, or length, changed, and passes over
    // a change that lies only between its windows.
    void theSampleDigestTellsWhatItsWindowsSee_data() {
        QTest::addColumn<qint64>("length");    // of the part digested
        QTest::addColumn<qint64>("changedAt"); // the byte changed, -1 for none
        QTest::addColumn<qint64>("cutTo");     // the file cut to this size, -1 for not
        QTest::addColumn<bool>("same");
        const qint64 big = 1'000'000;
        QTest::newRow("the same bytes give the same digest") << big << qint64(-1) << qint64(-1) << true;
        QTest::newRow("a change in the first window is told") << big << qint64(10) << qint64(-1) << false;
        // big - 10 is still within the part, ten bytes before its end, while big + 10 in the next
        // row is past the part but inside the file, which is 100 bytes longer.
        QTest::newRow("a change in the last window is told") << big << big - 10 << qint64(-1) << false;
        QTest::newRow("a change after the part is not the part's") << big << big + 10 << qint64(-1) << true;
        // The offset is worked out from kSampleWindow and must fall where no window reads. A
        // change to the size or the placing of the windows can move it into one, and this row then
        // fails though the digest is right.
        QTest::newRow("a change between the windows passes unseen")
            << big << (big - files::kSampleWindow) / 14 << qint64(-1) << true;
        // The file is one byte short of the part, so the second digest must not equal the first,
        // even though nearly all the bytes are still there.
        QTest::newRow("a file cut shorter than the part has no digest") << big << qint64(-1) << big - 1 << false;
        QTest::newRow("a short part is taken whole, a change anywhere is told")
            << qint64(20'000) << qint64(15'000) << qint64(-1) << false;
    }
    void theSampleDigestTellsWhatItsWindowsSee() {
        QFETCH(qint64, length);
        QFETCH(qint64, changedAt);
        QFETCH(qint64, cutTo);
        QFETCH(bool, same);
        QByteArray bytes(length + 100, Qt::Uninitialized);
        // i / 13 shifts the pattern as it goes: byte 0 is 'a' and byte 26 is 'c'. With i * 7 alone
        // the text would repeat every 26 bytes, and windows read from a wrong place could look
        // alike more easily.
        for (qint64 i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + (i * 7 + i / 13) % 26);
        const QString f = path(u"sampled"_s);
        QVERIFY(files::replaceBytes(f, bytes));
        const QByteArray before = files::sampleDigestOf(f, length);
        QCOMPARE(before.size(), 16);
        // The same file digested for one byte less gives another digest, so the length given is
        // part of what is compared.
        QCOMPARE(files::sampleDigestOf(f, length - 1) == before, false);
        // The byte becomes 'z', or 'y' if it was 'z' already, so the change is a real one whatever
        // stood there.
        if (changedAt >= 0)
            bytes[changedAt] = bytes[changedAt] == 'z' ? 'y' : 'z';
        if (cutTo >= 0)
            bytes.truncate(cutTo);
        QVERIFY(files::replaceBytes(f, bytes));
        QCOMPARE(files::sampleDigestOf(f, length) == before, same);
    }

    // A refused rename leaves both files: b still holds "B", and the later rename finds a with its
    // "A". The way to put a file in a taken place is to remove the old one first, as done here.
    void renameNeverReplaces() {
        const QString a = path(u"a.txt"_s);
        const QString b = path(u"b.txt"_s);
        QVERIFY(writeBytes(a, "A"));
        QVERIFY(writeBytes(b, "B"));
        QVERIFY(!files::renameNoReplace(a, b));
        QCOMPARE(readBytes(b), QByteArray("B"));
        QVERIFY(files::removeFile(b));
        QVERIFY(files::renameNoReplace(a, b));
        QVERIFY(!files::exists(a));
        QCOMPARE(readBytes(b), QByteArray("A"));
        QVERIFY(!files::renameNoReplace(path(u"gone.txt"_s), path(u"c.txt"_s)));
    }

    // The first call makes an empty file; the second meets one with content and must succeed
    // without touching it.
    void ensureExistsNeverEmpties() {
        const QString p = path(u"exists.txt"_s);
        QVERIFY(files::ensureExists(p));
        QCOMPARE(readBytes(p), QByteArray());
        QVERIFY(writeBytes(p, "kept\r\n"));
        QVERIFY(files::ensureExists(p));
        QCOMPARE(readBytes(p), QByteArray("kept\r\n"));
    }
};

// This main creates no application object, so a test that needs an event loop cannot be added here
// as it stands.
QTEST_APPLESS_MAIN(TestFiles)
#include "test_files.moc"
