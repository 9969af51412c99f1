/*
 * Puts fuzz inputs into files for code that reads from a path, and turns a broken property into a
 * crash.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

QString scratchFile(const char* name) {
    // Runs once per process; the process id keeps parallel fuzzers from overwriting each other's
    // files.
    static const QString dir = [] {
        const QString d = QDir::tempPath() + u"/dozu32-fuzz-"_s + QString::number(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir + u'/' + QString::fromLatin1(name);
}

bool writeScratch(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\n", what);
        // Aborting makes libFuzzer stop and save the failing input.
        std::abort();
    }
}
