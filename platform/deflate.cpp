// Greedy LZ77 over a small hash of the next bytes and the two distances
// pictures repeat at (the previous byte, the row above); each block then
// coded with Huffman codes of its own counts, or fixed codes or stored when
// that is smaller. No window is copied: matches point into the input itself.
#include "platform/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tuilage {

namespace {

// The CRC of each byte value, then (rows 1..3) of that byte followed by one
// to three zero bytes: four bytes a step instead of one.
constexpr std::array<std::array<std::uint32_t, 256>, 4> crcTables = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t row = 1; row < 4; ++row) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t c = tables[row - 1][n];
            tables[row][n] = tables[0][c & 0xFFu] ^ (c >> 8);
        }
    }
    return tables;
}();

constexpr std::size_t minMatch = 3;
constexpr std::size_t maxMatch = 258;
constexpr std::size_t maxDistance = 32768;
// Symbols a block holds before it is written: its counts stay representative
// of the data it codes, and the symbol buffer stays at 64 KiB.
constexpr std::size_t blockSymbols = std::size_t{1} << 14;
// Matches up to this length have their inner positions hashed; in pictures a
// longer one is mostly a run or a repeated row, whose inner positions rarely win.
constexpr std::size_t hashedInside = 4;
constexpr int maxHashBits = 12;

constexpr int litLenSymbols = 286;
constexpr int distSymbols = 30;
constexpr int codeLengthSymbols = 19;
constexpr int endOfBlock = 256;
constexpr int maxCodeBits = 15;
constexpr int maxCodeLengthBits = 7;
constexpr std::size_t maxAlphabet = 288;

struct Coded {
    int symbol;
    int extraBits;
    std::uint32_t extra;
};

// Length 3..258 as its literal/length symbol and extra bits.
constexpr Coded lengthCode(std::uint32_t length) {
    if (length == maxMatch) return {285, 0, 0};
    const std::uint32_t l = length - 3;
    if (l < 8) return {257 + static_cast<int>(l), 0, 0};
    const int high = std::bit_width(l) - 1;
    const std::uint32_t top = (l >> (high - 2)) & 3u;
    return {257 + 4 * (high - 1) + static_cast<int>(top), high - 2, l - ((4u | top) << (high - 2))};
}

// Distance 1..32768 as its distance symbol and extra bits.
constexpr Coded distanceCode(std::uint32_t distance) {
    const std::uint32_t d = distance - 1;
    if (d < 4) return {static_cast<int>(d), 0, 0};
    const int high = std::bit_width(d) - 1;
    const std::uint32_t top = (d >> (high - 1)) & 1u;
    return {2 * high + static_cast<int>(top), high - 1, d - ((2u | top) << (high - 1))};
}

constexpr int lengthExtraBits(int symbol) { return symbol < 265 || symbol == 285 ? 0 : (symbol - 261) / 4; }
constexpr int distanceExtraBits(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

// A symbol of a block, literal and match alike so that writing one takes no
// branch: its literal/length symbol in bits 0..8 and the length's extra bits
// in 9..13, its distance symbol in 14..18 (noDistance for a literal) and the
// distance's extra bits in 19..31.
constexpr std::uint32_t noDistance = distSymbols;
constexpr std::uint32_t literalSymbol(std::uint8_t byte) { return byte | noDistance << 14; }
constexpr std::array<std::uint16_t, maxMatch + 1> lengthSymbols = [] {
    std::array<std::uint16_t, maxMatch + 1> table{};
    for (std::uint32_t length = minMatch; length <= maxMatch; ++length) {
        const Coded c = lengthCode(length);
        table[length] = static_cast<std::uint16_t>(c.symbol | (c.extra << 9));
    }
    return table;
}();
// Distances up to 256 by themselves, farther ones by 128 (every range from 257 on starts at 128k + 1).
constexpr std::array<std::uint8_t, 512> distanceSymbolTable = [] {
    std::array<std::uint8_t, 512> table{};
    for (std::uint32_t d = 0; d < 256; ++d) {
        table[d] = static_cast<std::uint8_t>(distanceCode(d + 1).symbol);
        table[256 + d] = static_cast<std::uint8_t>(distanceCode((d << 7) + 1).symbol);
    }
    return table;
}();
constexpr std::array<std::uint16_t, distSymbols> distanceBase = [] {
    std::array<std::uint16_t, distSymbols> table{};
    for (std::uint32_t d = maxDistance; d >= 1; --d)
        table[distanceCode(d).symbol] = static_cast<std::uint16_t>(d);
    return table;
}();
int distanceSymbol(std::uint32_t distance) {
    const std::uint32_t d = distance - 1;
    return d < 256 ? distanceSymbolTable[d] : distanceSymbolTable[256 + (d >> 7)];
}

// The order in which a dynamic block's header gives the code-length code.
constexpr std::array<std::uint8_t, codeLengthSymbols> codeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

// The canonical codes of the lengths, bit-reversed as deflate sends them (first bit lowest).
template <std::size_t N>
constexpr std::array<std::uint16_t, N> canonicalCodes(const std::array<std::uint8_t, N>& lengths) {
    std::array<std::uint16_t, maxCodeBits + 1> perLength{};
    for (std::uint8_t l : lengths) ++perLength[l];
    perLength[0] = 0;
    std::array<std::uint16_t, maxCodeBits + 1> next{};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= maxCodeBits; ++bits) {
        code = (code + perLength[bits - 1]) << 1;
        next[bits] = static_cast<std::uint16_t>(code);
    }
    std::array<std::uint16_t, N> codes{};
    for (std::size_t s = 0; s < N; ++s) {
        // A symbol without a code gets 0 by the same steps: its 16 bits all shifted out.
        const int length = lengths[s];
        // The code's 16 bits reversed by halves, quarters, and so on, then its length's worth kept.
        std::uint32_t v = next[length]++;
        v = ((v & 0x5555u) << 1) | ((v >> 1) & 0x5555u);
        v = ((v & 0x3333u) << 2) | ((v >> 2) & 0x3333u);
        v = ((v & 0x0F0Fu) << 4) | ((v >> 4) & 0x0F0Fu);
        v = ((v & 0x00FFu) << 8) | ((v >> 8) & 0x00FFu);
        codes[s] = static_cast<std::uint16_t>(v >> (16 - length));
    }
    return codes;
}

constexpr std::array<std::uint8_t, 288> fixedLitLenLengths = [] {
    std::array<std::uint8_t, 288> lengths{};
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return lengths;
}();
constexpr std::array<std::uint16_t, 288> fixedLitLenCodes = canonicalCodes(fixedLitLenLengths);
constexpr std::array<std::uint8_t, distSymbols> fixedDistLengths = [] {
    std::array<std::uint8_t, distSymbols> lengths{};
    lengths.fill(5);
    return lengths;
}();
constexpr std::array<std::uint16_t, distSymbols> fixedDistCodes = canonicalCodes(fixedDistLengths);

// Bits to bytes, first bit lowest, as deflate packs them, into room made
// ahead (makeRoom) so that no bit costs a check of the vector's size.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out), size_(out.size()) {}

    // Room for bits more bits, and for the eight bytes a put stores from the
    // byte after the last whole one.
    void makeRoom(std::uint64_t bits) {
        const std::size_t needed = size_ + static_cast<std::size_t>(bits / 8) + 16;
        if (out_.size() < needed) out_.resize(std::max(needed, out_.size() + out_.size() / 2));
    }

    // value holds count bits (count at most 56). Whole bytes go out at once,
    // eight stored whatever their number, so that a put takes no branch.
    void put(std::uint64_t value, int count) {
        bits_ |= value << count_;
        count_ += count;
        std::uint8_t* at = out_.data() + size_;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &bits_, 8);
        } else {
            for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits_ >> (8 * i));
        }
        size_ += static_cast<std::size_t>(count_ >> 3);
        bits_ >>= count_ & ~7;
        count_ &= 7;
    }

    void alignToByte() {
        for (; count_ > 0; count_ -= 8, bits_ >>= 8) out_[size_++] = static_cast<std::uint8_t>(bits_);
        count_ = 0;
        bits_ = 0;
    }

    // Whole bytes, once aligned.
    void putBytes(const std::uint8_t* bytes, std::size_t count) {
        std::copy_n(bytes, count, out_.begin() + static_cast<std::ptrdiff_t>(size_));
        size_ += count;
    }

    int pendingBits() const { return count_; }

    // Aligns, and gives the vector its written size.
    void finish() {
        alignToByte();
        out_.resize(size_);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t size_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// One block's symbols and their counts.
struct Block {
    std::vector<std::uint32_t> symbols;
    std::array<std::uint32_t, litLenSymbols> litLen{};
    std::array<std::uint32_t, distSymbols + 1> dist{};  // the last counts the literals

    void clear() {
        symbols.clear();
        litLen.fill(0);
        dist.fill(0);
    }
};

// The code-length code's symbols for a dynamic block's code lengths: runs of
// zeros (17, 18) and repeats of the previous length (16) shorten them.
struct CodeLengthItem {
    std::uint8_t symbol;
    std::uint8_t extra;
};

int runLengthCodeLengths(const std::uint8_t* lengths, int count, std::array<CodeLengthItem, 320>& items) {
    int n = 0;
    for (int i = 0; i < count;) {
        const std::uint8_t value = lengths[i];
        int run = 1;
        while (i + run < count && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                items[n++] = {18, static_cast<std::uint8_t>(r - 11)};
                run -= r;
            }
            if (run >= 3) {
                items[n++] = {17, static_cast<std::uint8_t>(run - 3)};
                run = 0;
            }
        } else {
            items[n++] = {value, 0};
            --run;
            while (run >= 3) {
                const int r = std::min(run, 6);
                items[n++] = {16, static_cast<std::uint8_t>(r - 3)};
                run -= r;
            }
        }
        for (; run > 0; --run) items[n++] = {value, 0};
    }
    return n;
}

constexpr int codeLengthExtraBits(int symbol) {
    return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
}

template <std::size_t NL, std::size_t ND>
void putSymbols(BitWriter& writer, const std::vector<std::uint32_t>& symbols,
                const std::array<std::uint8_t, NL>& litLenLengths,
                const std::array<std::uint16_t, NL>& litLenCodes,
                const std::array<std::uint8_t, ND>& distLengths,
                const std::array<std::uint16_t, ND>& distCodes) {
    // Each symbol's code length with its extra bits' count; noDistance, a literal's, has neither.
    std::array<std::uint8_t, NL> litLenAll{};
    for (std::size_t l = 0; l < NL; ++l)
        litLenAll[l] = static_cast<std::uint8_t>(litLenLengths[l] + lengthExtraBits(static_cast<int>(l)));
    std::array<std::uint8_t, distSymbols + 1> distLength{};
    std::array<std::uint8_t, distSymbols + 1> distAll{};
    std::array<std::uint16_t, distSymbols + 1> distCode{};
    for (std::size_t d = 0; d < distSymbols; ++d) {
        distLength[d] = distLengths[d];
        distAll[d] = static_cast<std::uint8_t>(distLengths[d] + distanceExtraBits(static_cast<int>(d)));
        distCode[d] = distCodes[d];
    }
    for (const std::uint32_t s : symbols) {
        // The literal or length's code and extra bits, then the distance's: 48 bits at most, in one put.
        const std::uint32_t litLen = s & 0x1FFu;
        const std::uint32_t distance = (s >> 14) & 31u;
        const std::uint64_t litLenPart = litLenCodes[litLen] | std::uint64_t{(s >> 9) & 31u}
                                                                   << litLenLengths[litLen];
        const std::uint64_t distPart = distCode[distance] | std::uint64_t{s >> 19} << distLength[distance];
        writer.put(litLenPart | distPart << litLenAll[litLen], litLenAll[litLen] + distAll[distance]);
    }
    writer.put(litLenCodes[endOfBlock], litLenLengths[endOfBlock]);
}

void putStored(BitWriter& writer, const std::uint8_t* data, std::size_t size, bool final) {
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(size - at, 0xFFFF);
        writer.put(final && at + length == size ? 1 : 0, 3);
        writer.alignToByte();
        const auto len = static_cast<std::uint16_t>(length);
        const auto nlen = static_cast<std::uint16_t>(~len);
        const std::uint8_t lengths[4] = {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                                         static_cast<std::uint8_t>(nlen),
                                         static_cast<std::uint8_t>(nlen >> 8)};
        writer.putBytes(lengths, 4);
        writer.putBytes(data + at, length);
        at += length;
    } while (at < size);
}

// Writes the block (its symbols code data[0..size)) in the smallest of the three forms.
void putBlock(BitWriter& writer, Block& block, const std::uint8_t* data, std::size_t size, bool final) {
    block.litLen[endOfBlock] = 1;
    std::uint64_t extraBits = 0;
    for (int s = 257; s < litLenSymbols; ++s)
        extraBits += std::uint64_t{block.litLen[s]} * lengthExtraBits(s);
    for (int s = 0; s < distSymbols; ++s) extraBits += std::uint64_t{block.dist[s]} * distanceExtraBits(s);

    std::array<std::uint8_t, litLenSymbols> litLenLengths{};
    std::array<std::uint8_t, distSymbols> distLengths{};
    prefixCodeLengths(block.litLen, maxCodeBits, litLenLengths);
    prefixCodeLengths(std::span(block.dist).first(distSymbols), maxCodeBits, distLengths);
    int litLenCount = litLenSymbols;
    while (litLenCount > 257 && litLenLengths[litLenCount - 1] == 0) --litLenCount;
    int distCount = distSymbols;
    while (distCount > 1 && distLengths[distCount - 1] == 0) --distCount;
    std::array<std::uint8_t, litLenSymbols + distSymbols> allLengths{};
    std::copy_n(litLenLengths.begin(), litLenCount, allLengths.begin());
    std::copy_n(distLengths.begin(), distCount, allLengths.begin() + litLenCount);
    std::array<CodeLengthItem, 320> items{};
    const int itemCount = runLengthCodeLengths(allLengths.data(), litLenCount + distCount, items);
    std::array<std::uint32_t, codeLengthSymbols> codeLengthCounts{};
    for (int i = 0; i < itemCount; ++i) ++codeLengthCounts[items[i].symbol];
    std::array<std::uint8_t, codeLengthSymbols> codeLengthLengths{};
    prefixCodeLengths(codeLengthCounts, maxCodeLengthBits, codeLengthLengths);
    int headerLengths = codeLengthSymbols;
    while (headerLengths > 4 && codeLengthLengths[codeLengthOrder[headerLengths - 1]] == 0) --headerLengths;

    std::uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * std::uint64_t(headerLengths) + extraBits;
    for (int s = 0; s < codeLengthSymbols; ++s)
        dynamicBits += std::uint64_t{codeLengthCounts[s]} * (codeLengthLengths[s] + codeLengthExtraBits(s));
    std::uint64_t fixedBits = 3 + extraBits;
    for (int s = 0; s < litLenSymbols; ++s) {
        dynamicBits += std::uint64_t{block.litLen[s]} * litLenLengths[s];
        fixedBits += std::uint64_t{block.litLen[s]} * fixedLitLenLengths[s];
    }
    for (int s = 0; s < distSymbols; ++s) {
        dynamicBits += std::uint64_t{block.dist[s]} * distLengths[s];
        fixedBits += std::uint64_t{block.dist[s]} * fixedDistLengths[s];
    }
    // Stored: each piece of at most 65535 bytes has its header, padding and lengths.
    const std::uint64_t pieces = std::max<std::uint64_t>(1, (size + 0xFFFE) / 0xFFFF);
    const std::uint64_t storedBits =
        8 * std::uint64_t{size} + pieces * (3 + 32) + (7 - (writer.pendingBits() + 2) % 8) + (pieces - 1) * 5;

    if (storedBits < dynamicBits && storedBits < fixedBits) {
        writer.makeRoom(storedBits);
        putStored(writer, data, size, final);
    } else if (fixedBits <= dynamicBits) {
        writer.makeRoom(fixedBits);
        writer.put(final ? 3 : 2, 3);
        putSymbols(writer, block.symbols, fixedLitLenLengths, fixedLitLenCodes, fixedDistLengths,
                   fixedDistCodes);
    } else {
        writer.makeRoom(dynamicBits);
        writer.put(final ? 5 : 4, 3);
        writer.put(static_cast<std::uint32_t>(litLenCount - 257), 5);
        writer.put(static_cast<std::uint32_t>(distCount - 1), 5);
        writer.put(static_cast<std::uint32_t>(headerLengths - 4), 4);
        for (int i = 0; i < headerLengths; ++i) writer.put(codeLengthLengths[codeLengthOrder[i]], 3);
        const std::array<std::uint16_t, codeLengthSymbols> codeLengthCodes =
            canonicalCodes(codeLengthLengths);
        for (int i = 0; i < itemCount; ++i) {
            const int s = items[i].symbol;
            writer.put(codeLengthCodes[s], codeLengthLengths[s]);
            if (codeLengthExtraBits(s) != 0) writer.put(items[i].extra, codeLengthExtraBits(s));
        }
        putSymbols(writer, block.symbols, litLenLengths, canonicalCodes(litLenLengths), distLengths,
                   canonicalCodes(distLengths));
    }
    block.clear();
}

// How many of the bytes at a and b (b after a) agree, up to limit. Inlined:
// a call for each candidate costs more than most comparisons.
[[gnu::always_inline]] inline std::size_t matchLength(const std::uint8_t* a, const std::uint8_t* b,
                                                      std::size_t limit) {
    std::size_t length = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; length + 8 <= limit; length += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a + length, 8);
            std::memcpy(&y, b + length, 8);
            if (x != y) return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        }
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
}

std::uint32_t hashAt(const std::uint8_t* p, int bits) {
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return (v * 2654435761u) >> (32 - bits);
}

}  // namespace

// A Huffman tree of the counts, then its too deep leaves lifted while the code stays complete.
void prefixCodeLengths(std::span<const std::uint32_t> counts, int maxBits, std::span<std::uint8_t> lengths) {
    constexpr std::size_t N = maxAlphabet;
    const std::size_t size = std::min({counts.size(), lengths.size(), N});
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    // Left unset where unused: a small block's code touches little of the stack.
    std::array<std::uint16_t, N> order;
    int used = 0;
    for (std::size_t s = 0; s < size; ++s) {
        order[used] = static_cast<std::uint16_t>(s);
        used += counts[s] != 0 ? 1 : 0;
    }
    if (used < 2) {
        if (size < 2) return;
        const int first = used == 1 ? order[0] : 0;
        lengths[first] = 1;
        lengths[first == 0 ? 1 : 0] = 1;
        return;
    }
    // Never fewer bits than the symbols need, nor more than deflate allows.
    maxBits =
        std::clamp(maxBits, static_cast<int>(std::bit_width(static_cast<unsigned>(used - 1))), maxCodeBits);
    // By count, ties in symbol order: a byte of the count at a time, each pass
    // stable, which takes no branch that depends on the counts.
    std::array<std::uint16_t, N> spare;
    std::uint16_t* sorted = order.data();
    std::uint16_t* other = spare.data();
    std::uint32_t largest = 0;
    for (int i = 0; i < used; ++i) largest = std::max(largest, counts[sorted[i]]);
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += 8) {
        std::array<std::uint16_t, 257> start{};
        for (int i = 0; i < used; ++i) ++start[((counts[sorted[i]] >> shift) & 0xFFu) + 1];
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] = static_cast<std::uint16_t>(start[k] + start[k - 1]);
        for (int i = 0; i < used; ++i) other[start[(counts[sorted[i]] >> shift) & 0xFFu]++] = sorted[i];
        std::swap(sorted, other);
    }
    if (sorted != order.data()) std::copy_n(sorted, used, order.begin());

    // Two queues: the leaves by count, and the inner nodes, made in order of
    // weight. Nodes 0..used-1 are the leaves in that order, then the inner ones.
    std::array<std::uint64_t, N> innerWeight;
    std::array<std::uint16_t, 2 * N> parent;
    int leaf = 0;
    int inner = 0;
    int made = 0;
    const auto takeLightest = [&]() -> std::pair<int, std::uint64_t> {
        if (leaf < used && (inner == made || counts[order[leaf]] <= innerWeight[inner])) {
            const int node = leaf++;
            return {node, counts[order[node]]};
        }
        const int node = inner++;
        return {used + node, innerWeight[node]};
    };
    for (; made < used - 1; ++made) {
        const auto [a, weightA] = takeLightest();
        const auto [b, weightB] = takeLightest();
        innerWeight[made] = weightA + weightB;
        parent[a] = parent[b] = static_cast<std::uint16_t>(used + made);
    }
    // Depths from the root down, each in place of the node's parent: a parent
    // is always made after its children, so its depth is already there.
    std::array<std::uint16_t, 2 * N>& depth = parent;
    const int root = 2 * used - 2;
    depth[root] = 0;
    std::array<std::uint16_t, N + 1> perDepth;
    std::fill_n(perDepth.begin(), std::max(used, maxCodeBits) + 1, std::uint16_t{0});
    int deepest = 0;
    for (int node = root - 1; node >= 0; --node) {
        depth[node] = static_cast<std::uint16_t>(depth[parent[node]] + 1);
        if (node < used) {
            ++perDepth[depth[node]];
            deepest = std::max<int>(deepest, depth[node]);
        }
    }
    // Each pair of leaves below maxBits: one moves up a level, the other
    // becomes, with a leaf from higher up, two leaves one level lower.
    for (int d = deepest; d > maxBits; --d) {
        while (perDepth[d] > 0) {
            int up = d - 2;
            while (up > 0 && perDepth[up] == 0) --up;
            perDepth[d] = static_cast<std::uint16_t>(perDepth[d] - 2);
            ++perDepth[d - 1];
            perDepth[up + 1] = static_cast<std::uint16_t>(perDepth[up + 1] + 2);
            --perDepth[up];
        }
    }
    // The rarest symbols take the longest codes.
    int next = 0;
    for (int bits = maxBits; bits >= 1; --bits) {
        for (int k = 0; k < perDepth[bits]; ++k) lengths[order[next++]] = static_cast<std::uint8_t>(bits);
    }
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    std::uint32_t c = ~crc;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 4; n -= 4, p += 4) {
        c ^= std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
             std::uint32_t{p[3]} << 24;
        c = crcTables[3][c & 0xFFu] ^ crcTables[2][(c >> 8) & 0xFFu] ^ crcTables[1][(c >> 16) & 0xFFu] ^
            crcTables[0][c >> 24];
    }
    for (; n > 0; --n, ++p) c = crcTables[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return ~c;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
    constexpr std::uint32_t base = 65521;
    // The most bytes whose sums cannot overflow 32 bits before the modulo.
    constexpr std::size_t run = 5552;
    std::uint32_t a = adler & 0xFFFFu;
    std::uint32_t b = adler >> 16;
    for (std::size_t at = 0; at < bytes.size(); at += run) {
        const std::size_t n = std::min(bytes.size() - at, run);
        const std::uint8_t* p = bytes.data() + at;
        // Sixteen bytes a step: over a step b grows by 16 times a, plus each
        // byte weighted by the bytes from it to the step's end.
        const std::size_t steps = n / 16;
        std::uint64_t before = 0;  // the sum, over the steps, of the bytes before each
        std::uint64_t sum = 0;
        std::uint64_t weighted = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i firstWeights = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
        const __m128i lastWeights = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
        __m128i sums = zero;
        __m128i befores = zero;
        __m128i weights = zero;
        for (std::size_t step = 0; step < steps; ++step) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * step));
            befores = _mm_add_epi64(befores, sums);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
            weights = _mm_add_epi32(weights,
                                    _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights),
                                                  _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), lastWeights)));
        }
        alignas(16) std::uint64_t lanes[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
        sum = lanes[0] + lanes[1];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), befores);
        // Each step's sum sits in two lanes, and so do the sums before it.
        before = lanes[0] + lanes[1];
        alignas(16) std::uint32_t words[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), weights);
        weighted = std::uint64_t{words[0]} + words[1] + words[2] + words[3];
#else
        for (std::size_t step = 0; step < steps; ++step) {
            before += sum;
            for (std::uint32_t k = 0; k < 16; ++k) {
                sum += p[16 * step + k];
                weighted += (16 - k) * p[16 * step + k];
            }
        }
#endif
        std::uint64_t wideB = b + std::uint64_t{16} * steps * a + 16 * before + weighted;
        std::uint64_t wideA = a + sum;
        for (std::size_t i = 16 * steps; i < n; ++i) {
            wideA += p[i];
            wideB += wideA;
        }
        a = static_cast<std::uint32_t>(wideA % base);
        b = static_cast<std::uint32_t>(wideB % base);
    }
    return b << 16 | a;
}

void appendZlib(std::span<const std::uint8_t> bytes, std::size_t rowBytes, std::vector<std::uint8_t>& out) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    // Room for what a picture usually compresses to; more is found as needed.
    out.reserve(out.size() + std::min(size, size / 4 + 1024) + 16);
    // Deflate with a 32 KiB window; the header's check bits make 0x7801 a multiple of 31.
    out.insert(out.end(), {0x78, 0x01});
    BitWriter writer(out);

    // The last position (modulo 65536) at which each hash of three bytes was
    // seen; a table a quarter of the input's size, so a small input zeroes little.
    const int hashBits = std::clamp(static_cast<int>(std::bit_width(size)) - 2, 8, maxHashBits);
    std::array<std::uint16_t, std::size_t{1} << maxHashBits> last;
    std::fill_n(last.begin(), std::size_t{1} << hashBits, std::uint16_t{0});
    const std::size_t rowDistance = rowBytes > 1 && rowBytes <= maxDistance ? rowBytes : 0;

    Block block;
    // Pictures need a symbol for every ten bytes or so; more is found as needed.
    block.symbols.reserve(std::min(size / 4 + 16, blockSymbols));
    std::size_t blockStart = 0;
    bool finished = false;
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t limit = std::min(maxMatch, size - pos);
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (limit >= minMatch) {
            const std::uint8_t* here = data + pos;
            const auto tryDistance = [&](std::size_t distance) {
                const std::uint8_t* there = here - distance;
                // The byte that would make it the longest yet, and the three any match needs.
                if (there[bestLength] != here[bestLength] || there[0] != here[0] || there[1] != here[1] ||
                    there[2] != here[2]) {
                    return;
                }
                const std::size_t length = matchLength(there, here, limit);
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            };
            if (pos >= 1) tryDistance(1);
            if (rowDistance != 0 && pos >= rowDistance && bestLength < limit) tryDistance(rowDistance);
            const std::uint32_t hash = hashAt(here, hashBits);
            const std::size_t seen = (pos - last[hash]) & 0xFFFFu;
            last[hash] = static_cast<std::uint16_t>(pos);
            if (bestLength < limit && seen > 1 && seen <= pos && seen <= maxDistance && seen != rowDistance)
                tryDistance(seen);
        }
        if (bestLength >= minMatch) {
            const std::uint32_t length = lengthSymbols[bestLength];
            const int distance = distanceSymbol(static_cast<std::uint32_t>(bestDistance));
            const auto distanceExtra = static_cast<std::uint32_t>(bestDistance - distanceBase[distance]);
            block.symbols.push_back(length | static_cast<std::uint32_t>(distance) << 14 |
                                    distanceExtra << 19);
            ++block.litLen[length & 0x1FFu];
            ++block.dist[distance];
            if (bestLength <= hashedInside) {
                const std::size_t end = std::min(pos + bestLength, size - (minMatch - 1));
                for (std::size_t p = pos + 1; p < end; ++p)
                    last[hashAt(data + p, hashBits)] = static_cast<std::uint16_t>(p);
            }
            pos += bestLength;
        } else {
            block.symbols.push_back(literalSymbol(data[pos]));
            ++block.litLen[data[pos]];
            ++pos;
        }
        if (block.symbols.size() == blockSymbols) {
            finished = pos == size;
            putBlock(writer, block, data + blockStart, pos - blockStart, finished);
            blockStart = pos;
        }
    }
    if (!finished) putBlock(writer, block, data + blockStart, pos - blockStart, true);
    writer.finish();
    const std::uint32_t sum = adler32(bytes);
    out.insert(out.end(), {static_cast<std::uint8_t>(sum >> 24), static_cast<std::uint8_t>(sum >> 16),
                           static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)});
}

}  // namespace tuilage
