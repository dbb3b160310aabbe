// Times programs from process start until their first top-level window is mapped on
// the X display, and takes their peak memory, in alternating runs.
//
// Usage: startup_benchmark RUNS PROGRAM YARDSTICK   (DISPLAY names an X server with
// no other clients, such as a fresh Xvfb)
#include <X11/Xlib.h>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double seconds;
    long peakKiB;
};

// Starts the program and waits until a window of it is mapped below the root window,
// then ends it and collects its peak memory.
Sample measure(Display* display, const char* program)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // drop events from earlier runs

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    double seconds = -1;
    const int fd = ConnectionNumber(display);
    while (seconds < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (seconds >= 0)
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval limit{30, 0};
        if (select(fd + 1, &fds, nullptr, nullptr, &limit) <= 0) {
            std::fprintf(stderr, "%s showed no window within 30 s\n", program);
            kill(pid, SIGKILL);
            std::exit(1);
        }
    }

    // Let it settle on what it holds once shown, then end it.
    usleep(300 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM YARDSTICK\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> programTimes, yardstickTimes;
    long programPeak = 0, yardstickPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample program = measure(display, argv[2]);
        const Sample yardstick = measure(display, argv[3]);
        programTimes.push_back(program.seconds);
        yardstickTimes.push_back(yardstick.seconds);
        programPeak = std::max(programPeak, program.peakKiB);
        yardstickPeak = std::max(yardstickPeak, yardstick.peakKiB);
        std::printf("run %d: program %.3f s %ld KiB | minimal %.3f s %ld KiB\n", i + 1, program.seconds,
                    program.peakKiB, yardstick.seconds, yardstick.peakKiB);
    }
    const double ratio = median(programTimes) / median(yardstickTimes);
    std::printf("median to first window: program %.3f s, minimal %.3f s, ratio %.2f (target <= 1.50)\n",
                median(programTimes), median(yardstickTimes), ratio);
    std::printf("peak memory: program %.1f MB, minimal %.1f MB (target < 60 MB)\n", double(programPeak) / 1024.0,
                double(yardstickPeak) / 1024.0);
    XCloseDisplay(display);
    return 0;
}
