// HTTP: the libcurl client against a small server of the test's own on 127.0.0.1, and the fake.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Http.h"

using namespace engine;
using Result = WebRequest::Result;

namespace {

// One HTTP/1.1 server on an OS-chosen port. It serves one connection at a time: reads the request,
// records it, answers what the handler says and closes.
class TestServer {
public:
    // One request as the server parsed it; the target is the raw path and query from the request
    // line.
    struct Seen {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string headers;     // extra header lines, each ending in \r\n
        bool sendLength = true;  // without Content-Length the body ends when the connection closes
        bool hang = false;       // never answer; hold the connection until the client or the test ends
    };
    using Handler = std::function<Reply(const Seen&)>;

    // Port 0 lets the system choose a free port, which getsockname then reads back for Url(). A
    // failure is reported with ADD_FAILURE, because the fatal assertions cannot be used in a
    // constructor; the thread is then not started.
    explicit TestServer(Handler handler) : mHandler(std::move(handler)) {
        mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(mListen, 16) != 0) {
            ADD_FAILURE() << "test server could not listen";
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the port is known, so the test can send
        // requests as soon as the constructor returns.
        mThread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag makes the loops end, the join waits for them, and only then is
    // the listening socket closed, which the thread would otherwise still be polling. An unstarted
    // thread is not joinable and is skipped.
    ~TestServer() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        if (mListen >= 0) ::close(mListen);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    int Port() const { return mPort; }
    // Returns a copy made under the lock, so a test can look through it while the server thread
    // adds more.
    std::vector<Seen> Requests() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }
    // Waits, within a bound that only guards against hanging, until n requests have arrived.
    bool WaitForRequests(size_t n) const {
        // 2000 rounds of 5 ms give about 10 seconds.
        for (int i = 0; i < 2000; ++i) {
            if (Requests().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    // Waits for fd to become readable, giving up when the test stops the server.
    bool WaitReadable(int fd) {
        while (!mStop) {
            pollfd p{fd, POLLIN, 0};
            // The 20 ms timeout is what lets the loop notice mStop on a silent socket; a timeout
            // or an interrupted call just goes round again.
            int r = ::poll(&p, 1, 20);
            // poll also returns above 0 for a hang-up or an error; the recv or accept that follows
            // finds out which it is.
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
        return false;
    }

    // Runs on the server thread. A connection is handled to its end before the next is accepted,
    // so a reply that hangs keeps later requests waiting.
    void Serve() {
        while (!mStop) {
            if (!WaitReadable(mListen)) continue;
            int fd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            Handle(fd);
            ::close(fd);
        }
    }

    // Reads one request, asks the handler and sends its reply; Serve closes the socket. A
    // connection that ends or fails before the request is complete is dropped without being
    // recorded.
    void Handle(int fd) {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buf[65536];
        // recv may deliver the request in pieces of any size. The whole buffer is searched after
        // each piece, so a blank line split between two reads is still found.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!WaitReadable(fd)) return;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, static_cast<size_t>(n));
        }
        Seen seen;
        std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // In "GET /path/file?q=1 HTTP/1.1" the blanks are at 3 and 18, so the target starts at 4
        // and is 18 - 3 - 1 = 14 characters long.
        size_t sp1 = requestLine.find(' ');
        size_t sp2 = requestLine.find(' ', sp1 + 1);
        seen.method = requestLine.substr(0, sp1);
        seen.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        // Without a line end the request has no header lines, and starting at the end of head
        // skips the loop.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            // head was cut before the blank line, so the last header has no \r\n of its own and
            // runs to the end.
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                // Header names ignore case, so lower case lets the tests look them up in one
                // spelling. The cast keeps bytes above 0x7F from reaching tolower as negative
                // values, which is undefined.
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Blanks after the colon are not part of the value; a value of nothing but blanks
                // becomes empty.
                size_t v = line.find_first_not_of(' ', colon + 1);
                seen.headers[name] = v == std::string::npos ? "" : line.substr(v);
            }
            pos = end + 2;
        }
        // No Content-Length is taken as no body, which suits a GET.
        size_t length = seen.headers.count("content-length") ? std::stoul(seen.headers["content-length"]) : 0;
        // The reads for the headers may already have brought some or all of the body; 4 is the
        // length of "\r\n\r\n".
        seen.body = data.substr(headerEnd + 4);
        while (seen.body.size() < length) {
            if (!WaitReadable(fd)) return;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            seen.body.append(buf, static_cast<size_t>(n));
        }
        // The handler runs on the server thread, so whatever it captures must outlive the server
        // or at least its requests. It is called outside the lock.
        Reply reply = mHandler(seen);
        {
            // Recorded before anything is sent, so a client that has its answer also finds its
            // request in Requests(). A request that hangs is counted too, which WaitForRequests
            // relies on.
            std::lock_guard<std::mutex> lock(mMutex);
            mSeen.push_back(seen);
        }
        if (reply.hang) {
            // Until the client gives up (readable with 0 bytes) or the test ends.
            while (WaitReadable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
            }
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n" + reply.headers;
        if (reply.sendLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n" + reply.body;
        // send may take only part of a large reply, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL turns a closed connection into an error return; the SIGPIPE it replaces
        // would end the test program.
        size_t sent = 0;
        while (sent < out.size() && !mStop) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client hung up, as it does on a refused body
            sent += static_cast<size_t>(n);
        }
    }

    Handler mHandler;
    int mListen = -1;
    int mPort = 0;
    // Set by the destructor on the test's thread and read by the server thread, hence atomic.
    std::atomic<bool> mStop{false};
    // Assigned in the constructor's body, by which time the mutex and the list declared below
    // already exist.
    std::thread mThread;
    // Guards mSeen; mutable so that the const Requests() can lock it.
    mutable std::mutex mMutex;
    std::vector<Seen> mSeen;
};

TestServer::Reply Answer(int status, std::string body) {
    TestServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Polls the way a frame loop does until the request is done; the bound only keeps a broken client from
// hanging the test.
bool PollUntilDone(IHttpClient& client, const WebRequest& request) {
    // 4000 rounds of 5 ms give about 20 seconds. The second IsDone() check saves a sleep when Poll
    // has just delivered the answer.
    for (int i = 0; i < 4000 && !request.IsDone(); ++i) {
        client.Poll();
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return request.IsDone();
}

// Watches the transfers without calling Poll, so a test can tell a finished transfer from a
// delivered answer.
bool WaitUntilIdle(const CurlHttpClient& client) {
    for (int i = 0; i < 4000 && client.InFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return client.InFlight() == 0;
}

// A port with nothing listening on it.
int ClosedPort() {
    // Binding to port 0 reserves a free port for a moment. The socket never listens and is closed
    // before the number is returned.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Undoes form encoding: '+' becomes a blank and "%2B" becomes the byte 0x2B, a plus sign. A '%'
// without two characters after it is copied as it stands; the two after it must be hex digits, or
// stoi may throw.
std::string FormDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the '%' and both digits.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at '&' and '=' before decoding, so an encoded "%26" or "%3D" inside a name or value does
// not act as a separator.
FormFields ParseForm(const std::string& body) {
    FormFields fields;
    size_t pos = 0;
    // The end position itself still counts, so a trailing '&' gives one more empty field, and so
    // does an empty body.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string::npos) amp = body.size();
        std::string pair = body.substr(pos, amp - pos);
        size_t eq = pair.find('=');
        // Without an '=' eq is npos, and substr(0, npos) takes the whole pair as the name.
        fields.emplace_back(FormDecode(pair.substr(0, eq)),
                            eq == std::string::npos ? "" : FormDecode(pair.substr(eq + 1)));
        pos = amp + 1;
    }
    return fields;
}

struct CurlTest : ::testing::Test {
    void SetUp() override {
        // The test server is local; a proxy from the environment must not stand in between.
        for (const char* v :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
    }
};

TEST_F(CurlTest, GetDeliversTheBodyAndIdentifiesItself) {
    TestServer server([](const TestServer::Seen&) { return Answer(200, "hello\nworld"); });
    CurlHttpClient client("1.2.3");
    auto r = client.Get(server.Url("/path/file?q=1"));
    EXPECT_EQ(r->Url(), server.Url("/path/file?q=1"));
    // Completion is only shown by Poll(), which has not been called yet, so this holds however
    // fast the server answers.
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(r->GetResult(), Result::InProgress);
    ASSERT_TRUE(PollUntilDone(client, *r));
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->Text(), "hello\nworld");
    EXPECT_EQ(r->Error(), "");

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/path/file?q=1");
    EXPECT_EQ(seen[0].headers["user-agent"], "dotjump/1.2.3");
}

TEST_F(CurlTest, PostFormSendsEncodedFields) {
    const FormFields fields = {
        {"name", "Zoë Ann"}, {"a&b", "c=d"}, {"sum", "1+1"}, {"emoji", "😀"}, {"empty", ""}};
    TestServer server([](const TestServer::Seen&) { return Answer(201, "stored"); });
    CurlHttpClient client;
    auto r = client.PostForm(server.Url("/submit"), fields);
    ASSERT_TRUE(PollUntilDone(client, *r));
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->ResponseCode(), 201);
    EXPECT_EQ(r->Text(), "stored");

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/submit");
    EXPECT_EQ(seen[0].headers["content-type"], "application/x-www-form-urlencoded");
    // Encoding works on UTF-8 bytes: "ë" is C3 AB and becomes "%C3%AB". A blank becomes '+', so a
    // real plus sign has to become "%2B". The fields keep their order.
    EXPECT_EQ(seen[0].body, "name=Zo%C3%AB+Ann&a%26b=c%3Dd&sum=1%2B1&emoji=%F0%9F%98%80&empty=");
    EXPECT_EQ(ParseForm(seen[0].body), fields);
    // libcurl can announce a POST body with "Expect: 100-continue" and wait for an interim answer,
    // which this server never sends.
    EXPECT_EQ(seen[0].headers.count("expect"), 0u);
}

TEST_F(CurlTest, StatusDecidesBetweenSuccessAndProtocolError) {
    struct Case {
        int status;
        Result result;
    };
    // The 2xx codes count as success, the others here as protocol errors. A 304 is not followed as
    // a redirect.
    const Case cases[] = {{200, Result::Success},       {204, Result::Success},
                          {299, Result::Success},       {304, Result::ProtocolError},
                          {400, Result::ProtocolError}, {404, Result::ProtocolError},
                          {500, Result::ProtocolError}, {503, Result::ProtocolError}};
    for (const Case& c : cases) {
        // The handler refers to c, and the server is destroyed at the end of each round, before c
        // moves on to the next case.
        TestServer server([&](const TestServer::Seen&) {
            // HTTP allows no body with 204 and 304, so these get an empty one and their text is
            // not compared.
            return Answer(c.status,
                          c.status == 204 || c.status == 304 ? "" : "body " + std::to_string(c.status));
        });
        CurlHttpClient client;
        auto r = client.Get(server.Url("/x"));
        ASSERT_TRUE(PollUntilDone(client, *r)) << c.status;
        EXPECT_EQ(r->GetResult(), c.result) << c.status;
        EXPECT_EQ(r->ResponseCode(), c.status);
        if (c.status != 204 && c.status != 304) {
            EXPECT_EQ(r->Text(), "body " + std::to_string(c.status));
        }
        if (c.result == Result::ProtocolError) {
            EXPECT_NE(r->Error().find(std::to_string(c.status)), std::string::npos);
        }
    }
}

TEST_F(CurlTest, FollowsRedirectsUpToTheLimit) {
    // Each target plays one part: a redirect that arrives, one that leads back to itself, and one
    // that leaves HTTP.
    TestServer server([](const TestServer::Seen& s) {
        TestServer::Reply r;
        if (s.target == "/start") {
            r.status = 302;
            r.headers = "Location: /end\r\n";
            r.body = "moved";
        } else if (s.target == "/end") {
            r.body = "arrived";
        } else if (s.target == "/loop") {
            r.status = 301;
            r.headers = "Location: /loop\r\n";
        } else if (s.target == "/elsewhere") {
            r.status = 302;
            r.headers = "Location: file:///etc/passwd\r\n";
        }
        return r;
    });
    CurlHttpClient client;
    auto ok = client.Get(server.Url("/start"));
    ASSERT_TRUE(PollUntilDone(client, *ok));
    EXPECT_EQ(ok->GetResult(), Result::Success);
    EXPECT_EQ(ok->Text(), "arrived");

    auto loop = client.Get(server.Url("/loop"));
    ASSERT_TRUE(PollUntilDone(client, *loop));
    EXPECT_EQ(loop->GetResult(), Result::ProtocolError);
    EXPECT_EQ(loop->Error(), "too many redirects");
    auto seen = server.Requests();
    // The first request is not a redirect, so following MAX_REDIRECTS of them makes one request
    // more than that.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.target == "/loop"; }),
              1 + CurlHttpClient::MAX_REDIRECTS);

    auto away = client.Get(server.Url("/elsewhere"));
    ASSERT_TRUE(PollUntilDone(client, *away));
    // The scheme rule holds for redirect targets as well as for the first URL. Since the redirect
    // is never completed, the result is a connection error, not a protocol error.
    EXPECT_EQ(away->GetResult(), Result::ConnectionError);
    EXPECT_EQ(away->Text(), "");
}

TEST_F(CurlTest, RefusesBodiesOverTheLimit) {
    struct Case {
        const char* name;
        size_t size;
        bool sendLength;
        Result result;
    };
    const size_t MAX = CurlHttpClient::MAX_BODY_BYTES;
    // The limit itself is allowed. One byte more is sent in two ways: announced by Content-Length,
    // where the size is known in advance, and without it, where only counting the bytes that
    // arrive can show it.
    const Case cases[] = {
        {"exactly the limit", MAX, true, Result::Success},
        {"announced over the limit", MAX + 1, true, Result::ProtocolError},
        {"streamed over the limit", MAX + 1, false, Result::ProtocolError},
    };
    for (const Case& c : cases) {
        TestServer server([&](const TestServer::Seen&) {
            TestServer::Reply r = Answer(200, std::string(c.size, 'x'));
            r.sendLength = c.sendLength;
            return r;
        });
        CurlHttpClient client;
        auto r = client.Get(server.Url("/big"));
        ASSERT_TRUE(PollUntilDone(client, *r)) << c.name;
        EXPECT_EQ(r->GetResult(), c.result) << c.name;
        if (c.result == Result::Success) {
            EXPECT_EQ(r->Text().size(), c.size) << c.name;
        } else {
            EXPECT_EQ(r->Error(), "response too large") << c.name;
            // Nothing of a refused body is handed out, not even the part that had arrived.
            EXPECT_EQ(r->Text(), "") << c.name;
        }
    }
}

TEST_F(CurlTest, RefusedConnectionIsAConnectionError) {
    CurlHttpClient client;
    auto r = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    ASSERT_TRUE(PollUntilDone(client, *r));
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    // No HTTP answer came, so there is no status and the code stays 0.
    EXPECT_EQ(r->ResponseCode(), 0);
    EXPECT_NE(r->Error(), "");
}

TEST_F(CurlTest, ServerThatNeverAnswersTimesOutAsAConnectionError) {
    TestServer server([](const TestServer::Seen&) {
        TestServer::Reply r;
        r.hang = true;
        return r;
    });
    CurlHttpClient client;
    // The second argument is the timeout in seconds. The server would hold the connection for as
    // long as it stays open, so this limit is what ends the request.
    auto r = client.Get(server.Url("/slow"), 0.3);
    ASSERT_TRUE(PollUntilDone(client, *r));
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    EXPECT_EQ(r->ResponseCode(), 0);
    EXPECT_NE(r->Error(), "");
}

TEST_F(CurlTest, OnlyHttpAndHttpsUrlsAreFetched) {
    TestServer server([](const TestServer::Seen&) { return Answer(200, "should not be asked"); });
    // The port belongs to a running server, so a URL that slipped past the scheme check could
    // reach it and would appear in Requests().
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
    const std::string urls[] = {"ftp://" + hostPort + "/x",
                                "file:///etc/passwd",
                                "gopher://" + hostPort + "/",
                                hostPort + "/no-scheme",
                                "",
                                "http:/" + hostPort,
                                "javascript:alert(1)"};
    CurlHttpClient client;
    for (const std::string& url : urls) {
        auto r = client.Get(url);
        EXPECT_FALSE(r->IsDone()) << "even a refusal arrives in Poll(): " << url;
        // One Poll is enough: a refused URL needs no transfer to wait for.
        client.Poll();
        ASSERT_TRUE(r->IsDone()) << url;
        EXPECT_EQ(r->GetResult(), Result::ConnectionError) << url;
        EXPECT_EQ(r->Error(), "only http and https URLs are allowed") << url;
        auto post = client.PostForm(url, {{"a", "b"}});
        client.Poll();
        EXPECT_EQ(post->GetResult(), Result::ConnectionError) << url;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CurlTest, CompletionBecomesVisibleOnlyInPoll) {
    TestServer server([](const TestServer::Seen& s) { return Answer(200, s.target); });
    CurlHttpClient client;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 4; ++i) requests.push_back(client.Get(server.Url("/r" + std::to_string(i))));
    // Waiting without Poll is the point here: the count of requests in flight reaches 0 while the
    // results are still undelivered.
    ASSERT_TRUE(WaitUntilIdle(client));
    // Every transfer has finished on the worker, yet nothing has changed for the main thread.
    for (const auto& r : requests) {
        EXPECT_FALSE(r->IsDone());
        EXPECT_EQ(r->GetResult(), Result::InProgress);
        EXPECT_EQ(r->Text(), "");
    }
    // A single call delivers all finished requests, and each keeps the answer to its own target.
    client.Poll();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->GetResult(), Result::Success);
        EXPECT_EQ(requests[i]->Text(), "/r" + std::to_string(i));
    }
}

TEST_F(CurlTest, DestroyingTheClientCancelsRequestsInFlight) {
    TestServer server([](const TestServer::Seen& s) {
        TestServer::Reply r = Answer(200, "quick");
        r.hang = s.target == "/hang";
        return r;
    });
    // Declared outside the block, so the shared pointers keep both requests readable after the
    // client is gone.
    std::shared_ptr<WebRequest> hanging, finished;
    {
        CurlHttpClient client;
        finished = client.Get(server.Url("/quick"));
        // The quick request must be through before the hanging one is sent, because the server
        // handles one connection at a time. WaitUntilIdle does not poll, so its answer stays
        // undelivered.
        ASSERT_TRUE(server.WaitForRequests(1));
        ASSERT_TRUE(WaitUntilIdle(client));
        // The 60 seconds are far longer than the test should take, so the end of the client is
        // what finishes this request.
        hanging = client.Get(server.Url("/hang"), 60);
        // Makes sure that the request has reached the server, so the client is destroyed in the
        // middle of a transfer and not before one.
        ASSERT_TRUE(server.WaitForRequests(2));
        EXPECT_FALSE(hanging->IsDone());
    }
    ASSERT_TRUE(hanging->IsDone());
    EXPECT_EQ(hanging->GetResult(), Result::ConnectionError);
    EXPECT_EQ(hanging->Error(), "cancelled");
    // Finished before the end but never polled: it keeps its real answer.
    ASSERT_TRUE(finished->IsDone());
    EXPECT_EQ(finished->GetResult(), Result::Success);
    EXPECT_EQ(finished->Text(), "quick");
}

TEST_F(CurlTest, DestroyingRightAfterQueueingDoesNotHang) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    {
        CurlHttpClient client;
        // Depending on how far the client gets, a request is refused by the port or cancelled by
        // the destructor. Both are connection errors, so the check below does not depend on
        // timing.
        for (int i = 0; i < 8; ++i)
            requests.push_back(client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 30));
    }
    for (const auto& r : requests) {
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    }
}

TEST(UrlEncodeForm, EncodesEveryNameAndValue) {
    struct Case {
        FormFields fields;
        const char* expected;
    };
    // Letters, digits and "-._*" stay as they are, while '~' is encoded, unlike in ordinary URL
    // encoding. The NUL row gives its length, because a plain literal would end at the zero byte.
    const Case cases[] = {
        {{}, ""},
        {{{"a", "b"}}, "a=b"},
        {{{"k", ""}, {"", "v"}}, "k=&=v"},
        {{{"safe", "AZaz09-._*"}}, "safe=AZaz09-._*"},
        {{{"space and plus", "a b+c"}}, "space+and+plus=a+b%2Bc"},
        {{{"sep", "&=?#%/"}}, "sep=%26%3D%3F%23%25%2F"},
        {{{"tilde", "~"}, {"nl", "\r\n"}}, "tilde=%7E&nl=%0D%0A"},
        {{{"ü", "日本"}}, "%C3%BC=%E6%97%A5%E6%9C%AC"},
        {{{"nul", std::string("a\0b", 3)}}, "nul=a%00b"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncodeForm(c.fields), c.expected);
}

// The scheme is compared without regard to case and something must follow the "//". A leading
// blank or a longer scheme such as "httpx" is refused, so a match on the first four letters would
// not do.
TEST(IsHttpUrl, AcceptsOnlyAbsoluteHttpAndHttps) {
    EXPECT_TRUE(IsHttpUrl("http://example.org/"));
    EXPECT_TRUE(IsHttpUrl("https://example.org/a?b=c"));
    EXPECT_TRUE(IsHttpUrl("HTTPS://EXAMPLE.ORG"));
    for (const char* url : {"", "http://", "https://", "ftp://example.org", "file:///etc/passwd",
                            "example.org", "//example.org", " http://example.org", "httpx://example.org"})
        EXPECT_FALSE(IsHttpUrl(url)) << url;
}

// ---------------------------------------------------------------------------------------------------------

TEST(FakeHttpClient, RecordsRequestsAndAnswersOnlyInPoll) {
    FakeHttpClient http;
    http.Respond("https://api.example.org/score", 200, "{\"ok\":true}");
    auto get = http.Get("https://api.example.org/score", 5);
    auto post = http.PostForm("https://api.example.org/submit", {{"name", "Ana"}, {"score", "12"}});

    // Calls are recorded when they are made, in order, before any answer exists.
    ASSERT_EQ(http.Calls().size(), 2u);
    EXPECT_EQ(http.Calls()[0].method, "GET");
    EXPECT_EQ(http.Calls()[0].url, "https://api.example.org/score");
    EXPECT_EQ(http.Calls()[0].timeoutSeconds, 5);
    EXPECT_EQ(http.Calls()[1].method, "POST");
    EXPECT_EQ(http.Calls()[1].fields, (FormFields{{"name", "Ana"}, {"score", "12"}}));
    EXPECT_EQ(post->Method(), "POST");
    EXPECT_FALSE(get->IsDone());
    EXPECT_FALSE(post->IsDone());
    EXPECT_EQ(http.PendingCount(), 2u);

    // The rule covers only the first URL; the POST finds no rule and gets the default, which is a
    // failure until SetDefault changes it.
    http.Poll();
    ASSERT_TRUE(get->IsDone());
    EXPECT_EQ(get->GetResult(), Result::Success);
    EXPECT_EQ(get->Text(), "{\"ok\":true}");
    ASSERT_TRUE(post->IsDone());
    EXPECT_EQ(post->GetResult(), Result::ConnectionError) << "unscripted requests fail by default";
    EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(FakeHttpClient, TheLatestMatchingRuleWinsElseTheDefault) {
    FakeHttpClient http;
    http.SetDefault(404, "nothing here");
    http.Respond([](const FakeHttpClient::Call& c) { return c.method == "POST"; }, 200, "posted");
    http.Fail([](const FakeHttpClient::Call& c) { return c.method == "POST" && c.fields.empty(); },
              "offline");
    http.Respond("https://x.org/c", 500, "boom");
    // An empty POST matches both POST rules, and the later one, "offline", wins. With fields only
    // the first rule matches, which gives "posted". The next request matches no rule and gets the
    // 404.
    auto empty = http.PostForm("https://x.org/a", {});
    auto withFields = http.PostForm("https://x.org/a", {{"k", "v"}});
    auto unmatched = http.Get("https://x.org/b?c");
    auto failing = http.Get("https://x.org/c");
    http.Poll();

    EXPECT_EQ(empty->GetResult(), Result::ConnectionError);
    EXPECT_EQ(empty->Error(), "offline");
    EXPECT_EQ(withFields->GetResult(), Result::Success);
    EXPECT_EQ(withFields->Text(), "posted");
    EXPECT_EQ(unmatched->GetResult(), Result::ProtocolError);
    EXPECT_EQ(unmatched->ResponseCode(), 404);
    EXPECT_EQ(unmatched->Text(), "nothing here");
    EXPECT_EQ(failing->GetResult(), Result::ProtocolError);
    EXPECT_EQ(failing->ResponseCode(), 500);
    EXPECT_EQ(failing->Text(), "boom");
}

TEST(FakeHttpClient, AnswersAreChosenWhenPollDeliversThem) {
    FakeHttpClient http;
    auto r = http.Get("https://x.org/late");
    // The catch-all rule below matches this one too, so its failure shows that the scheme check
    // comes before the rules.
    auto file = http.Get("file:///etc/passwd");
    // Scripted after the requests were made, before Poll: it still decides their answer, except that a
    // URL the real client would refuse is refused here too.
    http.Respond([](const FakeHttpClient::Call&) { return true; }, 200, "late answer");
    http.Poll();
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->Text(), "late answer");
    EXPECT_EQ(file->GetResult(), Result::ConnectionError);
    EXPECT_EQ(file->Error(), "only http and https URLs are allowed");
}

TEST(FakeHttpClient, HeldRequestsStayInProgressUntilReleased) {
    FakeHttpClient http;
    http.SetDefault(200, "ok");
    http.SetHold(true);
    auto r = http.Get("https://x.org/");
    // While the hold is on, Poll leaves the request pending, however often it is called.
    for (int frame = 0; frame < 3; ++frame) http.Poll();
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(http.PendingCount(), 1u);
    http.SetHold(false);
    EXPECT_FALSE(r->IsDone()) << "release alone delivers nothing; the next Poll does";
    http.Poll();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Text(), "ok");
}

}  // namespace
