// The connectivity probe and the feedback upload through the real HTTP client, against servers the
// tests start on 127.0.0.1 (plain HTTP and HTTPS with a CA made by openssl for the test). Every
// wait is bounded; no other address is ever contacted.
#ifdef DOTJUMP_HAVE_HTTPLIB
#include <httplib.h>
#endif
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppWorld.h"
#include "engine/ui/Button.h"
#include "engine/io/Http.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "ui/FeedbackUI.h"
#include "ui/Toast.h"

#ifdef DOTJUMP_HAVE_HTTPLIB

namespace {

using services::GameManager;

// One server on an OS-chosen port of 127.0.0.1, serving from its own thread until destroyed.
class LocalServer {
public:
    // Copies of the request parts the tests compare, since httplib's own request object lasts only
    // as long as the handler call.
    struct Seen {
        std::string method, path, contentType, body;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // A caller may hand in its own server, as the TLS test does with an SSLServer; otherwise a
    // plain HTTP one is made. The port is bound by the time the constructor returns.
    explicit LocalServer(Handler handler, std::unique_ptr<httplib::Server> server = nullptr)
        : mServer(server ? std::move(server) : std::make_unique<httplib::Server>()) {
        // The handler is captured by value because the parameter is gone once the constructor
        // returns, while the server thread goes on calling it.
        auto record = [this, handler](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock ends with this block, before the handler runs. A handler that holds its
                // answer back for seconds would otherwise block Requests() for as long.
                std::lock_guard<std::mutex> lock(mMutex);
                mSeen.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body});
            }
            // Recording comes first, so a request whose answer is late or never reaches the client
            // is still in the list.
            handler(req, res);
        };
        mServer->Get(".*", record);
        mServer->Post(".*", record);
        // Binding happens on the calling thread, so Port() and Url() are valid before the
        // listening thread has started.
        mPort = mServer->bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer->listen_after_bind(); });
        // Waits at most 500 times 2 ms, about one second, for the server to report that it is
        // running.
        for (int i = 0; i < 500 && !mServer->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalServer() {
        // The flag must be set before stop and join: a handler still waiting in Never would keep
        // the server thread busy, and the join would wait for it.
        release = true;
        mServer->stop();
        if (mThread.joinable()) mThread.join();
    }
    int Port() const { return mPort; }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(mPort) + path;
    }
    // Returns a copy made under the lock, because server threads may append while the test reads.
    std::vector<Seen> Requests() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }
    // Lets a handler that holds its answer back finish (the destructor does too).
    std::atomic<bool> release{false};

private:
    std::unique_ptr<httplib::Server> mServer;
    std::thread mThread;
    int mPort = 0;
    // Guards mSeen, which the server's threads write and the test thread reads.
    std::mutex mMutex;
    std::vector<Seen> mSeen;
};

LocalServer::Handler Status(int status) {
    return [status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content("body is never read", "text/plain");
    };
}

// Holds the answer until the test ends (at most 20 s, so the server always stops).
LocalServer::Handler Never(LocalServer*& self) {
    // The pointer is captured by reference because the handler has to exist before the server it
    // belongs to. The caller fills it in afterwards, and the variable must outlive the handler.
    return [&self](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 2000 && !(self && self->release); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = 200;
    };
}

// A port on 127.0.0.1 with nothing listening.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one. The socket never
    // listens and is closed again, so a connection to that port is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Asks which port the system chose; it comes back in network byte order, hence the ntohs.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The game's scene with the real HTTP client, its probe and feedback addresses set for the test.
struct NetWorld {
    std::unique_ptr<engine::World> world;
    // The values of the connectivity event in order of arrival, so its size also tells how often
    // the event was raised.
    std::vector<bool> events;
    // Its address is passed to Add along with this; the value is not read here.
    const int op = 0;

    NetWorld(const std::string& probeUrl, const std::string& feedbackUrl, const std::string& caFile = "",
             const char* totalTimeout = "5") {
        app::AppOptions options;
        options.headless = true;
        // Addresses and time limits are given in seconds and text as "key=value" settings. The
        // total limit is a parameter so that tests with a silent server can shorten it to one
        // second.
        options.settingOverrides = {"probe_url=" + probeUrl, "feedback_url=" + feedbackUrl, "ads=off",
                                    std::string("http_total_timeout=") + totalTimeout,
                                    "http_connect_timeout=2"};
        engine::WorldServices s;
        s.http = std::make_shared<engine::CurlHttpClient>("test", caFile);
        // These constant values reappear in the expected upload body, for example "1.2.3" as
        // av=1.2.3 and "Test Model 7" as dm=Test+Model+7.
        s.application = {"dotjump", "1.2.3", "org.dotjump.game"};
        s.system = {"Test Model 7", "Desktop", "Debian GNU/Linux 12 (Linux 6.1.0)"};
        std::string error;
        world = app::CreateAppWorld(options, s, error);
        EXPECT_TRUE(world) << error;
        engine::World::Scope scope(*world);
        // Subscribed before the first Step, so the event of the start-up probe is counted too.
        services::EventHandler::onInternetConnectionStatusChanged().Add(
            this, &op, [this](bool v) { events.push_back(v); });
    }
    // Runs frames, with real time passing for the worker thread, until `done` or 15 s.
    bool RunUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit unaffected by changes to the system time.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            world->Step(1.0f / 60);
            engine::World::Scope scope(*world);
            // The condition is checked after a step, so at least one frame has run before this can
            // return true.
            if (done()) return true;
            // A frame advances the game by about 16.7 ms but the pause is 2 ms, so game time may
            // run ahead of the real time in which HTTP time-outs are measured.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    GameManager* Manager() { return world->GetInstance<GameManager>(); }
    ui::FeedbackUI* Form() { return world->GetInstance<ui::FeedbackUI>(); }
    std::string Toast() {
        ui::Toast* t = world->GetInstance<ui::Toast>();
        // Without a Toast in the world the result is empty, so callers can compare text without a
        // null check.
        return t ? t->CurrentText() : "";
    }
    bool ProbeEnded() {
        // Suits the first probe, for which the result starts out empty. A test that starts a
        // second one waits on the event count instead.
        return RunUntil([this] { return Manager()->LastProbeResult().has_value(); });
    }
};

// Each case gets its own world and its own server, or none for the refused one, and lets the
// start-up probe run. The codes lie on both sides of 400: 304 counts as online, 404 does not.
TEST(Probe, OnlineOnlyForAFinishedAnswerBelow400) {
    struct Case {
        const char* name;
        int status;  // 0: refused connection, -1: a server that never answers
        bool online;
    };
    const Case cases[] = {{"200", 200, true},  {"304", 304, true},    {"404", 404, false},
                          {"500", 500, false}, {"refused", 0, false}, {"never answers", -1, false}};
    for (const Case& c : cases) {
        // Declared before the server, so it is destroyed after it; the handler from Never reads it
        // until the server has stopped.
        LocalServer* self = nullptr;
        std::unique_ptr<LocalServer> server;
        std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
        if (c.status != 0) {
            server = std::make_unique<LocalServer>(c.status > 0 ? Status(c.status) : Never(self));
            // Set before the world exists, hence before the first request can arrive.
            self = server.get();
            url = server->Url("/generate_204");
        }
        // A total limit of one second ends the probe of the silent server long before its handler
        // gives up after 20 s.
        NetWorld net(url, url, "", "1");
        ASSERT_TRUE(net.ProbeEnded()) << c.name;
        engine::World::Scope scope(*net.world);
        EXPECT_EQ(net.Manager()->isInternetConnection(), c.online) << c.name;
        // Comparing the whole vector checks value and count together: {false, false} would fail
        // where {false} is expected.
        EXPECT_EQ(net.events, std::vector<bool>{c.online}) << c.name << ": the connectivity event, once";
        EXPECT_EQ(net.Toast(), "") << c.name << ": the start-up probe shows nothing";
        if (server) {
            auto seen = server->Requests();
            // This holds for the silent server as well, since a request is recorded before its
            // handler runs.
            ASSERT_EQ(seen.size(), 1u) << c.name;
            EXPECT_EQ(seen[0].method, "GET");
        }
    }
}

TEST(Probe, AskedToInformItShowsTheNoConnectionToast) {
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    NetWorld net(url, url);
    ASSERT_TRUE(net.ProbeEnded());
    engine::World::Scope scope(*net.world);
    net.Manager()->TestInternetConnection(true);
    // Read before another frame runs, so the call itself must already have counted the probe as
    // running.
    EXPECT_EQ(net.Manager()->ProbesRunning(), 1);
    // One event came from the start-up probe, so the second marks the end of the one asked for
    // here.
    ASSERT_TRUE(net.RunUntil([&] { return net.events.size() == 2; }));
    EXPECT_EQ(net.Toast(), GameManager::NO_CONNECTION_TEXT);
}

// The world is declared after the server and so destroyed first: its HTTP client is gone before
// the server stops.
struct Feedback : ::testing::Test {
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<NetWorld> net;
    LocalServer* self = nullptr;

    // The handler serves both /probe and /app/feedback, so it has to answer the GET of the
    // start-up probe as well as the POST. That probe is waited for before the form is shown.
    void Open(LocalServer::Handler handler, const char* totalTimeout = "5") {
        server = std::make_unique<LocalServer>(std::move(handler));
        self = server.get();
        net =
            std::make_unique<NetWorld>(server->Url("/probe"), server->Url("/app/feedback"), "", totalTimeout);
        ASSERT_TRUE(net->ProbeEnded());
        engine::World::Scope scope(*net->world);
        net->Form()->Show();
    }
    void Type(const std::string& email, const std::string& message) {
        engine::World::Scope scope(*net->world);
        net->Form()->EmailField()->SetText(email);
        net->Form()->MessageField()->SetText(message);
    }
    void Send() {
        engine::World::Scope scope(*net->world);
        net->Form()->SendFeedback();
        // Checked right after the call and before any frame, so the button must be disabled at
        // once. RunUntil below opens a Scope of its own inside this one.
        EXPECT_FALSE(net->Form()->SendButton()->IsInteractable()) << "greyed out while the upload runs";
        ASSERT_TRUE(net->RunUntil([this] { return net->Manager()->UploadsRunning() == 0; }));
    }
    std::vector<LocalServer::Seen> Posts() {
        std::vector<LocalServer::Seen> out;
        // The server has also recorded the GET of the start-up probe, which must not count as an
        // upload.
        for (auto& s : server->Requests())
            if (s.method == "POST") out.push_back(s);
        return out;
    }
};

TEST_F(Feedback, ASuccessfulUploadPostsTheFormInOrderThenThanksEmptiesAndCloses) {
    Open([](const httplib::Request& req, httplib::Response& res) {
        res.status = req.method == "POST" ? 200 : 204;
    });
    Type("", "Hello there\nThe round board: très bien & more");
    Send();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/app/feedback");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    // The body pins field order and form encoding: a space becomes +, the newline %0A, è its two
    // UTF-8 bytes %C3%A8, and the & in the message %26 so that it does not start a new field. The
    // empty address still sends "e=".
    EXPECT_EQ(posts[0].body,
              "a=dotjump&av=1.2.3&e=&m=Hello+there%0AThe+round+board%3A+tr%C3%A8s+bien+%26+more"
              "&dm=Test+Model+7&dt=Desktop&os=Debian+GNU%2FLinux+12+%28Linux+6.1.0%29");
    engine::World::Scope scope(*net->world);
    EXPECT_EQ(net->Toast(), GameManager::FEEDBACK_SENT_TEXT);
    EXPECT_FALSE(net->Form()->panel->ActiveSelf());
    EXPECT_EQ(net->Form()->EmailField()->Text(), "");
    EXPECT_EQ(net->Form()->MessageField()->Text(), "");
}

TEST_F(Feedback, AServerErrorKeepsTheTextsAndGivesTheSendButtonBack) {
    // The probe's GET gets 200, so the game starts out online and the upload alone fails.
    Open([](const httplib::Request& req, httplib::Response& res) {
        res.status = req.method == "POST" ? 500 : 200;
    });
    Type("ada@example.com", "It crashed");
    Send();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    // The surrounding & signs make the match cover whole fields: the address, with @ as %40,
    // directly followed by the message.
    EXPECT_NE(posts[0].body.find("&e=ada%40example.com&m=It+crashed&"), std::string::npos) << posts[0].body;
    engine::World::Scope scope(*net->world);
    EXPECT_EQ(net->Toast(), GameManager::FEEDBACK_FAILED_TEXT);
    EXPECT_TRUE(net->Form()->panel->ActiveSelf());
    EXPECT_TRUE(net->Form()->SendButton()->IsInteractable());
    EXPECT_EQ(net->Form()->EmailField()->Text(), "ada@example.com");
    EXPECT_EQ(net->Form()->MessageField()->Text(), "It crashed");
}

TEST_F(Feedback, AServerThatNeverAnswersRunsOutOfTimeAndCountsAsAFailure) {
    Open(
        [this](const httplib::Request& req, httplib::Response& res) {
            // Just the POST is held back; a silent GET would make the start-up probe run into the
            // time-out as well. Reading self through this works because Open sets it before it
            // creates the world.
            if (req.method == "POST")
                Never(self)(req, res);
            else
                res.status = 200;
        },
        "1");
    Type("", "Anyone there?");
    auto start = std::chrono::steady_clock::now();
    Send();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Just under the one-second limit, to leave room for timer rounding. The upper bound of 10 s
    // lies below the handler's 20 s and RunUntil's 15 s, so neither of those can have ended the
    // wait.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 10) << "the time-out, not the server, ended the wait";
    engine::World::Scope scope(*net->world);
    EXPECT_EQ(net->Toast(), GameManager::FEEDBACK_FAILED_TEXT);
    EXPECT_TRUE(net->Form()->SendButton()->IsInteractable());
}

// A CA and two server certificates signed by it, made with openssl in a fresh folder.
struct TestPki {
    std::filesystem::path dir;
    bool ok = false;
    TestPki() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("dotjump-pki-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string d = dir.string();
        // True when the command exits with 0. Its output is discarded, so a failure shows up as ok
        // being false and the test being skipped.
        auto run = [](const std::string& cmd) {
            return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
        };
        // With -nodes the keys have no passphrase, so openssl does not stop to ask for one.
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        ok = run("openssl req -x509 " + key + " -keyout " + d + "/ca.key -out " + d +
                 "/ca.pem -days 2 -subj '/CN=dotjump test CA'");
        for (auto [name, san] :
             {std::pair{"good", "IP:127.0.0.1"}, std::pair{"wrongname", "DNS:elsewhere.invalid"}}) {
            std::string n = d + "/" + name;
            // Once a command has failed, ok stays false and the remaining ones are not run.
            ok = ok && run("openssl req " + key + " -keyout " + n + ".key -out " + n +
                           ".csr -subj '/CN=" + name + "'");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the next openssl command reads it. The name goes in at signing through
            // -extfile.
            std::ofstream(n + ".ext") << "subjectAltName=" << san << "\n";
            ok = ok && run("openssl x509 -req -in " + n + ".csr -CA " + d + "/ca.pem -CAkey " + d +
                           "/ca.key -CAcreateserial -days 2 -out " + n + ".pem -extfile " + n + ".ext");
        }
    }
    ~TestPki() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
};

TEST(ProbeTls, AnUnknownCaIsRefusedItsOwnCaIsTrustedAndTheHostNameIsChecked) {
    TestPki pki;
    if (!pki.ok) GTEST_SKIP() << "openssl could not make the test certificates";
    auto serve = [&](const char* name) {
        auto ssl = std::make_unique<httplib::SSLServer>(pki.File(std::string(name) + ".pem").c_str(),
                                                        pki.File(std::string(name) + ".key").c_str());
        EXPECT_TRUE(ssl->is_valid());
        return std::make_unique<LocalServer>(Status(200), std::move(ssl));
    };
    struct Case {
        const char* name;
        const char* cert;
        bool trustCa;
        bool online;
    };
    // The first two cases differ in the client's CA file, the first and third in the certificate,
    // so each offline result has a single cause.
    for (const Case& c :
         {Case{"with the test CA", "good", true, true}, Case{"system store only", "good", false, false},
          Case{"another host name", "wrongname", true, false}}) {
        auto server = serve(c.cert);
        NetWorld net(server->Url("/", "https"), server->Url("/app/feedback", "https"),
                     c.trustCa ? pki.File("ca.pem") : "");
        // A refused handshake must still end the probe with a result, which the check below then
        // expects to be offline.
        ASSERT_TRUE(net.ProbeEnded()) << c.name;
        engine::World::Scope scope(*net.world);
        EXPECT_EQ(net.Manager()->isInternetConnection(), c.online) << c.name;
    }
}

}  // namespace

#endif
