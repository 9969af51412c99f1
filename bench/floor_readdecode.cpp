// The floor the report is measured against: a bare QtCore program that reads
// the files a start reads and decodes each of them once, and does nothing else.

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
    qsizetype characters = 0;
    QStringList texts;
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        texts.append(decoder.decode(f.readAll()));
        characters += texts.last().size();
    }
    std::printf("%lld\n", static_cast<long long>(characters));
    return 0;
}
