// Draws the pictures a window start would otherwise paint (the splash at pixel
// ratios 1 and 2, the icon at the sizes the windows carry) and writes them as a
// C++ source of pixel runs, for storedpictures.h. Part of every build, run on
// the offscreen platform with the fonts installed on the build machine; each
// splash records the family it was drawn in, so the windows draw it afresh
// where the fonts differ.
// Usage: writepictures FILE

#include "ui/dialogs/icon.h"
#include "ui/dialogs/icondrawing.h"
#include "ui/dialogs/splashdrawing.h"
#include "ui/fonts.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Drawn {
    const char* kind;
    QImage image;
    QString family;
};

// Pairs of a run's length and its pixel, over the rows one after another.
std::vector<std::uint32_t> runsOf(const QImage& image) {
    std::vector<std::uint32_t> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!runs.empty() && runs.back() == row[x])
                ++runs[runs.size() - 2];
            else
                runs.insert(runs.end(), {1, row[x]});
        }
    }
    return runs;
}

QByteArray wordsOf(const std::vector<std::uint32_t>& words) {
    QByteArray text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += QByteArray::number(words[i]);
        text += (i + 1) % 16 == 0 ? ",\n" : ",";
    }
    return text;
}

QByteArray codeUnitsOf(const QString& text) {
    QByteArray units;
    for (QChar c : text)
        units += QByteArray::number(c.unicode()) + ',';
    return units + '0';
}

QByteArray formatName(QImage::Format format) {
    return format == QImage::Format_ARGB32 ? "QImage::Format_ARGB32" : "QImage::Format_RGB32";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: writepictures FILE\n", stderr);
        return 2;
    }
    installFontSubstitutions();
    std::vector<Drawn> pictures;
    for (qreal ratio : {1.0, 2.0})
        pictures.push_back({"Splash", drawSplashPicture(ratio), splashFontFamily()});
    for (int size : kWindowIconSizes)
        pictures.push_back({"Icon", drawProgramIcon(size), {}});

    QByteArray source = "// Written by tools/writepictures when the program is built: do not edit.\n"
                        "#include \"ui/dialogs/storedpictures.h\"\n\n#include <iterator>\n\nnamespace {\n\n";
    QByteArray table = "const StoredPicture kStoredPictures[] = {\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Drawn& d = pictures[i];
        if (d.image.depth() != 32 ||
            (d.image.format() != QImage::Format_ARGB32 && d.image.format() != QImage::Format_RGB32)) {
            std::fprintf(stderr, "writepictures: a picture of an unexpected format\n");
            return 1;
        }
        const QByteArray n = QByteArray::number(i);
        source += "constexpr std::uint32_t kRuns" + n + "[] = {\n" + wordsOf(runsOf(d.image)) + "};\n";
        source += "constexpr char16_t kFamily" + n + "[] = {" + codeUnitsOf(d.family) + "};\n\n";
        table += "    {StoredPicture::Kind::" + QByteArray(d.kind) + ", " + QByteArray::number(d.image.width()) + ", " +
                 QByteArray::number(d.image.height()) + ", " + QByteArray::number(d.image.devicePixelRatio(), 'g', 17) +
                 ", " + formatName(d.image.format()) + ", kFamily" + n + ", kRuns" + n + ", std::size(kRuns" + n +
                 ")},\n";
    }
    source +=
        "} // namespace\n\n" + table + "};\nconst std::size_t kStoredPictureCount = std::size(kStoredPictures);\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "writepictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
