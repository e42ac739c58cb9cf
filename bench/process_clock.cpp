// SPDX-License-Identifier: GPL-2.0-or-later
// Times whole processes, interleaved run by run so that a slower moment of the
// machine weighs on every program alike; prints one JSON object per program.
//   process-clock [--runs N] [--warmup N] [--window [--settle-ms N]] -- NAME PROGRAM ARGS... [-- NAME ...]
// Output goes to /dev/null; a failed run stops everything with its status.
// Without --window a run lasts from the spawn to the exit.
// With --window it lasts from the spawn to the first top-level window mapped
// on $DISPLAY; the program is then left to settle, ended with SIGTERM, and its
// peak resident memory recorded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> ms;
    std::vector<long> peakKb;
};

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "process-clock: %s\n", text.c_str());
    std::exit(2);
}

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

pid_t spawn(const Program& program) {
    std::vector<char*> argv;
    for (const std::string& a : program.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) fail("cannot start " + program.argv[0] + ": " + std::strerror(error));
    return pid;
}

// A window program ended by SIGTERM, or one that quit by itself, is fine.
long reap(pid_t pid, bool ended, const Program& program) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("lost " + program.argv[0]);
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool terminated = ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    if (!exitedWell && !terminated) fail(program.name + " failed (status " + std::to_string(status) + ")");
    return usage.ru_maxrss;
}

// The X connection that sees every top-level window being mapped.
class MapWatch {
public:
    MapWatch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_.get())) fail("cannot open the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection_.get(), root_, XCB_CW_EVENT_MASK, &mask);
        if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
                xcb_request_check(connection_.get(), cookie), &std::free);
            error)
            fail("cannot watch the root window");
    }

    // Waits for a MapNotify of a child of the root; false when pid exited first.
    bool waitMapped(pid_t pid) {
        const int fd = xcb_get_file_descriptor(connection_.get());
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped) return true;
            }
            if (xcb_connection_has_error(connection_.get())) fail("lost the display");
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
                return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
    }

    // Events of windows that were mapped after the last measure are dropped.
    void drain() {
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) std::free(event);
    }

private:
    // A round trip: every event the server sent before it has arrived.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    }

    struct Closer {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Closer> connection_;
    xcb_window_t root_ = 0;
};

void sleepMs(int ms) {
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

void runOnce(Program& program, MapWatch* watch, int settleMs, bool keep) {
    if (watch) watch->drain();
    const double start = nowMs();
    const pid_t pid = spawn(program);
    double ms = 0;
    long kb = 0;
    if (watch) {
        if (!watch->waitMapped(pid)) fail(program.name + " ended without mapping a window");
        ms = nowMs() - start;
        sleepMs(settleMs);
        kill(pid, SIGTERM);
        kb = reap(pid, true, program);
    } else {
        kb = reap(pid, false, program);
        ms = nowMs() - start;
    }
    if (keep) {
        program.ms.push_back(ms);
        program.peakKb.push_back(kb);
    }
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 100, warmup = 5, settleMs = 300;
    bool window = false;
    std::vector<Program> programs;
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view arg = argv[i];
        const auto number = [&] {
            if (i + 1 >= argc) fail(std::string(arg) + " needs a number");
            return std::atoi(argv[++i]);
        };
        if (arg == "--runs") {
            runs = number();
        } else if (arg == "--warmup") {
            warmup = number();
        } else if (arg == "--settle-ms") {
            settleMs = number();
        } else if (arg == "--window") {
            window = true;
        } else {
            fail("unknown option " + std::string(arg));
        }
    }
    for (; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--") {
            if (i + 2 >= argc) fail("-- needs a NAME and a PROGRAM");
            programs.push_back({argv[i + 1], {}, {}, {}});
            ++i;
        } else {
            programs.back().argv.emplace_back(argv[i]);
        }
    }
    if (programs.empty() || runs < 1) fail("nothing to time");

    std::unique_ptr<MapWatch> watch;
    if (window) watch = std::make_unique<MapWatch>();
    for (int round = 0; round < warmup + runs; ++round) {
        for (Program& program : programs) runOnce(program, watch.get(), settleMs, round >= warmup);
    }
    for (const Program& program : programs) {
        std::string line = "{\"name\": " + quoted(program.name) + ", \"ms\": [";
        for (std::size_t k = 0; k < program.ms.size(); ++k)
            line += (k ? ", " : "") + std::to_string(program.ms[k]);
        line += "], \"peak_rss_kb\": [";
        for (std::size_t k = 0; k < program.peakKb.size(); ++k)
            line += (k ? ", " : "") + std::to_string(program.peakKb[k]);
        std::puts((line + "]}").c_str());
    }
    return 0;
}
