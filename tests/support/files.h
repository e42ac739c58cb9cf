// SPDX-License-Identifier: GPL-2.0-or-later
// Scratch folders and whole-file byte reads and writes, shared by every test
// program.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tuilage::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the temporary directory, removed with everything in it
// when the test ends (even one left read-only by the test).
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::filesystem::path& path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted: shows a temporary file left behind.
    std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

// The whole file; throws std::runtime_error when it cannot be opened, so that
// a missing file fails the test instead of reading as empty.
std::string readBytes(const std::filesystem::path& path);
Bytes readByteVector(const std::filesystem::path& path);

// Creates or replaces the file with exactly these bytes; throws
// std::runtime_error when that fails.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// While it lives, writes of this process beyond bytes fail (SIGXFSZ ignored),
// as on a nearly full disk; root is not exempt, unlike permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit previous_{};
    void (*previousSignal_)(int);
};

}  // namespace tuilage::test
