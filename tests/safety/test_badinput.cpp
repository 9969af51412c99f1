// Whatever lies in the modem log, the history or the other program's file, a
// start and a refresh end normally, show only the program's own messages, and
// keep every byte of the lines they only copy or de-duplicate.

#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "programhome.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray badContent(int kind) {
    switch (kind) {
    case 0:
        return "\x81\r\n\xA0\xFF\xFE\r\n\x82";
    case 1:
        return QByteArray("a\0b\r\n\0\0\0\r\n", 11);
    case 2:
        return "one\rtwo\rthree\r";
    case 3:
        return QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    case 4:
        return "no final line end";
    case 5: {
        QByteArray binary;
        for (int i = 0; i < 65536; ++i)
            binary.append(char((i * 2654435761u) >> 24));
        return binary;
    }
    default:
        return {};
    }
}

const QStringList kOwnMessages{
    u"msnlog.txt書き込みerror:step by msnlogchk"_s,
    u"msnlog.txtを開けませんでした。\r\nパスを確認してください"_s,
    u"msnlog.txt書き込み Error:step phonechk"_s,
    u"phone.txtがﾛｰﾄﾞできませんでした"_s,
};

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void anyContentInAnyFile_data() {
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("kind");
        const char* files[] = {"modem log", "history", "other program's file"};
        const char* kinds[] = {"invalid CP932 bytes", "NUL bytes",   "CR-only line ends", "a 10 MB line",
                               "no final line end",   "binary data", "an empty file"};
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < 7; ++k)
                QTest::newRow(qPrintable(QString::fromLatin1(kinds[k]) + u" in the "_s + QString::fromLatin1(files[f])))
                    << f << k;
    }
    void anyContentInAnyFile() {
        QFETCH(int, file);
        QFETCH(int, kind);
        FakeServices sv;
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
        const QString modem = sv.file(u"in.log"_s);
        const QString other = sv.file(u"phone.txt"_s);
        sv.store.write(u"ini"_s, u"modem"_s, modem);
        sv.store.write(u"ini"_s, u"phone"_s, other);
        const QByteArray bytes = badContent(kind);
        const QString target = file == 0 ? modem : file == 1 ? historyFile(sv) : other;
        QVERIFY(writeBytes(target, bytes));

        State st;
        startsequence(st, sv);
        refreshcycle(st, sv);

        for (const QString& m : sv.messageTexts())
            QVERIFY2(kOwnMessages.contains(m), qPrintable(m));
        const QList<QByteArray> lines = splitLines(bytes);
        if (file == 0) {
            // Archived byte for byte with CR LF, a line past the readers'
            // bound whole too, then deleted.
            QByteArray archived;
            for (const QByteArray& l : lines)
                archived += l + "\r\n";
            QCOMPARE(readBytes(archiveFile(sv)), archived);
            QVERIFY(!QFile::exists(modem));
        } else if (file == 1) {
            // Every distinct non-empty line is still there, byte for byte.
            const QByteArray history = readBytes(historyFile(sv));
            for (const QByteArray& l : lines)
                if (!l.isEmpty())
                    QVERIFY(history.contains(l + "\r\n"));
        } else {
            // The other program's file is only read.
            QCOMPARE(readBytes(other), bytes);
        }
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "test_badinput.moc"
