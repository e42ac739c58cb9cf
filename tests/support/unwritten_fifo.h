// SPDX-License-Identifier: GPL-2.0-or-later
// A FIFO that no program writes, for tests of readers that must not wait on
// one: past a deadline a writer comes and goes, so that a reader stuck on it
// ends and the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace tuilage::test {

class UnwrittenFifo {
public:
    explicit UnwrittenFifo(std::string path, std::chrono::seconds deadline = std::chrono::seconds(10))
        : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_);
        watch_ = std::thread([this, deadline] { watch(deadline); });
    }
    UnwrittenFifo(const UnwrittenFifo&) = delete;
    UnwrittenFifo& operator=(const UnwrittenFifo&) = delete;
    ~UnwrittenFifo() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        watch_.join();
    }

    const std::string& path() const { return path_; }
    // Whether a reader still had the FIFO open past the deadline.
    bool waitedOn() const { return waitedOn_; }

private:
    void watch(std::chrono::seconds deadline) {
        std::unique_lock lock(mutex_);
        if (stop_.wait_for(lock, deadline, [this] { return stopped_; })) return;
        // A writer that opens and closes ends a reader's wait in open() or read().
        while (!stop_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopped_; })) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waitedOn_ = true;
                ::close(fd);
            }
        }
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::atomic<bool> waitedOn_{false};
    std::thread watch_;
};

}  // namespace tuilage::test
