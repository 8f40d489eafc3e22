#pragma once

// Separate headless dotjump processes playing one match, each on a script of its own and each
// playing its own seat by the game's rule (`net autoplay on`). Bounded: every process is killed
// once its time is up, and the scripts' own `until` limits end them sooner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProcessMatch : ::testing::Test {
    using Json = nlohmann::json;
    struct Process {
        std::string name;
        pid_t pid = -1;
        std::filesystem::path out;
        int status = -1;  // exit code, 128 + signal, or -1 while running
    };

    std::filesystem::path dir;
    std::vector<Process> processes;
    // Put before every command line (e.g. "ip netns exec NAME") and added to every one (settings).
    std::vector<std::string> prefix, extraArgs;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("dotjump_match_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        for (auto& p : processes) Kill(p);
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // Starts `dotjump --headless` on a script; stdout and stderr go to a file of its own.
    size_t Start(const std::string& name, const std::string& script) {
        std::filesystem::path file = dir / (name + ".script"), out = dir / (name + ".out");
        std::ofstream(file) << script;
        std::vector<std::string> args = prefix;
        for (std::string a : {std::string(DOTJUMP_BIN_DIR) + "/dotjump", std::string("--headless"), std::string("--dt"),
                              std::string("0.033"), std::string("--seed"), std::to_string(processes.size() + 7)})
            args.push_back(a);
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        args.push_back("--script");
        args.push_back(file.string());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        Process p;
        p.name = name;
        p.out = out;
        EXPECT_EQ(posix_spawnp(&p.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        processes.push_back(p);
        return processes.size() - 1;
    }
    static void Kill(Process& p) {
        if (p.pid <= 0 || p.status >= 0) return;
        ::kill(p.pid, SIGKILL);
        ::waitpid(p.pid, nullptr, 0);
        p.status = 128 + SIGKILL;
    }
    static bool Reap(Process& p) {
        int raw = 0;
        if (p.status >= 0) return true;
        if (::waitpid(p.pid, &raw, WNOHANG) != p.pid) return false;
        p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }
    // Waits for every process, at most `seconds` in all; the late ones are killed.
    void WaitAll(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (auto& p : processes)
            while (!Reap(p)) {
                if (std::chrono::steady_clock::now() > until) {
                    ADD_FAILURE() << p.name << " still running after " << seconds << " s";
                    Kill(p);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
    }
    // Waits (at most `seconds`) until process i has printed `count` dumps; false if it ended first.
    bool WaitForDumps(size_t i, size_t count, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Dumps(i).size() >= count) return true;
            if (Reap(processes[i])) return Dumps(i).size() >= count;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    std::string Output(size_t i) const {
        std::ifstream in(processes[i].out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What every process printed, for a failure's message.
    std::string Outputs() const {
        std::string all;
        for (size_t i = 0; i < processes.size(); ++i) {
            std::string out = Output(i);
            // The last lines are the ones that tell: a dump line is long.
            if (out.size() > 6000) out.erase(0, out.size() - 6000);
            all.append("--- ").append(processes[i].name).append(" (exit ").append(std::to_string(processes[i].status));
            all.append(")\n").append(out).append("\n");
        }
        return all;
    }
    std::vector<Json> Dumps(size_t i) const {
        std::vector<Json> out;
        std::istringstream lines(Output(i));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{') {
                Json j = Json::parse(line, nullptr, false);
                if (!j.is_discarded()) out.push_back(j);
            }
        return out;
    }
    Json LastDump(size_t i) const {
        auto d = Dumps(i);
        return d.empty() ? Json() : d.back();
    }
    // The board as every device must agree on it: each seat's pieces, whether it plays and has finished.
    static Json Board(const Json& dump) {
        Json out = Json::object();
        if (!dump.is_object() || !dump.contains("game")) return out;
        for (auto& [seat, s] : dump["game"]["seats"].items())
            out[seat] = {{"pieces", s["pieces"]}, {"finished", s["finished"]}, {"playing", s["playing"]}};
        return out;
    }

    // The processes `which` all exited 0 and ended the game with the same board; exactly one of
    // them won (when `oneWinner`).
    void ExpectSameEnd(const std::vector<size_t>& which, bool oneWinner = true) {
        for (size_t i : which) {
            ASSERT_EQ(processes[i].status, 0) << processes[i].name << "\n" << Outputs();
        }
        Json first = LastDump(which[0]);
        int winners = 0;
        for (size_t i : which) {
            Json d = LastDump(i);
            ASSERT_TRUE(d.is_object()) << processes[i].name;
            EXPECT_EQ(d["game"]["gameState"], "Ended") << processes[i].name;
            EXPECT_EQ(Board(d), Board(first)) << processes[i].name << " and " << processes[which[0]].name << " differ";
            winners += d["game"]["result"] == "You won!";
        }
        if (oneWinner) {
            EXPECT_EQ(winners, 1) << Outputs();
        }
    }

    // Scripts. A host (`open`: its net command) waits for `joiners`, starts the variant, takes
    // `seat` (0: the match gives it), plays to the end and dumps; a client does the same after
    // joining. Each prints a dump once the game runs, which tests wait for.
    struct Play {
        std::string name;
        std::string open;   // "net host 4711", "net join 127.0.0.1:4711", "net online create K7QX2M", …
        int joiners = 0;    // a host: how many to wait for
        int variant = 0;    // a host: the variant to start
        int seat = 0;
        double endSeconds = 200;
        std::string whilePlaying;  // lines run once the game runs (e.g. an `until` of the toast)
    };
    static std::string Script(const Play& p) {
        std::string s = "net name " + p.name + "\n" + p.open + "\nnet autoplay on\n";
        if (p.variant)
            s += "until transport.peers.length=" + std::to_string(p.joiners) + " 40\nnet start " + std::to_string(p.variant) + "\n";
        s += "until multiplayer.state=Connected 40\n";
        if (p.seat) s += "mp seat " + std::to_string(p.seat) + "\nuntil multiplayer.me.selectedPlayerId=" + std::to_string(p.seat) + " 20\n";
        s += "mp ready\nuntil game.gameState=Running 60\ndump\n" + p.whilePlaying;
        char end[32];
        std::snprintf(end, sizeof end, "%g", p.endSeconds);
        // The wait after the last dump keeps the connections up while the others finish theirs.
        s += std::string("until game.gameState=Ended ") + end + "\nwait 1\ndump\nwait 3\n";
        return s;
    }
};
