// SPDX-License-Identifier: GPL-2.0-or-later
// Whole fromtmx runs on maps that cost most to read: a 15 MB layer of the old
// <tile> elements beside a CSV layer of the same size, and a small map that
// names one large tileset file 400 times. TUILAGE_ASM times another build.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Times whole runs of an external program over map files generated for the purpose. The first call
// to maps() writes the files into a fresh temporary folder, which is removed when static objects
// are destroyed at exit. Each benchmark passes a file name to runMap, which runs the program once
// as a check and then once per timed iteration. The work happens in a child process started by
// fromtmx, so the figures include process start-up, and the benchmarks measure wall time.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One layer's cells, 2048; must agree with the width and height that map() writes as literals.
constexpr int cells = 64 * 32;

std::string tuilageAsm() {
    const char* other = std::getenv("TUILAGE_ASM");
    // The variable replaces the whole path, file name included; posix_spawn does not search PATH.
    return other != nullptr ? other : std::string(TUILAGE_BIN_DIR) + "/tuilage-asm";
}

// The files, written once into a folder of their own.
class Maps {
public:
    Maps() {
        // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to
        // a literal.
        char name[] = "/tmp/tuilage-tiled-bench-XXXXXX";
        if (::mkdtemp(name) == nullptr) std::abort();
        folder_ = name;
        write("tiles.tmx", map(tileSet(), tileElements()));
        write("csv.tmx", map(tileSet(), csvData()));
        std::string references;
        // Each reference claims 256 numbers, so the ranges adjoin: 1, 257, 513, up to 102145 for i
        // = 399. plainCsv uses only 1 to 256, so its cells all fall to the first reference.
        for (int i = 0; i < 400; ++i)
            references += " <tileset firstgid=\"" + std::to_string(1 + 256 * i) + "\" source=\"big.tsx\"/>\n";
        write("references.tmx", map(references, "<data encoding=\"csv\">\n" + plainCsv() + "</data>"));
        write("big.tsx", bigTileset());
    }
    ~Maps() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::uintmax_t size(const std::string& name) const { return fs::file_size(folder_ / name); }

private:
    static std::string tileSet() {
        return " <tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
               "columns=\"16\">\n  <image source=\"sheet.png\" width=\"128\" height=\"128\"/>\n </tileset>\n";
    }
    static std::string map(const std::string& tilesets, const std::string& data) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
               "renderorder=\"right-down\" width=\"64\" height=\"32\" tilewidth=\"8\" tileheight=\"8\" "
               "infinite=\"0\">\n" +
               tilesets + " <layer id=\"1\" name=\"level\" width=\"64\" height=\"32\">\n  " + data +
               "\n </layer>\n</map>\n";
    }
    // About 7 KB of blank lines after each cell: the layer ends near 15 MB.
    static std::string padding() {
        std::string lines;
        // 90 lines of 81 bytes are 7290 bytes, and 2048 such pads make 14.9 MB.
        for (int i = 0; i < 90; ++i) lines += std::string(80, ' ') + "\n";
        return lines;
    }
    static std::string tileElements() {
        const std::string pad = padding();
        std::string data = "<data>\n";
        for (int i = 0; i < cells; ++i)
            data += "   <tile gid=\"" + std::to_string(1 + i % 256) + "\"/>\n" + pad;
        return data + "  </data>";
    }
    static std::string csvData() {
        const std::string pad = padding();
        std::string data = "<data encoding=\"csv\">\n";
        // The comma leads each number but the first, so the padding falls between a number and the
        // next comma.
        for (int i = 0; i < cells; ++i) data += (i ? "," : "") + std::to_string(1 + i % 256) + "\n" + pad;
        return data + "</data>";
    }
    static std::string plainCsv() {
        std::string data;
        for (int i = 0; i < cells; ++i) data += std::to_string(1 + i % 256) + (i + 1 < cells ? "," : "\n");
        return data;
    }
    // A tileset whose tiles carry long properties, as a game's own data can.
    static std::string bigTileset() {
        std::string tsx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"sheet\" "
            "tilewidth=\"8\" "
            "tileheight=\"8\" tilecount=\"256\" columns=\"16\">\n <image source=\"sheet.png\" width=\"128\" "
            "height=\"128\"/>\n";
        // 256 values of 58000 bytes make about 14.8 MB, so reading the file for each of the 400
        // references would mean nearly 6 GB.
        const std::string value(58000, 'x');
        for (int i = 0; i < 256; ++i) {
            tsx += " <tile id=\"" + std::to_string(i) +
                   "\">\n  <properties>\n   <property name=\"data\" value=\"" + value +
                   "\"/>\n  </properties>\n </tile>\n";
        }
        return tsx + "</tileset>\n";
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
        if (!out) std::abort();
    }

    fs::path folder_;
};

const Maps& maps() {
    // Built on first use and shared by the benchmarks, so the large files are written once per
    // process.
    static const Maps files;
    return files;
}

// One whole run with its output thrown away; its exit status.
int fromtmx(const std::string& map) {
    const std::string program = tuilageAsm();
    std::vector<std::string> args{program, "fromtmx", map};
    std::vector<char*> argv;
    // argv borrows the buffers of args, so args must stay unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status; -1 cannot be confused with one, as those run
    // from 0 to 255.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void runMap(benchmark::State& state, const std::string& name, int targetMs) {
    const std::string map = maps().path(name);
    // This untimed run keeps a failing program from being timed as a fast one; maps() above has
    // already written the files, outside the loop too.
    if (fromtmx(map) != 0) {
        state.SkipWithError((name + ": fromtmx fails").c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(fromtmx(map));
    // Counts the map alone: for references.tmx the size of big.tsx is not included.
    state.counters["map_mb"] = static_cast<double>(maps().size(name)) / 1e6;
    // A target of 0 marks a run that only serves for comparison. A target is reported, not
    // enforced: 500 ms shows as 500000 in target_us.
    if (targetMs > 0) {
        state.counters["target_us"] = targetMs * 1000.0;
        state.SetLabel("target < " + std::to_string(targetMs) + " ms");
    } else {
        state.SetLabel("reference");
    }
}

// Linear in the file: near the CSV layer of the same size.
void fromtmxTileElements15MB(benchmark::State& state) { runMap(state, "tiles.tmx", 500); }
// Real time, because the CPU time of this process leaves out the child's work.
BENCHMARK(fromtmxTileElements15MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void fromtmxCsvLayer15MB(benchmark::State& state) { runMap(state, "csv.tmx", 0); }
BENCHMARK(fromtmxCsvLayer15MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tileset file read once: near one read of it, not 400.
void fromtmxOneTilesetNamed400Times(benchmark::State& state) { runMap(state, "references.tmx", 500); }
BENCHMARK(fromtmxOneTilesetNamed400Times)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
