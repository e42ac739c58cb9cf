// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length format's figures: the compressed size of the sample levels,
// the compressor's time, and the shipped Z80 decoder's cycles per decoded byte
// measured by running it in z80ex.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/line_list.h"
#include "level/level_file.h"
#include "listing/rle.h"
#include "support/z80_machine.h"

namespace tuilage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A level file's cells row by row, each taken as a byte.
Bytes levelFileBytes(const std::string& path) {
    LineList lines;
    lines.loadFromFile(path);
    // Starts at zero, so a cell that the loader does not hand over stays 0.
    Bytes out(2048);
    loadLevelCells([&lines](int row) { return lines.line(static_cast<std::size_t>(row)); },
                   [&out](int column, int row, std::int32_t value) {
                       // Row-major order: with 64 columns, column 2 of row 1 lands at index 66.
                       // The cast keeps the low eight bits, so 256 would become 0.
                       out[static_cast<std::size_t>(row * levelColumns + column)] =
                           static_cast<std::uint8_t>(value);
                   });
    return out;
}

Bytes randomLevel() {
    // The fixed seed gives the same bytes on every run, so packed sizes and cycles can be compared
    // between runs.
    std::mt19937 random(2048);
    Bytes out(2048);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

// The shipped GNU-syntax decoder assembled; empty when the assembler fails.
Bytes assembledDecoder() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/tuilage-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return {};
    const std::string dir = folder;
    // The && runs objcopy only once the assembler has succeeded; objcopy then reduces the object
    // file to the bare bytes that are loaded into the emulator.
    const std::string command = "z80-unknown-coff-as -o " + dir +
                                "/d.o " TUILAGE_SOURCE_DIR
                                "/listing/z80/rle_decode_gas.s && z80-unknown-coff-objcopy -O binary " +
                                dir + "/d.o " + dir + "/d.bin";
    Bytes out;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(dir + "/d.bin", std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Reached whether or not the commands succeeded; the decoder's bytes are already in memory by
    // then.
    std::filesystem::remove_all(dir);
    return out;
}

void compress(benchmark::State& state, const Bytes& level) {
    Bytes packed;
    for (auto _ : state) {
        packed = rleCompress(level);
        benchmark::DoNotOptimize(packed);
    }
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
    // Packed size against original size: 512 bytes for a level of 2048 give 25, and a level that
    // grows gives more than 100.
    state.counters["percent"] =
        100.0 * static_cast<double>(packed.size()) / static_cast<double>(level.size());
}

// One decoding of the level on the emulated Z80, in place at the end of the
// 2051-byte buffer; the counters are the emulator's T-states.
void decodeOnZ80(benchmark::State& state, const Bytes& level) {
    // Assembled on the first call and kept for the later ones. A failure is kept too, so each
    // decoding benchmark is then skipped.
    static const Bytes decoder = assembledDecoder();
    if (decoder.empty()) {
        state.SkipWithError("cannot assemble the decoder: install binutils-z80");
        return;
    }
    const Bytes packed = rleCompress(level);
    constexpr std::uint16_t origin = 0x1000;
    constexpr std::uint16_t buffer = 0x8000;
    // Places the last packed byte on the last byte of the buffer: 500 packed bytes start at 0x8000
    // + 2051 - 500 = 0x860F. Output grows from 0x8000 towards them, and the margin gives the
    // reading its lead over the writing.
    const auto data = static_cast<std::uint16_t>(buffer + 2048 + rleInPlaceMargin - packed.size());
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        // A fresh machine each time, because decoding in place can overwrite the packed bytes. Its
        // set-up falls inside the measured time, so the decoder's own cost is in the cycle
        // counters.
        test::Z80Machine z80;
        z80.load(origin, decoder);
        z80.load(data, packed);
        z80.setReg(regHL, data);
        z80.setReg(regDE, buffer);
        const auto result = z80.call(origin, 1'000'000);
        // The decoder must have returned and rebuilt every byte of the level; otherwise no cycle
        // figures are given.
        if (!result.returned || !std::equal(level.begin(), level.end(), z80.memory.begin() + buffer)) {
            state.SkipWithError("the decoder did not rebuild the level");
            return;
        }
        // Replaced and not summed: each pass decodes the same bytes, so one pass is the figure.
        // For example, 43008 cycles over 2048 bytes give 21 a byte.
        cycles = result.cycles;
    }
    state.counters["cycles"] = static_cast<double>(cycles);
    state.counters["cycles_per_byte"] = static_cast<double>(cycles) / 2048.0;
}

void registerAll() {
    // Static, so the levels outlive this function: the benchmarks run only after it has returned.
    static const std::pair<const char*, Bytes> levels[] = {
        {"sample_level", levelFileBytes(TUILAGE_SOURCE_DIR "/examples/sample_level.txt")},
        {"blank", Bytes(2048, 0)},
        {"random", randomLevel()},
    };
    for (const auto& [name, level] : levels) {
        benchmark::RegisterBenchmark((std::string("rleCompress/") + name).c_str(), compress, level)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("rleDecodeOnZ80/") + name).c_str(), decodeOnZ80, level)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace
}  // namespace tuilage

int main(int argc, char** argv) {
    // Must come before RunSpecifiedBenchmarks, which runs only what is already registered.
    tuilage::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
