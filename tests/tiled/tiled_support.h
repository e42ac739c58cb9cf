// SPDX-License-Identifier: GPL-2.0-or-later
// What the Tiled map tests share: levels and their files, Tiled's layer data
// encodings written from global tile ids, and running tuilage-asm and Tiled.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/level_file.h"
#include "support/files.h"
#include "support/process.h"

namespace tuilage::test {

inline const std::string asmPath = builtProgram("tuilage-asm");
inline const std::string dataDir = TUILAGE_TEST_DATA;

struct NamedLevel {
    std::string name;
    CellMap cells;
};

// The blank level, one of random tiles, and one where every tile appears.
inline std::vector<NamedLevel> levelTable() {
    std::vector<NamedLevel> levels(3);
    levels[0].name = "blank";
    levels[1].name = "random";
    std::mt19937 random(20261218);
    for (int i = 0; i < levelCells; ++i)
        levels[1].cells.set(i % levelColumns, i / levelColumns, random() % 256);
    levels[2].name = "every_tile";
    for (int i = 0; i < levelCells; ++i)
        levels[2].cells.set(i % levelColumns, i / levelColumns, (i * 7) % 256);
    return levels;
}

// Row by row, as a layer holds them: cell n is global id n + 1.
inline std::vector<std::uint32_t> gidsOf(const CellMap& cells) {
    std::vector<std::uint32_t> gids;
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            gids.push_back(static_cast<std::uint32_t>(cells.get(column, row)) + 1);
        }
    }
    return gids;
}

inline std::string littleEndian(const std::vector<std::uint32_t>& gids) {
    std::string bytes;
    for (const std::uint32_t gid : gids) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((gid >> (8 * i)) & 0xFF);
    }
    return bytes;
}

inline std::string base64(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return out;
}

// zlib (windowBits 15) or gzip (31) of bytes.
inline std::string deflated(const std::string& bytes, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

inline std::string zstdCompressed(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    if (ZSTD_isError(size)) throw std::runtime_error("ZSTD_compress");
    out.resize(size);
    return out;
}

// Tiled's layer data formats, named as its TMX data element names them.
struct Encoding {
    std::string name;
    std::string encoding;     // the data element's encoding, "" for the <tile> form
    std::string compression;  // its compression, "" for none
};

inline const std::vector<Encoding> encodingTable = {
    {"csv", "csv", ""},         {"base64", "base64", ""},   {"zlib", "base64", "zlib"},
    {"gzip", "base64", "gzip"}, {"zstd", "base64", "zstd"}, {"xml", "", ""},
};

// The TMX <data> element holding gids in that format.
inline std::string dataElement(const std::vector<std::uint32_t>& gids, const Encoding& format) {
    std::string open = "<data";
    if (!format.encoding.empty()) open += " encoding=\"" + format.encoding + "\"";
    if (!format.compression.empty()) open += " compression=\"" + format.compression + "\"";
    open += ">";
    std::string body;
    if (format.encoding == "csv") {
        for (std::size_t i = 0; i < gids.size(); ++i) body += (i ? "," : "\n") + std::to_string(gids[i]);
        body += "\n";
    } else if (format.encoding.empty()) {
        body += "\n";
        for (const std::uint32_t gid : gids)
            body += gid ? "   <tile gid=\"" + std::to_string(gid) + "\"/>\n" : "   <tile/>\n";
        body += "  ";
    } else {
        const std::string raw = littleEndian(gids);
        const std::string packed = format.compression == "zlib"   ? deflated(raw, 15)
                                   : format.compression == "gzip" ? deflated(raw, 31)
                                   : format.compression == "zstd" ? zstdCompressed(raw)
                                                                  : raw;
        body = "\n   " + base64(packed) + "\n  ";
    }
    return open + body + "</data>";
}

// tmx with its one <data> element replaced.
inline std::string withData(const std::string& tmx, const std::string& data) {
    const std::size_t start = tmx.find("<data");
    const std::size_t end = tmx.find("</data>");
    if (start == std::string::npos || end == std::string::npos) throw std::runtime_error("no <data> in map");
    return tmx.substr(0, start) + data + tmx.substr(end + 7);
}

// Runs a command in folder (so that the messages name files as given).
inline RunResult runIn(const std::string& folder, const std::vector<std::string>& argv) {
    std::string script = "cd \"$1\" && shift && exec \"$@\"";
    std::vector<std::string> all{"/bin/sh", "-c", script, "sh", folder};
    all.insert(all.end(), argv.begin(), argv.end());
    return runProgram(all);
}

// Whether Tiled is there to run; scripts/deps.sh installs it for the tests.
inline bool tiledInstalled() { return runProgram({"sh", "-c", "command -v tiled"}).exitCode == 0; }
inline constexpr const char* noTiled = "tiled is not installed (scripts/deps.sh installs it for the tests)";

// Tiled itself, headless, its settings kept in scratch instead of the home folder.
inline RunResult runTiled(const ScratchDir& home, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env",
                                  "QT_QPA_PLATFORM=offscreen",
                                  "HOME=" + home.path().string(),
                                  "XDG_CONFIG_HOME=" + home / "config",
                                  "XDG_RUNTIME_DIR=" + home.path().string(),
                                  "tiled"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

}  // namespace tuilage::test
