#pragma once
// The real program on a pseudo-terminal of its own, as a shell runs a job: a
// session with the terminal as its controlling terminal, the program in the
// foreground process group (so that job control stops it), and a small leader
// that reaps it. The test reads the screen bytes, types keys, sends signals,
// and looks at the terminal's modes through its own descriptor.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace morv::testing {

class PtySession {
  public:
    PtySession(const std::string& binary, const std::vector<std::string>& arguments,
               const std::string& directory,
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               winsize size = {25, 80, 0, 0}) {
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            return;
        }
        ::tcgetattr(slave_, &initial_);
        int pidPipe[2];
        if (::pipe(pidPipe) != 0) {
            return;
        }
        leader_ = ::fork();
        if (leader_ == 0) {
            ::close(master_);
            ::close(pidPipe[0]);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            ::signal(SIGTTOU, SIG_IGN);
            const pid_t program = ::fork();
            if (program == 0) {
                ::setpgid(0, 0);
                ::tcsetpgrp(slave_, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                ::dup2(slave_, 0);
                ::dup2(slave_, 1);
                ::dup2(slave_, 2);
                if (::chdir(directory.c_str()) != 0) {
                    ::_exit(121);
                }
                for (const auto& [name, value] : environment) {
                    ::setenv(name.c_str(), value.c_str(), 1);
                }
                std::vector<char*> argv{const_cast<char*>(binary.c_str())};
                for (const auto& a : arguments) {
                    argv.push_back(const_cast<char*>(a.c_str()));
                }
                argv.push_back(nullptr);
                // A foreground job starts with every signal at its default, even
                // when the tests were started in the background (SIGINT and
                // SIGQUIT ignored there).
                for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
                    ::signal(signalNumber, SIG_DFL);
                }
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                ::alarm(60);  // only a guard against a hang
                ::execv(binary.c_str(), argv.data());
                ::_exit(122);
            }
            ::setpgid(program, program);
            ::tcsetpgrp(slave_, program);
            (void)!::write(pidPipe[1], &program, sizeof program);
            int status = 0;
            while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::close(pidPipe[1]);
        if (::read(pidPipe[0], &program_, sizeof program_) != sizeof program_) {
            program_ = -1;
        }
        ::close(pidPipe[0]);
    }

    ~PtySession() {
        if (program_ > 0) {
            ::kill(program_, SIGKILL);
        }
        if (leader_ > 0 && !finished_) {
            ::waitpid(leader_, nullptr, 0);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }

    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool started() const { return program_ > 0; }
    pid_t program() const { return program_; }

    // Reads the screen until text has appeared in it; false after the timeout.
    bool waitFor(const std::string& text, int timeoutMs = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (screen_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  until - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || !readSome(static_cast<int>(left))) {
                return screen_.find(text) != std::string::npos;
            }
        }
        return true;
    }

    // What the screen received after the last call.
    std::string takeScreen() {
        while (readSome(50)) {
        }
        std::string all = std::move(screen_);
        screen_.clear();
        return all;
    }

    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }

    // The process state letter of /proc (R, S, T for stopped, ...).
    char state() const {
        std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
    }

    bool waitForState(char wanted, int timeoutMs = 5000) const {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (state() == wanted) {
                return true;
            }
            ::usleep(5000);
        }
        return false;
    }

    // The exit code (128 + the signal that ended it), or nothing after the timeout.
    std::optional<int> waitForExit(int timeoutMs = 10000) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            readSome(0);
            int status = 0;
            if (::waitpid(leader_, &status, WNOHANG) == leader_) {
                finished_ = true;
                program_ = -1;
                return WEXITSTATUS(status);
            }
            ::usleep(5000);
        }
        return std::nullopt;
    }

    termios modes() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        return now;
    }

    // Echo, lines and the signal keys as the terminal was before the program.
    bool modesAsFound() const {
        const termios now = modes();
        constexpr tcflag_t Local = ECHO | ICANON | ISIG | IEXTEN;
        constexpr tcflag_t Input = ICRNL | IXON;
        return (now.c_lflag & Local) == (initial_.c_lflag & Local) &&
               (now.c_iflag & Input) == (initial_.c_iflag & Input);
    }

    bool raw() const { return (modes().c_lflag & (ECHO | ICANON)) == 0; }

  private:
    bool readSome(int timeoutMs) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        screen_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    termios initial_{};
    pid_t leader_ = -1;
    pid_t program_ = -1;
    bool finished_ = false;
    std::string screen_;
};

}  // namespace morv::testing
