// Running tuilage-asm and other programs as child processes, with their output
// captured, and the scratch folders and files the command-line tests work in.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tuilage::test {

inline const std::string asmPath = std::string(TUILAGE_BIN_DIR) + "/tuilage-asm";
inline const std::string dataDir = TUILAGE_TEST_DATA;

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = "/tmp/tuilage-cli-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted: shows a temporary file left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
};

inline std::ostream& operator<<(std::ostream& os, const RunResult& r) {
    return os << "exit " << r.exitCode << " signal " << r.signal << "\n--- stdout (" << r.out.size()
              << " bytes) ---\n"
              << r.out.substr(0, 2000) << "\n--- stderr ---\n"
              << r.err;
}

// Runs argv[0] (a path, or a name looked up in PATH) with stdin read from
// stdinPath; stdout goes to stdoutPath when given, else it is captured. A
// program still running after a minute is killed by its alarm, so that a hang
// shows as a failure instead of stopping the suite.
inline RunResult runProgram(const std::vector<std::string>& argv, const std::string& stdinPath = "/dev/null",
                            const std::string& stdoutPath = "") {
    ScratchDir capture;
    const std::string outFile = stdoutPath.empty() ? capture / "stdout" : stdoutPath;
    const std::string errFile = capture / "stderr";
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = ::open(stdinPath.c_str(), O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(60);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    RunResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (stdoutPath.empty()) result.out = readBytes(outFile);
    result.err = readBytes(errFile);
    return result;
}

// tuilage-asm with the given arguments.
inline RunResult runAsm(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null",
                        const std::string& stdoutPath = "") {
    std::vector<std::string> argv{asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, stdinPath, stdoutPath);
}

// The number of lines of text when every line ends in eol ("\n" or "\r\n")
// and no other CR or LF occurs; -1 otherwise.
inline long linesEndingIn(const std::string& text, const std::string& eol) {
    long lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (eol != "\r\n" || i + 1 >= text.size() || text[i + 1] != '\n')) return -1;
        if (text[i] == '\n') {
            if (eol == "\r\n" && (i == 0 || text[i - 1] != '\r')) return -1;
            ++lines;
        }
    }
    return !text.empty() && text.back() != '\n' ? -1 : lines;
}

}  // namespace tuilage::test
