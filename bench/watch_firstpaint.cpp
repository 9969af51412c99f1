// Preloaded into a window program by bench_startup. It prints one line on
// standard output once the first table that has rows has been painted, with
// the peak memory and the processor time so far, and then ends the program.
// The same watcher serves the program and the bare window, so both are
// measured to the same moment. The peak is that of the program's own image
// (VmHWM): the peak getrusage gives also holds the pages the process had from
// its parent before the exec.

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

double peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen_ || event->type() != QEvent::Paint)
            return false;
        const auto* table = qobject_cast<QTableWidget*>(watched->parent());
        if (!table || table->viewport() != watched || table->rowCount() == 0)
            return false;
        seen_ = true;
        // Queued: the paint under way and its flush to the screen come first.
        QTimer::singleShot(0, qApp, [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
            std::printf("painted %.1f %.2f\n", peakKiB() / 1024.0, ms(usage.ru_utime) + ms(usage.ru_stime));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    bool seen_ = false;
};

void watch() {
    qApp->installEventFilter(new FirstPaint(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
