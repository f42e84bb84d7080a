#pragma once
// Playing the game program from another program: it runs with
// `--headless --script -`, reads commands from a pipe and writes its dumps to
// another, and this side reads each dump back into nodes. The parser follows
// the dump format of the README, so a change of format fails here first.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace pipetest {

struct DumpNode {
    int depth = 0;
    std::string className;
    int tag = 0;
    int z = 0;
    float x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    int opacity = 0;
    bool hasText = false;
    std::string text;
};

// One dump line into a node; false when it does not follow the format.
inline bool parseDumpLine(const std::string& line, DumpNode& node) {
    static const std::regex format(
        R"re(^((?:  )*)(\S+) tag=(-?\d+) z=(-?\d+) pos=(-?\d+(?:\.\d{1,2})?),(-?\d+(?:\.\d{1,2})?))re"
        R"re( size=(\d+(?:\.\d{1,2})?)x(\d+(?:\.\d{1,2})?) visible=([01]) opacity=(\d{1,3}))re"
        R"re((?: text="((?:[^"\\]|\\["\\ntr])*)")?$)re");
    std::smatch m;
    if (!std::regex_match(line, m, format)) return false;
    node.depth = int(m[1].length() / 2);
    node.className = m[2];
    node.tag = std::stoi(m[3]);
    node.z = std::stoi(m[4]);
    node.x = std::stof(m[5]);
    node.y = std::stof(m[6]);
    node.width = std::stof(m[7]);
    node.height = std::stof(m[8]);
    node.visible = m[9] == "1";
    node.opacity = std::stoi(m[10]);
    node.hasText = m[11].matched;
    node.text.clear();
    const std::string quoted = m[11];
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\') {
            c = quoted[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        node.text += c;
    }
    return node.opacity <= 255;
}

// The game program with pipes on its standard streams. Reads wait at most
// kPatience for the game to answer, so a game that stops answering fails the
// test instead of hanging it.
class GameProcess {
  public:
    static constexpr std::chrono::seconds kPatience{120};

    GameProcess(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env) {
        ::signal(SIGPIPE, SIG_IGN);  // a game that has exited fails send, not the test
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
        errorsFromGame_ = err[0];
    }
    ~GameProcess() {
        closeInput();
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {fromGame_, errorsFromGame_}) {
            if (fd >= 0) ::close(fd);
        }
    }
    GameProcess(GameProcess&& o) noexcept { *this = std::move(o); }
    GameProcess& operator=(GameProcess&& o) noexcept {
        std::swap(pid_, o.pid_);
        std::swap(toGame_, o.toGame_);
        std::swap(fromGame_, o.fromGame_);
        std::swap(errorsFromGame_, o.errorsFromGame_);
        std::swap(reaped_, o.reaped_);
        std::swap(pending_, o.pending_);
        std::swap(errors_, o.errors_);
        return *this;
    }

    bool running() const { return pid_ > 0 && toGame_ >= 0; }

    void send(const std::string& commands) {
        std::size_t done = 0;
        while (toGame_ >= 0 && done < commands.size()) {
            const ssize_t n = ::write(toGame_, commands.data() + done, commands.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    void closeInput() {
        if (toGame_ >= 0) ::close(toGame_);
        toGame_ = -1;
    }

    // The next line of the game's standard output; false at its end or when the
    // game keeps silent too long. What it writes to standard error meanwhile is
    // kept for errors().
    bool readLine(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            const std::size_t eol = pending_.find('\n');
            if (eol != std::string::npos) {
                line = pending_.substr(0, eol);
                pending_.erase(0, eol + 1);
                return true;
            }
            if (fromGame_ < 0) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // A closed descriptor (-1) is left out by poll.
            pollfd fds[2] = {{fromGame_, POLLIN, 0}, {errorsFromGame_, POLLIN, 0}};
            if (::poll(fds, 2, int(left.count())) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (fds[1].revents != 0 && !drain(errorsFromGame_, errors_)) {
                ::close(errorsFromGame_);
                errorsFromGame_ = -1;
            }
            if (fds[0].revents != 0 && !drain(fromGame_, pending_)) {
                ::close(fromGame_);
                fromGame_ = -1;
            }
        }
    }

    // Reads one dump up to its "end" line.
    bool readDump(std::vector<DumpNode>& nodes, std::string& error) {
        nodes.clear();
        std::string line;
        int lastDepth = -1;
        while (readLine(line)) {
            if (line == "end") return true;
            DumpNode node;
            if (!parseDumpLine(line, node)) {
                error = "not a dump line: '" + line + "'";
                return false;
            }
            if (node.depth > lastDepth + 1) {
                error = "indented deeper than its parent: '" + line + "'";
                return false;
            }
            lastDepth = node.depth;
            nodes.push_back(node);
        }
        error = "the dump did not end (game errors: " + errors_ + ")";
        return false;
    }

    // Closes the input, waits for the exit and collects standard error; the
    // exit status, or -1 when the game did not exit by itself.
    int wait() {
        closeInput();
        std::string rest;
        while (readLine(rest)) {
        }
        if (errorsFromGame_ >= 0) {
            while (drain(errorsFromGame_, errors_)) {
            }
            ::close(errorsFromGame_);
            errorsFromGame_ = -1;
        }
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& errors() const { return errors_; }

  private:
    // Appends what the pipe holds; false at its end.
    static bool drain(int fd, std::string& into) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            into.append(buffer, std::size_t(n));
            return true;
        }
    }

    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
    int errorsFromGame_ = -1;
    bool reaped_ = false;
    std::string pending_;
    std::string errors_;
};

}  // namespace pipetest
