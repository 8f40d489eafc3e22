/*
 * Gives tests a real MQTT broker as a child process, and a relay that can break a connection to
 * it. MqttBroker chooses its folder and port when constructed, takes extra configuration, and then
 * Start() writes the file, forks and polls the port until the broker answers. Stop() ends and
 * reaps the child, after which Start() may run again on the same port and folder. TcpRelay listens
 * on a port of its own and copies bytes both ways on a background thread, which owns the sockets
 * until Cut() tells it to finish.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/Loopback.h"

// A real Mosquitto broker on 127.0.0.1 for one test: a free port, its own configuration in its own
// temporary folder, no persistence; stopped (and the folder removed) when the test ends.
class MqttBroker {
public:
    static constexpr const char* BINARY = "/usr/sbin/mosquitto";
    // Start() depends on this: without an executable at BINARY the child exits with 127 and
    // Start() returns false.
    static bool Available() { return ::access(BINARY, X_OK) == 0; }

    static int FreePort() { return loopback::FreePort(); }

    // True when something accepts a TCP connection on 127.0.0.1:port.
    static bool Listening(int port) {
        int fd = loopback::Connect(port);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }

    MqttBroker() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dotjump-broker-XXXXXX";
        mDir = ::mkdtemp(pattern);
        // Chosen once, so Port() is known before Start() and stays the same when the broker is
        // stopped and started again.
        mPort = FreePort();
    }
    ~MqttBroker() {
        // The broker has to be gone before its folder is removed, since it writes its log there.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    int Port() const { return mPort; }
    const std::filesystem::path& Dir() const { return mDir; }

    // Extra lines for the listener (TLS files, a password file) before the first Start().
    void Configure(const std::string& lines) { mExtra = lines; }

    // Starts the broker and waits (at most 10 s) until it accepts connections.
    bool Start() {
        // Rewritten on every Start(). The temporary stream closes at the end of this statement, so
        // the file is complete before the fork. A Mosquitto started as root switches to the
        // configured user; "user root" keeps it able to read the folder, which mkdtemp opens to
        // its owner alone. Naming a password_file in the extra lines turns anonymous access off.
        std::ofstream(mDir / "mosquitto.conf") << "user root\n"
                                               << "listener " << mPort << " 127.0.0.1\n"
                                               << "allow_anonymous " << (mExtra.find("password_file") == std::string::npos ? "true" : "false") << "\n"
                                               << "persistence false\n"
                                               << mExtra;
        // Both paths are built before the fork, so the child has no memory to allocate between
        // fork and exec, which matters when the test process has other threads.
        std::string conf = (mDir / "mosquitto.conf").string();
        std::string log = (mDir / "broker.log").string();
        mPid = ::fork();
        // The child sends stdout and stderr to the log and becomes the broker. _exit is reached
        // only when execl fails; it leaves without running the test process's exit handlers or
        // flushing its copied buffers.
        if (mPid == 0) {
            // Appending keeps the output of an earlier run when the broker is restarted.
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(BINARY, "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (Listening(mPort)) return true;
            int status = 0;
            // A broker that gives up early, for instance over a bad configuration line, is reaped
            // here, so the caller gets its answer without sitting out the 10 s. Clearing mPid
            // keeps Stop() from signalling a process id that may since belong to another process.
            if (::waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Timed out with the child still running; mPid is kept so that Stop() can end it.
        return false;
    }

    // SIGTERM, then SIGKILL if it is still there after 5 s.
    void Stop() {
        // Makes a second Stop(), or one without a Start(), do nothing. The check matters because
        // kill() with -1 would signal every process the caller may signal.
        if (mPid <= 0) return;
        ::kill(mPid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        // waitpid gives 0 while the child runs. Any other result ends the loop, and a child that
        // has exited is reaped by that same call.
        while (::waitpid(mPid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(mPid, SIGKILL);
                ::waitpid(mPid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mPid = -1;
    }

    // Everything logged so far, over all runs of this broker; empty when there is no log file yet.
    std::string Log() const {
        std::ifstream in(mDir / "broker.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path mDir;
    // Appended unchanged to the end of the configuration, so each line needs its own line break.
    std::string mExtra;
    int mPort = 0;
    // -1 means there is no child to stop or reap.
    pid_t mPid = -1;
};

// A TCP relay on 127.0.0.1 between one client and the broker, so that a test can cut a connection
// the way a lost network does: no MQTT goodbye, and no way back in afterwards.
class TcpRelay {
public:
    explicit TcpRelay(int target) : mTarget(target) {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, which lets the system choose a free one; getsockname then reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        ::listen(mListen, 4);
        // Started last, when the socket is already listening, so a client can connect as soon as
        // the constructor returns.
        mThread = std::thread([this] { Run(); });
    }
    // Cut() joins the thread; destroying a std::thread that is still joinable would terminate the
    // program.
    ~TcpRelay() { Cut(); }

    int Port() const { return mPort; }

    // Closes the listener and every relayed connection at once.
    void Cut() {
        // Only sets the flag; Run() closes the sockets itself, so no descriptor is closed while
        // that thread still uses it. After the join they are all closed. An idle Run() notices the
        // flag within about 50 ms. The joinable() check allows a second Cut().
        mCut = true;
        if (mThread.joinable()) mThread.join();
    }

private:
    void Run() {
        // Client and broker descriptor of each connection. A finished pair becomes -1, -1 and
        // keeps its place, so indexes stay valid; poll() skips negative descriptors.
        std::vector<std::pair<int, int>> pairs;
        while (!mCut) {
            // Rebuilt for every poll: the listener is at 0 and pair i at 1 + 2i (client) and 2 +
            // 2i (broker), so the client of pair 1 is at 3.
            std::vector<pollfd> fds{{mListen, POLLIN, 0}};
            for (auto [c, b] : pairs) {
                fds.push_back({c, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            // The 50 ms limit is what lets the loop look at mCut when there is no traffic.
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            const size_t polled = pairs.size();  // a connection accepted now is polled next time
            if (fds[0].revents & POLLIN) {
                int client = ::accept(mListen, nullptr, nullptr);
                int broker = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(static_cast<uint16_t>(mTarget));
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                // When the broker cannot be reached the client is closed as well, so it sees a
                // dropped connection instead of one that stays silent.
                if (client >= 0 && ::connect(broker, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    pairs.emplace_back(client, broker);
                } else {
                    if (client >= 0) ::close(client);
                    ::close(broker);
                }
            }
            for (size_t i = 0; i < polled; ++i) {
                // Testing `first` again skips the broker side when handling the client side has
                // just closed the pair.
                for (int side = 0; side < 2 && pairs[i].first >= 0; ++side) {
                    if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    int from = side == 0 ? pairs[i].first : pairs[i].second;
                    int to = side == 0 ? pairs[i].second : pairs[i].first;
                    char buffer[65536];
                    ssize_t n = ::read(from, buffer, sizeof buffer);
                    // End of stream, a read error or an incomplete send on one side closes both,
                    // so the other end learns of it. MSG_NOSIGNAL turns a write to a closed peer
                    // into an error result; the default SIGPIPE would end the test process.
                    if (n <= 0 || ::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) {
                        ::close(pairs[i].first);
                        ::close(pairs[i].second);
                        pairs[i] = {-1, -1};
                    }
                }
            }
        }
        for (auto [c, b] : pairs) {
            if (c < 0) continue;
            ::close(c);
            ::close(b);
        }
        ::close(mListen);
    }

    int mTarget;
    int mListen = -1;
    int mPort = 0;
    // Written by the test's thread and read by the relay thread, hence atomic.
    std::atomic<bool> mCut{false};
    std::thread mThread;
};
