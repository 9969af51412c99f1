// The floor the report is measured against: a bare QtCore program that reads
// the files a start reads, each once, and decodes each with the program's own
// converter, and does nothing else. Of the decoded text it keeps only what a
// start keeps too: the lines of the history and of the other program's file,
// for the day totals; the modem log's text is let go as soon as it is decoded.
// The first argument is the modem log, the others the files whose text is kept.

#include "core/codec.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype characters = 0;
    QStringList kept;
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        QString text = decodeCp932(f.readAll());
        characters += text.size();
        if (i > 1)
            kept.append(std::move(text));
    }
    std::printf("%lld %lld\n", static_cast<long long>(characters), static_cast<long long>(kept.size()));
    return 0;
}
