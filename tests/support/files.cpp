// SPDX-License-Identifier: GPL-2.0-or-later
// Scratch folders and whole-file byte reads and writes.
#include "support/files.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tuilage::test {

// Gives tests a private folder, byte-exact file access and a way to make writes fail. ScratchDir
// and FileSizeLimit act in their constructors and undo it in their destructors, so each must be a
// named object that lives as long as its effect is needed. The read and write helpers throw on
// failure.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tuilage-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own buffer.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Removing entries needs write permission on the folder, so that comes back first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes readByteVector(const std::filesystem::path& path) {
    const std::string bytes = readBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers, so a failed write may show only once flushed.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// SIGXFSZ ends the process by default; when ignored, the write fails with EFBIG instead.
FileSizeLimit::FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
        throw std::runtime_error("cannot read the file size limit");
    rlimit limit = previous_;
    // Only the soft limit changes: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot set the file size limit");
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // Comes after the limit is restored, so no write meets the lowered limit with the old handler
    // back.
    std::signal(SIGXFSZ, previousSignal_);
}

}  // namespace tuilage::test
