/*
 * Sets up a temporary home and runs the real program in it as a separate process. The environment
 * points the XDG config and data folders into that home, so the settings and files a test prepares
 * are the ones the program is given. run uses QProcess and allows a launcher, a changed
 * environment and redirected output; runMeasured forks by hand, because it needs the resource
 * usage of that one child and a limit set between fork and exec. Both return an unfinished
 * ProgramRun when time runs out.
 */
#include "programhome.h"

#include "core/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString buildVersion() {
    return QString::fromUtf16(kVersion);
}

QString programBinary() {
    return QString::fromUtf8(DOZU_BINARY);
}

ProgramHome::ProgramHome(bool makeFolders) {
    // The parameter hides the method of the same name, hence `this->`.
    if (makeFolders)
        this->makeFolders();
}

void ProgramHome::makeFolders() {
    QDir().mkpath(config());
    QDir().mkpath(data());
}

QStringList ProgramHome::entries() const {
    return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void ProgramHome::clear() {
    QDir dir(root());
    for (const QString& name : entries()) {
        const QString p = dir.filePath(name);
        // isDir follows links, so a link to a folder is told apart here and only the link is
        // removed, not the contents of its target.
        if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
            QDir(p).removeRecursively();
        else
            QFile::remove(p);
    }
    makeFolders();
}

bool ProgramHome::writeSettings(const ProgramSettings& s) {
    // The quotes keep the padding spaces as part of the value. `more` comes straight after, so it
    // needs its own final newline or the [user] header would be joined to its last line.
    QString ini = u"[ini]\nmodem="_s + s.modem + u"\nphone="_s + s.phone + u"\ntelno=\""_s + s.telno.leftJustified(30) +
                  u"\"\n"_s + s.more;
    if (s.thisVersion)
        ini += u"[user]\nverreg="_s + buildVersion() + u'\n';
    QFile f(settingsFile());
    const QByteArray bytes = ini.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QProcessEnvironment ProgramHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, config());
    env.insert(u"XDG_DATA_HOME"_s, dataRoot());
    return env;
}

ProgramRun ProgramHome::run(const QStringList& args, const RunOptions& options) const {
    QProcess p;
    QProcessEnvironment env = environment();
    // Removed before the additions, so a name in both `unset` and `set` ends up set.
    for (const QString& name : options.unset)
        env.remove(name);
    for (auto it = options.set.cbegin(); it != options.set.cend(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root());
    if (!options.output.isEmpty())
        p.setStandardOutputFile(options.output);
    p.start(options.launcher.isEmpty() ? programBinary() : options.launcher, args);
    ProgramRun r;
    // Also false when the program could not be started, so `finished` stays false then too.
    if (!p.waitForFinished(options.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.finished = true;
    // A crash counts as finished, with status -1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAllStandardOutput();
    r.errors = p.readAllStandardError();
    return r;
}

ProgramRun ProgramHome::runMeasured(const QStringList& args, int seconds) const {
    // envp and argv hold bare pointers into these byte arrays, so both lists must stay alive and
    // unchanged until the exec. They are built before the fork, which leaves the child little more
    // than system calls to make.
    QList<QByteArray> envStore;
    for (const QString& kv : environment().toStringList())
        envStore.append(kv.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QList<QByteArray> argStore{QFile::encodeName(programBinary())};
    for (const QString& a : args)
        argStore.append(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Both files lie in the home itself, so entries() lists them after a measured run.
    const QString errFile = path(u"stderr.txt"_s);
    const QString outFile = path(u"stdout.txt"_s);
    const QByteArray errPath = QFile::encodeName(errFile);
    const QByteArray outPath = QFile::encodeName(outFile);

    ProgramRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::dup2(out, 1);
        // AddressSanitizer reserves far more address space than the cap for its shadow memory, so
        // a sanitized program could not start under it.
        if (!kSanitized) {
            const rlimit cap{1L << 30, 1L << 30};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG returns 0 while the child still runs, so the loop polls every 20 ms and can
        // notice the deadline. wait4 rather than waitpid, as it also fills in the usage of this
        // child.
        const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
        if (r == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            run.errors = readAll(errFile);
            return run; // not finished: it hung
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.finished = true;
    // 127 here can mean that the exec itself failed, since the child then exits with that status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux reports ru_maxrss in KiB, so no conversion is needed.
    run.peakKiB = usage.ru_maxrss;
    run.errors = readAll(errFile);
    run.output = readAll(outFile);
    return run;
}
