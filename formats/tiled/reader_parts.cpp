// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces every map reader uses: lines of the file, numbers, CSV and
// Base64 layer data, and telling the forms apart.
#include "formats/tiled/reader_parts.h"

#include <algorithm>

#include "files/file_name.h"
#include "picture/byte_reader.h"
#include "platform/error.h"

namespace tuilage::tiled {

// Gives the map readers their shared steps. Source turns byte offsets into line numbers and throws
// errors that name the file and line. namedFile loads a file that a map names, or reports why it
// can't. Layer text becomes tile ids either through base64Gids, which chains decodeBase64 and
// decompress, or through csvGids, which also records each id's line. Faults in Base64 data leave
// as DataError without a place, while the CSV path reports through Source itself. The last
// functions tell JSON from other forms by name and first byte.
long Source::lineAt(std::ptrdiff_t offset) const {
    // A negative offset stands for no known place; at() then leaves the line out of the message.
    if (offset < 0) return 0;
    const auto end = static_cast<std::size_t>(std::min<std::ptrdiff_t>(offset, std::ssize(bytes_)));
    if (end < countedTo_) {
        countedTo_ = 0;
        linesBefore_ = 1;
    }
    linesBefore_ += std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(countedTo_),
                               bytes_.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{'\n'});
    countedTo_ = end;
    return linesBefore_;
}

std::string Source::at(long line, const std::string& message) const {
    if (line <= 0) return fillText(text::atFile, {name_, message});
    return fillText(text::atLine, {name_, std::to_string(line), message});
}

void Source::failAtLine(long line, const std::string& message) const { throw Error(at(line, message)); }

void Source::fail(std::ptrdiff_t offset, const std::string& message) const {
    failAtLine(lineAt(offset), message);
}

std::string number(std::int64_t value) { return std::to_string(value); }

namespace {

// The line comes as a function so that it is worked out only when there is an error to report. An
// empty said leaves the message as it is.
[[noreturn]] void refuseNamed(std::string_view pattern, const std::string& name, const Source& from,
                              const std::function<long()>& line,
                              const std::function<std::string(const std::string&)>& said) {
    const std::string message = fillText(pattern, {name});
    from.failAtLine(line(), said ? said(message) : message);
}

}  // namespace

TilesetFile namedFile(const std::function<TilesetFile(const std::string&)>& load, const std::string& name,
                      const Source& from, const std::function<long()>& line, const NamedFileTexts& texts,
                      const std::function<std::string(const std::string&)>& said) {
    // Having no loader is reported like a file that can't be opened.
    if (!load) refuseNamed(texts.cannotOpen, name, from, line, said);
    TilesetFile file = load(name);
    // The refusing cases need no break, because refuseNamed does not return.
    switch (file.status) {
        case TilesetFile::Status::ok:
            break;
        case TilesetFile::Status::cannotOpen:
            refuseNamed(texts.cannotOpen, name, from, line, said);
        case TilesetFile::Status::notRegular:
            refuseNamed(texts.notRegular, name, from, line, said);
        case TilesetFile::Status::tooLarge:
            Source(file.name, {})
                .failAtLine(0,
                            fillText(texts.tooLarge, {number(static_cast<std::int64_t>(file.size)),
                                                      number(static_cast<std::int64_t>(maxMapFileBytes))}));
    }
    return file;
}

// Cells count from 0, row by row: index 205 at width 100 is column 5, row 2. The width must not be
// 0. The pattern gets column and row first, then rest.
std::string cellName(std::size_t index, int width, std::initializer_list<std::string_view> rest,
                     std::string_view pattern) {
    const std::string column = number(static_cast<std::int64_t>(index % static_cast<std::size_t>(width)));
    const std::string row = number(static_cast<std::int64_t>(index / static_cast<std::size_t>(width)));
    // These are views into column and row, so both strings must outlive the fillText call.
    std::vector<std::string_view> args{column, row};
    args.insert(args.end(), rest.begin(), rest.end());
    return fillText(pattern, args);
}

std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t lo, std::int64_t hi) {
    // Twelve digits stay far below the 64-bit limit, so the sum can't overflow. Leading zeros
    // count towards the twelve.
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        // Signs, blanks and decimal points are refused as well, so a negative number can't be
        // read.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// An empty name means uncompressed data; an unknown one gives nothing, and the caller has to
// report it.
std::optional<Compression> knownCompression(std::string_view name) {
    if (name.empty()) return Compression::none;
    if (name == "zlib") return Compression::zlib;
    if (name == "gzip") return Compression::gzip;
    if (name == "zstd") return Compression::zstd;
    return std::nullopt;
}

namespace {

// Little-endian 32-bit ids, as Base64 layer data holds them.
std::vector<std::uint32_t> gidsOfBytes(const std::vector<std::uint8_t>& bytes) {
    // Every read lies inside, so the reader's text is never shown.
    const ByteReader reader(bytes, {});
    // Bytes beyond the last full four would be dropped, but base64Gids passes exactly four per
    // cell.
    std::vector<std::uint32_t> gids(bytes.size() / 4);
    for (std::size_t i = 0; i < gids.size(); ++i) gids[i] = reader.u32(4 * i);
    return gids;
}

}  // namespace

std::vector<std::uint32_t> base64Gids(std::string_view data, Compression compression, std::size_t cells) {
    return gidsOfBytes(decompress(compression, decodeBase64(data), cells * 4));
}

void checkCount(std::size_t count, std::size_t cells, const Source& source, long line) {
    if (count > cells)
        source.failAtLine(line, fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
    if (count < cells) {
        source.failAtLine(line, fillText(text::dataTruncated, {number(static_cast<std::int64_t>(count)),
                                                               number(static_cast<std::int64_t>(cells))}));
    }
}

// The size of layer.gids serves as both the running count and the index of the current cell, so
// the layer must come in empty. gids and lines grow together, one entry each per cell.
void csvGids(std::string_view data, long firstLine, std::size_t cells, int width, const Source& source,
             LayerGids& layer) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    long line = firstLine;
    std::size_t at = 0;
    // Text of nothing but blanks holds no entries; without this test it would be refused as one
    // bad id instead of as too short.
    const bool empty = std::all_of(data.begin(), data.end(), blank);
    while (!empty) {
        while (at < data.size() && blank(data[at])) line += data[at++] == '\n';
        const std::size_t start = at;
        // Taken after the leading blanks, so an error names the line the id stands on.
        const long tokenLine = line;
        while (at < data.size() && data[at] != ',' && !blank(data[at])) ++at;
        const std::string_view token = data.substr(start, at - start);
        while (at < data.size() && blank(data[at])) line += data[at++] == '\n';
        // Tested before the id is parsed, so a surplus entry is reported as too much data even if
        // it is malformed. A comma after the last cell counts as such an entry.
        if (layer.gids.size() == cells)
            source.failAtLine(tokenLine,
                              fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
        const auto gid = parseWhole(token, 0, maxGid);
        // After an id and its blanks only a comma or the end may follow: "1 2,3" is refused at its
        // first entry.
        if (!gid || (at < data.size() && data[at] != ',')) {
            // The message quotes up to the next comma, "1 2" in that case, and at most 20
            // characters. Without a comma, find gives npos and the end of the data is used.
            const std::size_t end = std::min(data.find(',', start), data.size());
            source.failAtLine(
                tokenLine,
                cellName(layer.gids.size(), width,
                         {data.substr(start, std::min<std::size_t>(end - start, 20))}, text::badGid));
        }
        layer.gids.push_back(static_cast<std::uint32_t>(*gid));
        layer.lines.push_back(tokenLine);
        if (at == data.size()) break;
        ++at;  // the comma
    }
    checkCount(layer.gids.size(), cells, source, line);
}

std::string tileLayerList(const std::vector<std::string>& names) {
    if (names.empty()) return std::string(text::noTileLayers);
    constexpr std::size_t shown = 20;  // a map of many layers is not listed whole
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) list += (i ? ", '" : "'") + names[i] + "'";
    // With 25 names, 20 are listed and the other 5 are given as a number.
    if (names.size() > shown)
        list = fillText(text::andMore, {list, number(static_cast<std::int64_t>(names.size() - shown))});
    return fillText(names.size() == 1 ? text::tileLayerIs : text::tileLayersAre, {list});
}

// Returns a view into the same bytes, less a leading UTF-8 mark, so the caller must keep them
// alive.
std::span<const std::uint8_t> withoutByteOrderMark(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return bytes.subspan(3);
    return bytes;
}

bool isJsonName(std::string_view path) {
    const std::string extension = lowerExtension(path);
    return extension == "tmj" || extension == "tsj" || extension == "json";
}

// The first byte that is not blank decides; nothing is parsed. Empty or blank input is not JSON,
// and neither is XML, which starts with '<'.
bool looksLikeJson(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : withoutByteOrderMark(bytes)) {
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
        return b == '{' || b == '[';
    }
    return false;
}

// The name goes before the content: a .tsx file is not taken for JSON even if it starts with '{'.
// Names that settle nothing are judged by their bytes.
bool tilesetIsJson(const std::string& name, std::span<const std::uint8_t> bytes) {
    return isJsonName(name) || (!name.ends_with(".tsx") && looksLikeJson(bytes));
}

}  // namespace tuilage::tiled
