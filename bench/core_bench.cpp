// SPDX-License-Identifier: GPL-2.0-or-later
// The core's speed targets: decoding the default sheet and its tile listing,
// with the level listing, the level text file, render's level picture and its
// decoding timed for reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_file.h"
#include "level/level_picture.h"
#include "level/level_state.h"
#include "listing/listings.h"
#include "picture/bitmap.h"
#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "resources/embedded.h"

namespace tuilage {
namespace {

// Every cell set, most fields three digits wide, so no step is cut short.
CellMap fullLevel() {
    CellMap map;
    for (int column = 0; column < levelColumns; ++column) {
        // The remainder keeps each value between 0 and 255: column 63, row 31 gives 441 + 403 =
        // 844, stored as 844 - 768 = 76. No random source is involved, so runs are timed on the
        // same level.
        for (int row = 0; row < levelRows; ++row) map.set(column, row, (column * 7 + row * 13) % 256);
    }
    return map;
}

// Counts newline characters, so text after the last newline is not a line here: "a\nb" gives 1.
std::size_t lineCount(const std::string& text) { return std::ranges::count(text, '\n'); }

// The target travels with the figures, as a counter for the JSON and a label for the console.
void setTarget(benchmark::State& state, int targetUs) {
    // The target is only reported: a slower run still ends normally, and whoever reads the figures
    // makes the comparison.
    state.counters["target_us"] = targetUs;
    state.SetLabel("target < " + std::to_string(targetUs) + " us");
}

void decodeDefaultSheet(benchmark::State& state) {
    // Checked once before the loop, so that a wrong sheet stops the benchmark instead of giving a
    // time for other work.
    const Bitmap check = decodeBmp(defaultSheetBmp());
    if (check.width() != sheetPixels || check.height() != sheetPixels) {
        state.SkipWithError("the default sheet does not decode to 128 x 128");
        // SkipWithError records the message but does not leave the function, hence the return.
        return;
    }
    for (auto _ : state) {
        Bitmap sheet = decodeBmp(defaultSheetBmp());
        // Nothing reads the result, so without this call the compiler could drop the work being
        // timed.
        benchmark::DoNotOptimize(sheet);
    }
    setTarget(state, 20);
}
BENCHMARK(decodeDefaultSheet)->Unit(benchmark::kMicrosecond);

void tileListingOfDefaultSheet(benchmark::State& state) {
    // Decoded outside the loop, so the time is the listing's alone.
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    if (lineCount(tileListing(sheet)) != 2304) {
        state.SkipWithError("the tile listing does not have 2304 lines");
        return;
    }
    for (auto _ : state) {
        std::string listing = tileListing(sheet);
        benchmark::DoNotOptimize(listing);
    }
    setTarget(state, 100);
}
BENCHMARK(tileListingOfDefaultSheet)->Unit(benchmark::kMicrosecond);

void levelListingOfFullLevel(benchmark::State& state) {
    const CellMap map = fullLevel();
    if (lineCount(levelListing(map)) != 160) {
        state.SkipWithError("the level listing does not have 160 lines");
        return;
    }
    for (auto _ : state) {
        std::string listing = levelListing(map);
        benchmark::DoNotOptimize(listing);
    }
    state.SetLabel("reference");
}
BENCHMARK(levelListingOfFullLevel)->Unit(benchmark::kMicrosecond);

void levelFileLinesOfFullLevel(benchmark::State& state) {
    const CellMap map = fullLevel();
    // The lines are not checked here; loadLevelCellsOfFullLevel makes them from the same level and
    // checks that they load back.
    for (auto _ : state) {
        std::vector<std::string> lines = levelFileLines(map);
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel("reference");
}
BENCHMARK(levelFileLinesOfFullLevel)->Unit(benchmark::kMicrosecond);

CellMap loadFrom(const std::vector<std::string>& lines) {
    CellMap map;
    loadLevelCells(
        [&lines](int row) {
            // A row past the end reads as an empty line. Both branches are views, so no text is
            // copied, and lines must stay alive and unchanged during the load.
            return row < static_cast<int>(lines.size()) ? std::string_view(lines[row]) : std::string_view();
        },
        [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    return map;
}

void loadLevelCellsOfFullLevel(benchmark::State& state) {
    const CellMap original = fullLevel();
    const std::vector<std::string> lines = levelFileLines(original);
    // Compares the whole map after writing and reading back; a loss on either side stops the
    // benchmark before any timing.
    if (!(loadFrom(lines) == original)) {
        state.SkipWithError("the level file does not load back to the level");
        return;
    }
    for (auto _ : state) {
        CellMap map = loadFrom(lines);
        benchmark::DoNotOptimize(map);
    }
    state.SetLabel("reference");
}
BENCHMARK(loadLevelCellsOfFullLevel)->Unit(benchmark::kMicrosecond);

// The full level's picture as render makes it from the decoded sheet: every
// cell drawn, then the PNG written (libdeflate's share of it is in here too).
std::vector<std::uint8_t> levelPicturePng(const Bitmap& sheet, const CellMap& map) {
    // Built anew for each picture, so its construction counts in the time that
    // levelPictureOfFullLevel reports.
    const CellDrawer drawer(sheet);
    PackedLevel level;
    for (int column = 0; column < levelColumns; ++column) {
        for (int row = 0; row < levelRows; ++row) drawer.draw(level, column, row, map.get(column, row));
    }
    return encodeBilevelPng(levelWidthPixels, levelHeightPixels, level.bytes);
}

void levelPictureOfFullLevel(benchmark::State& state) {
    const CellMap map = fullLevel();
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    std::vector<std::uint8_t> png = levelPicturePng(sheet, map);
    // Decoding back confirms the picture's width and height; the pixels are not compared.
    const Bitmap back = decodePng(png);
    if (back.width() != levelWidthPixels || back.height() != levelHeightPixels) {
        state.SkipWithError("the level picture's PNG does not decode to 512 x 256");
        return;
    }
    for (auto _ : state) {
        // Assigned to the vector declared outside the loop, so that png_bytes can take the last
        // picture's size afterwards.
        png = levelPicturePng(sheet, map);
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
    state.SetLabel("reference");
}
BENCHMARK(levelPictureOfFullLevel)->Unit(benchmark::kMicrosecond);

// The level picture's PNG decoded, for its cost a pixel.
void decodeLevelPicturePng(benchmark::State& state) {
    // The picture is drawn and encoded once, before the timing starts.
    const std::vector<std::uint8_t> png = levelPicturePng(decodeBmp(defaultSheetBmp()), fullLevel());
    for (auto _ : state) benchmark::DoNotOptimize(decodePng(png));
    // The rate flag multiplies the pixels by the iterations and divides by the time; kInvert turns
    // that into seconds a pixel. With 512 x 256 = 131072 pixels, an iteration of 131.072 us gives
    // 1e-9 s, which is 1 ns.
    state.counters["ns_per_pixel"] =
        benchmark::Counter(levelWidthPixels * levelHeightPixels,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("reference");
}
BENCHMARK(decodeLevelPicturePng)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tuilage

// Runs what the BENCHMARK lines registered during static initialisation, before main began.
BENCHMARK_MAIN();
