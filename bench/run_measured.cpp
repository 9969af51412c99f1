// Runs one command to its end as a child of this small process and prints one
// line: the wall time from its start to its end and its processor time in
// milliseconds, its peak resident size in KiB and its exit status (-1 when a
// signal ended it). Its output goes to /dev/null.
//
// The benchmarks start their programs through it, not directly: Linux counts
// into a child's peak the pages it holds from its parent at the fork and, at
// the exec, the peak of the image it replaces, so a child of a large process
// would report that process's size as its own. This program holds next to
// nothing, and neither does its child before the exec.

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double millis(const timespec& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double millis(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_measured PROGRAM [ARGUMENT ...]\n");
        return 2;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("%.3f %.3f %ld %d\n", millis(end) - millis(start), millis(usage.ru_utime) + millis(usage.ru_stime),
                usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
