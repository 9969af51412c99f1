#include "programhome.h"

#include "core/version.h"

#include <QDir>
#include <QFile>
#include <QProcess>

ProgramHome::ProgramHome() {
    QDir().mkpath(config());
    QDir().mkpath(data());
}

void ProgramHome::writeSettings(const QString& modem, const QString& phone, const QString& telno) {
    const QString ini = u"[ini]\nmodem="_qs + modem + u"\nphone="_qs + phone + u"\ntelno=\""_qs +
                        telno.leftJustified(30) + u"\"\n[user]\nverreg="_qs + QString::fromUtf16(kVersion) + u'\n';
    QFile f(settingsFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ini.toUtf8());
}

QProcessEnvironment ProgramHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_qs, config());
    env.insert(u"XDG_DATA_HOME"_qs, dataRoot());
    return env;
}

ProgramRun ProgramHome::run(const QStringList& args, const QString& output) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    p.start(QString::fromUtf8(DOZU_BINARY), args);
    ProgramRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAllStandardOutput();
    r.errors = p.readAllStandardError();
    return r;
}
