// The zlib stream (deflate blocks, Adler-32) the PNG writer stores its rows in,
// made for small black-and-white pictures in a process that has just started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tuilage {

// The CRC-32 of PNG chunks (and of zip, gzip): crc is the value of the bytes
// before these, 0 for none.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// The Adler-32 sum ending a zlib stream: adler is the value of the bytes
// before these, 1 for none.
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// Appends to out the zlib stream of bytes. rowBytes, when not 0, is the length
// of a picture's row in bytes, so that the same byte of the row above is tried
// as a match wherever the previous byte is. Memory beyond out: about 8 KiB of
// stack and at most 64 KiB of symbols a block, whatever the input's size.
void appendZlib(std::span<const std::uint8_t> bytes, std::size_t rowBytes, std::vector<std::uint8_t>& out);

// The code lengths the encoder gives a block's symbols: a Huffman code of the
// counts with no code longer than maxBits (15, or 7 for the code-length code),
// 0 for a symbol not counted, and always at least two codes, so that every
// decoder takes the code as complete. At most 288 symbols.
void prefixCodeLengths(std::span<const std::uint32_t> counts, int maxBits, std::span<std::uint8_t> lengths);

}  // namespace tuilage
