// Start-up to the first shown window and peak resident memory, the editor's
// window against an empty Qt window, each started as a fresh process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWindow>
#include <cstring>
#include <string>

#include "editor/form1.h"

namespace {

// The child: one application, one window shown and exposed, then exit.
int runChild(bool editor) {
    // Must come before the QApplication, which picks its platform when constructed. Either
    // variable, if set, leaves the choice to Qt.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication keeps a reference to argc and uses argv, so both are locals that outlive it.
    int argc = 1;
    char name[] = "tuilage";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Built in both modes but shown only in the empty one. Widgets need a live QApplication, so
    // they are declared after it and destroyed before it.
    QWidget empty;
    std::unique_ptr<tuilage::TForm1> form;
    QWidget* window = &empty;
    if (editor) {
        form = std::make_unique<tuilage::TForm1>();
        window = form.get();
    } else {
        empty.resize(1164, 852);
    }
    window->show();
    // The handle is null until show has created the native window, hence the test before
    // isExposed.
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QCoreApplication::processEvents();
    return 0;
}

void startProcesses(benchmark::State& state, const char* mode) {
    double peakKb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            // Running the same binary again gives the child a fresh address space, with nothing
            // inherited from the benchmark's memory. The mode is its single argument, as main
            // expects.
            execl("/proc/self/exe", "editor_startup_bench", mode, static_cast<char*>(nullptr));
            // Reached only if execl fails. Leaving at once keeps the forked copy out of the
            // benchmark loop, and the non-zero status reports the failure.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 gives the usage of this one child, so the peak excludes the parent.
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the child failed");
        // Linux gives ru_maxrss in kilobytes; the highest peak of the runs is kept, so 51200 is
        // reported as 50 MB.
        peakKb = std::max(peakKb, static_cast<double>(usage.ru_maxrss));
    }
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
}

void BM_StartEditorWindow(benchmark::State& state) { startProcesses(state, "--child=editor"); }
void BM_StartEmptyQtWindow(benchmark::State& state) { startProcesses(state, "--child=empty"); }
// Wall time is needed because the work happens in the child, outside the parent's CPU time.
BENCHMARK(BM_StartEditorWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartEmptyQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Tested before the benchmark library starts, so a child shows its window and exits without
    // starting children of its own.
    if (argc == 2 && std::strcmp(argv[1], "--child=editor") == 0) return runChild(true);
    if (argc == 2 && std::strcmp(argv[1], "--child=empty") == 0) return runChild(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
