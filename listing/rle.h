// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length format of levels: the compressor, and a model of the Z80
// decoder that decodes what the routine decodes and refuses what it would not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tuilage {

// A control byte, then its operands:
//   00                 end of the data
//   01..3F             copy the next n = C bytes
//   40..7F  L          copy the next n = (C - 40h) * 256 + L bytes (n >= 1)
//   80..BF  V          write n = C - 80h copies of V (n >= 2)
//   C0..FF  L  V       write n = (C - C0h) * 256 + L copies of V (n >= 2)
inline constexpr std::uint8_t rleEnd = 0x00;
inline constexpr std::uint8_t rleLongFlag = 0x40;
inline constexpr std::uint8_t rleRepeatFlag = 0x80;
inline constexpr std::size_t rleShortMax = 0x3F;
inline constexpr std::size_t rleLongMax = 0x3FFF;
inline constexpr std::size_t rleMinRepeat = 2;

// The shortest encoding of bytes (at most rleLongMax of them, else Error),
// end mark included: never longer than bytes.size() + 3, nor any of its
// tails than the bytes they decode to + 3.
std::vector<std::uint8_t> rleCompress(std::span<const std::uint8_t> bytes);

struct RleDecoded {
    std::size_t consumed = 0;  // data bytes read, end mark included
    std::size_t written = 0;   // bytes written to out
};

// Decodes data into out as the Z80 routine does. Data that the routine would
// mishandle (a count of 0, a repeat of 1, data ending before its end mark)
// or that would write past out is an Error; nothing is read past data's end
// and nothing written past out's end. faultAt, when given, is left at the
// data byte of the run that failed (data's size for a missing end mark).
RleDecoded rleDecode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out,
                     std::size_t* faultAt = nullptr);

// One run of the data as the routine reads it.
struct RleToken {
    bool repeat = false;
    bool longCount = false;  // a two-byte count
    std::size_t length = 0;  // bytes written
};

// The runs of data up to its end mark, checked as rleDecode checks them for
// an output of at most outSize bytes.
std::vector<RleToken> rleTokens(std::span<const std::uint8_t> data, std::size_t outSize);

// Decoding in place: data at the end of a buffer of outSize + margin bytes
// decodes to the buffer's start without overwriting a byte it has still to
// read. The least such margin (at least 1, the end mark's byte); for
// rleCompress's data never more than rleInPlaceMargin.
inline constexpr std::size_t rleInPlaceMargin = 3;
std::size_t rleLeastInPlaceMargin(std::span<const std::uint8_t> data, std::size_t outSize);

// The Z80 cycles (T-states) the routine takes to decode these runs, from its
// first instruction to its return.
std::uint64_t rleDecodeCycles(std::span<const RleToken> tokens);

}  // namespace tuilage
