// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length compressor (a shortest parse over the format's four token
// kinds) and the decoder model.
#include "listing/rle.h"

#include <algorithm>
#include <limits>
#include <string>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// How the shortest encoding of the first i bytes ends: its last token.
struct Step {
    std::size_t cost = std::numeric_limits<std::size_t>::max();
    std::size_t tokens = 0;  // of two encodings of one size, the one of fewer runs decodes faster
    std::size_t length = 0;
    bool repeat = false;
};

void appendToken(std::vector<std::uint8_t>& out, bool repeat, std::size_t length) {
    const std::uint8_t kind = repeat ? rleRepeatFlag : 0;
    if (length <= rleShortMax) {
        out.push_back(static_cast<std::uint8_t>(kind | length));
    } else {
        out.push_back(static_cast<std::uint8_t>(kind | rleLongFlag | (length >> 8)));
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    }
}

// The texts' numbers live until the end of the throw expression.
[[noreturn]] void fail(std::string_view pattern, std::size_t a) {
    throw Error(fillText(pattern, {std::to_string(a)}));
}
[[noreturn]] void fail(std::string_view pattern, std::size_t a, std::size_t b) {
    throw Error(fillText(pattern, {std::to_string(a), std::to_string(b)}));
}

}  // namespace

std::vector<std::uint8_t> rleCompress(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    if (n > rleLongMax) fail(text::rleTooLarge, rleLongMax);

    // best[i]: the shortest encoding of bytes[0, i). Literal and repeat tokens
    // longer than rleShortMax cost the same whatever their length, so the
    // cheapest start for them is kept as a running minimum.
    std::vector<Step> best(n + 1);
    best[0].cost = 0;
    std::size_t longLiteralFrom = 0;  // the j <= i - 64 of least best[j].cost - j
    std::size_t runStart = 0;
    std::size_t longRepeatFrom = 0;  // the runStart <= j <= i - 64 of least best[j].cost
    bool haveLongRepeat = false;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i >= 2 && bytes[i - 1] != bytes[i - 2]) {
            runStart = i - 1;
            haveLongRepeat = false;
        }
        Step& step = best[i];
        const auto offer = [&](std::size_t from, std::size_t header, bool repeat) {
            const std::size_t length = i - from;
            const std::size_t cost = best[from].cost + header + (repeat ? 1 : length);
            const std::size_t tokens = best[from].tokens + 1;
            if (cost < step.cost || (cost == step.cost && tokens < step.tokens)) {
                step = Step{cost, tokens, length, repeat};
            }
        };
        for (std::size_t length = 1; length <= std::min(i, rleShortMax); ++length) {
            offer(i - length, 1, false);
        }
        if (i > rleShortMax) {
            const std::size_t j = i - rleShortMax - 1;
            const Step& a = best[j];
            const Step& b = best[longLiteralFrom];
            if (a.cost + longLiteralFrom < b.cost + j ||
                (a.cost + longLiteralFrom == b.cost + j && a.tokens < b.tokens)) {
                longLiteralFrom = j;
            }
            offer(longLiteralFrom, 2, false);
        }
        const std::size_t run = i - runStart;
        for (std::size_t length = rleMinRepeat; length <= std::min(run, rleShortMax); ++length) {
            offer(i - length, 1, true);
        }
        if (run > rleShortMax) {
            const std::size_t j = i - rleShortMax - 1;
            const Step& a = best[j];
            const Step& b = best[longRepeatFrom];
            if (!haveLongRepeat || a.cost < b.cost || (a.cost == b.cost && a.tokens < b.tokens))
                longRepeatFrom = j;
            haveLongRepeat = true;
            offer(longRepeatFrom, 2, true);
        }
    }

    std::vector<Step> tokens;
    for (std::size_t i = n; i > 0; i -= best[i].length) tokens.push_back(best[i]);
    std::vector<std::uint8_t> out;
    out.reserve(best[n].cost + 1);
    std::size_t from = 0;
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        appendToken(out, token->repeat, token->length);
        if (token->repeat) {
            out.push_back(bytes[from]);
        } else {
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + token->length));
        }
        from += token->length;
    }
    out.push_back(rleEnd);
    return out;
}

namespace {

// Walks the runs of data, refusing what the routine would mishandle; each
// run goes to onToken with the offset of its operand bytes.
template <typename OnToken>
std::size_t walkTokens(std::span<const std::uint8_t> data, std::size_t outSize, OnToken&& onToken,
                       std::size_t* faultAt = nullptr) {
    std::size_t read = 0;
    std::size_t written = 0;
    for (;;) {
        const std::size_t tokenAt = read;
        if (faultAt) *faultAt = std::min(tokenAt, data.size());
        if (read >= data.size()) fail(text::rleNoEndMark, data.size());
        const std::uint8_t control = data[read++];
        if (control == rleEnd) return read;
        RleToken token{(control & rleRepeatFlag) != 0, (control & rleLongFlag) != 0, control & rleShortMax};
        if (token.longCount) {
            if (read >= data.size()) fail(text::rleCountCut, tokenAt);
            token.length = token.length << 8 | data[read++];
        }
        if (token.length < (token.repeat ? rleMinRepeat : 1)) {
            fail(text::rleBadCount, token.length, tokenAt);
        }
        if (token.length > outSize - written) {
            fail(text::rleTooLong, outSize, tokenAt);
        }
        const std::size_t operands = token.repeat ? 1 : token.length;
        if (operands > data.size() - read) {
            fail(token.repeat ? text::rleNoRepeatedByte : text::rleNoCopiedBytes, tokenAt);
        }
        onToken(token, read, written);
        read += operands;
        written += token.length;
    }
}

}  // namespace

RleDecoded rleDecode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, std::size_t* faultAt) {
    std::size_t written = 0;
    const std::size_t consumed = walkTokens(
        data, out.size(),
        [&](const RleToken& token, std::size_t from, std::size_t to) {
            const auto dest = out.begin() + static_cast<std::ptrdiff_t>(to);
            if (token.repeat) {
                std::fill_n(dest, token.length, data[from]);
            } else {
                std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), token.length, dest);
            }
            written = to + token.length;
        },
        faultAt);
    return RleDecoded{consumed, written};
}

std::vector<RleToken> rleTokens(std::span<const std::uint8_t> data, std::size_t outSize) {
    std::vector<RleToken> tokens;
    walkTokens(data, outSize,
               [&tokens](const RleToken& token, std::size_t, std::size_t) { tokens.push_back(token); });
    return tokens;
}

std::size_t rleLeastInPlaceMargin(std::span<const std::uint8_t> data, std::size_t outSize) {
    // With the data at the end of the outSize + margin bytes, a literal's
    // source must not fall behind its destination, a repeat's writes must stop
    // short of the next run, and the end mark must lie past the last write.
    const auto size = static_cast<std::int64_t>(data.size());
    const auto out = static_cast<std::int64_t>(outSize);
    std::int64_t margin = std::max<std::int64_t>(1, size - out);
    std::int64_t written = 0;
    walkTokens(data, outSize, [&](const RleToken& token, std::size_t from, std::size_t) {
        const auto length = static_cast<std::int64_t>(token.length);
        const auto operandsAt = static_cast<std::int64_t>(from);
        if (token.repeat) {
            margin = std::max(margin, size - out - (operandsAt + 1) + written + length);
        } else {
            margin = std::max(margin, size - out - operandsAt + written);
        }
        written += length;
    });
    return static_cast<std::size_t>(margin);
}

std::uint64_t rleDecodeCycles(std::span<const RleToken> tokens) {
    // The routine's instruction timings summed along each path (see rle_decoder.cpp).
    std::uint64_t cycles = 28;
    for (const RleToken& token : tokens) {
        cycles += (token.repeat ? 131 : 86) + (token.longCount ? 12 : 0) + 21 * std::uint64_t{token.length};
    }
    return cycles;
}

}  // namespace tuilage
