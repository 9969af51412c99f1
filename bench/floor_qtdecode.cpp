// The floor of a whole start with Qt's own converter: a bare QtCore program,
// linked to nothing of the program's, that reads the files a start reads, each
// once, and decodes each with Qt's "windows-31j" converter. It keeps the same
// decoded text as floor_readdecode (the history's and the other program's,
// not the modem log's), so the two floors differ in their converter alone.
// The first argument is the modem log, the others the files whose text is kept.

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return 2;
    qsizetype characters = 0;
    QStringList kept;
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        QString text = decoder.decode(f.readAll());
        characters += text.size();
        if (i > 1)
            kept.append(std::move(text));
    }
    std::printf("%lld %lld\n", static_cast<long long>(characters), static_cast<long long>(kept.size()));
    return 0;
}
