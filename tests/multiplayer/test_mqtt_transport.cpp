// The online transport against a real Mosquitto broker on 127.0.0.1. Every wait polls with a
// deadline; the longest case (the broker restart) takes about fifteen seconds.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MqttBroker.h"
#include "engine/core/World.h"
#include "engine/io/DeploymentSettings.h"
#include "multiplayer/net/MqttTransport.h"

using multiplayer::MqttOptions;
using multiplayer::MqttTransport;
using multiplayer::NetEvent;
using Kind = NetEvent::Kind;

namespace {

// One device: its transport and everything it reported so far.
struct Device {
    std::unique_ptr<MqttTransport> t;
    std::vector<NetEvent> events;

    // An empty id or text matches anything, and the earliest fitting event is returned. The
    // pointer leads into the events vector, so it may become invalid at the next Pump, which can
    // add events.
    const NetEvent* Find(Kind kind, const std::string& id = {}, const std::string& text = {}) const {
        for (const NetEvent& e : events) {
            if (e.kind == kind && (id.empty() || e.id == id) && (text.empty() || e.text == text)) return &e;
        }
        return nullptr;
    }
    size_t Count(Kind kind) const {
        size_t n = 0;
        for (const NetEvent& e : events) n += e.kind == kind;
        return n;
    }
};

// Gives each test a broker of its own and any number of devices that share one thread. Nothing
// happens on a device unless Pump runs, so tests wait through WaitFor or PumpFor instead of
// sleeping.
class OnlineTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // After a skip the broker is null, and TearDown still runs; it copes with that. The broker
        // is only created here, not started, which UnreachableServerFailsInWords relies on.
        if (!MqttBroker::Available()) GTEST_SKIP() << MqttBroker::BINARY << " is missing (scripts/install-deps installs mosquitto)";
        broker = std::make_unique<MqttBroker>();
    }
    void TearDown() override {
        // The devices go first, while the broker still exists, and the broker goes last.
        devices.clear();
        if (outsider) {
            // The client's thread must have ended before the client is destroyed, because its
            // callback writes into this object.
            mosquitto_loop_stop(outsider, true);
            mosquitto_destroy(outsider);
        }
        broker.reset();
    }

    MqttOptions Options() const {
        // Short times keep the tests quick. Several tests depend on how they relate: a clean leave
        // is expected within 1 second, which is less than the 1.5 seconds of presenceGraceSeconds.
        MqttOptions o;
        o.host = "127.0.0.1";
        o.port = broker->Port();
        o.joinWaitSeconds = 1.5;
        o.connectTimeoutSeconds = 3;
        o.presenceGraceSeconds = 1.5;
        o.reconnectMinSeconds = 0.25;
        o.reconnectMaxSeconds = 1;
        return o;
    }

    Device& Add(MqttOptions options, const std::string& name) {
        // Each device is held by pointer, so the returned reference stays valid when the vector
        // grows with later calls.
        devices.push_back(std::make_unique<Device>());
        devices.back()->t = std::make_unique<MqttTransport>(std::move(options));
        devices.back()->t->SetLocalName(name);
        return *devices.back();
    }

    void Pump() {
        for (auto& d : devices) {
            d->t->Poll();
            // Events are moved out of the transport and kept, so that Find and Count see the whole
            // history of a device.
            for (NetEvent& e : d->t->TakeEvents()) d->events.push_back(std::move(e));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    bool WaitFor(const std::function<bool()>& done, double seconds) {
        // The steady clock is not affected by changes to the system time. The condition is checked
        // after each Pump, so it sees the events that have just arrived.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            if (done()) return true;
        }
        return false;
    }
    void PumpFor(double seconds) {
        // The condition never holds, so this pumps for the full time. It is used before checks
        // that something did not happen.
        WaitFor([] { return false; }, seconds);
    }

    // A host and a guest of one match, both ready and each seeing the other.
    std::pair<Device*, Device*> Match(MqttOptions hostOptions, MqttOptions guestOptions) {
        // A test may have started the broker already, for instance to put a relay in front of it.
        if (!MqttBroker::Listening(broker->Port())) {
            EXPECT_TRUE(broker->Start());
        }
        Device& a = Add(std::move(hostOptions), "Ann");
        a.t->Host();
        EXPECT_TRUE(WaitFor([&] { return a.Find(Kind::Ready); }, 10)) << "the host never became ready";
        // Without a host there is no code to join. Callers test the second pointer before they use
        // it.
        if (!a.Find(Kind::Ready)) return {&a, nullptr};
        Device& b = Add(std::move(guestOptions), "Bea");
        // The text of the host's Ready event is the match code.
        b.t->Join(a.Find(Kind::Ready)->text);
        EXPECT_TRUE(WaitFor([&] { return b.Find(Kind::Joined) && a.Find(Kind::Joined); }, 10));
        return {&a, &b};
    }

    // A plain MQTT client that is no device of the match.
    void Outsider() {
        // The last argument is handed back to the callback as self, since a plain C callback
        // cannot capture this.
        outsider = mosquitto_new(nullptr, true, this);
        mosquitto_message_callback_set(outsider, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* test = static_cast<OnlineTransport*>(self);
            // The callback runs on the library's own thread, started by mosquitto_loop_start, so
            // seen is only touched under the lock.
            std::lock_guard lock(test->seenMutex);
            test->seen.push_back(m->topic);
        });
        ASSERT_EQ(mosquitto_connect(outsider, "127.0.0.1", broker->Port(), 10), MOSQ_ERR_SUCCESS);
        ASSERT_EQ(mosquitto_loop_start(outsider), MOSQ_ERR_SUCCESS);
    }
    void OutsiderPublish(const std::string& topic, const std::string& payload) {
        // Sent with quality of service 1 and not retained. Success here means only that the client
        // accepted the message, not that it has been delivered.
        ASSERT_EQ(mosquitto_publish(outsider, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                    payload.data(), 1, false),
                  MOSQ_ERR_SUCCESS);
    }

    std::unique_ptr<MqttBroker> broker;
    std::vector<std::unique_ptr<Device>> devices;
    mosquitto* outsider = nullptr;
    std::mutex seenMutex;
    std::vector<std::string> seen;
};

std::string Topic(const MqttTransport& t, const std::string& rest) { return "dotjump/v1/match/" + t.Code() + "/" + rest; }

}  // namespace

TEST(OnlineCodes, NormalisedAndChecked) {
    EXPECT_EQ(MqttTransport::NormaliseCode("abc234"), "ABC234");
    EXPECT_EQ(MqttTransport::NormaliseCode(" ABC 234 "), "ABC234");
    for (const char* bad : {"", "ABC23", "ABC2345", "ABC23O", "ABC230", "ABC231", "ABC23I", "ABC23L", "AB+234",
                            "AB#234", "AB/234", "ABC2\n4", "ÄBC234"}) {
        EXPECT_FALSE(MqttTransport::NormaliseCode(bad)) << bad;
    }
    MqttTransport t{MqttOptions{}};
    // A code chosen by the host goes through a check as well, and no connection is needed for it.
    EXPECT_FALSE(t.SetHostCode("A/#"));
    EXPECT_TRUE(t.SetHostCode("xyz789"));
}

TEST(OnlineSettings, ReadFromTheDeploymentSettings) {
    auto settings = std::make_shared<engine::DeploymentSettings>();
    std::string error;
    ASSERT_TRUE(settings->LoadFile(std::string(DOTJUMP_ASSET_DIR) + "/settings.conf", true, error)) << error;
    engine::WorldServices services;
    services.settings = settings;
    engine::World world(services);
    // FromSettings takes no argument; it finds the settings through the world in scope, so the
    // scope must be open before the call.
    engine::World::Scope scope(world);
    MqttOptions o = MqttOptions::FromSettings();
    EXPECT_EQ(o.host, "localhost");
    EXPECT_EQ(o.port, 1883);
    EXPECT_FALSE(o.tls);
    EXPECT_TRUE(o.caFile.empty() && o.username.empty() && o.password.empty());
    EXPECT_TRUE(multiplayer::MakeOnlineTransport());

    for (const char* line : {"mqtt_host=broker.example", "mqtt_port=8883", "mqtt_tls=1", "mqtt_ca_file=/etc/ca.pem",
                             "mqtt_username=ann", "mqtt_password=pw"}) {
        ASSERT_TRUE(settings->Override(line, error)) << error;
    }
    o = MqttOptions::FromSettings();
    EXPECT_EQ(o.host, "broker.example");
    EXPECT_EQ(o.port, 8883);
    EXPECT_TRUE(o.tls);
    EXPECT_EQ(o.caFile, "/etc/ca.pem");
    EXPECT_EQ(o.username, "ann");
    EXPECT_EQ(o.password, "pw");
    // Override accepts these lines; the number is judged only when the options are read. The port
    // was 8883 before, so 1883 shows a fall back to the default and not to the last good value.
    for (const char* bad : {"mqtt_port=0", "mqtt_port=65536", "mqtt_port=88x", "mqtt_port="}) {
        ASSERT_TRUE(settings->Override(bad, error)) << error;
        testing::internal::CaptureStderr();
        EXPECT_EQ(MqttOptions::FromSettings().port, 1883) << bad;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a port"), std::string::npos) << bad;
    }
}

TEST_F(OnlineTransport, CreateJoinAndTalkToAllAndToOne) {
    auto [a, b] = Match(Options(), Options());
    ASSERT_TRUE(b);
    const std::string code = a->Find(Kind::Ready)->text;
    ASSERT_EQ(code.size(), MqttTransport::CODE_LENGTH);
    EXPECT_TRUE(MqttTransport::NormaliseCode(code));
    EXPECT_EQ(b->Find(Kind::Ready)->text, code);
    const std::string ida = a->t->LocalId(), idb = b->t->LocalId();
    EXPECT_TRUE(MqttTransport::IsParticipantId(ida));
    EXPECT_NE(ida, idb);
    EXPECT_EQ(a->Find(Kind::Joined, idb)->name, "Bea");
    EXPECT_EQ(b->Find(Kind::Joined, ida)->name, "Ann");

    // A third device, joined with the code typed in lower case, sees both.
    Device& c = Add(Options(), "Cy");
    std::string lower = code;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    c.t->Join(lower);
    // With three devices each one must see the two others, so the count is 2 everywhere.
    ASSERT_TRUE(WaitFor([&] { return c.Count(Kind::Joined) == 2 && a->Count(Kind::Joined) == 2 && b->Count(Kind::Joined) == 2; }, 10));
    const std::string idc = c.t->LocalId();

    a->t->SendToAll("to everybody");
    b->t->SendTo({ida}, "from b to a");
    a->t->SendTo({idb}, "from a to b");
    c.t->SendToAll("c to everybody");
    // 60 * 1024 is 61440 bytes, under the limit of 65536 that OutsiderGarbageIsDroppedAndCounted
    // exceeds by one. The repeating alphabet would reveal lost or shifted parts.
    std::string big(60 * 1024, ' ');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    b->t->SendTo({idc}, big);
    ASSERT_TRUE(WaitFor([&] {
        return b->Find(Kind::Received, ida, "to everybody") && c.Find(Kind::Received, ida, "to everybody") &&
               a->Find(Kind::Received, idb, "from b to a") && b->Find(Kind::Received, ida, "from a to b") &&
               a->Find(Kind::Received, idc, "c to everybody") && b->Find(Kind::Received, idc, "c to everybody") &&
               c.Find(Kind::Received, idb, big);
    }, 10));
    // Gives a wrongly routed text time to arrive; without this the checks below could pass too
    // early.
    PumpFor(0.3);
    // Nobody hears its own text, and a text to one reaches only that one.
    EXPECT_FALSE(a->Find(Kind::Received, ida));
    EXPECT_FALSE(c.Find(Kind::Received, ida, "from a to b"));
    EXPECT_FALSE(a->Find(Kind::Received, idb, big));
    for (auto& d : devices) EXPECT_EQ(d->t->DroppedMessages(), 0u);
    EXPECT_GE(c.t->BytesIn(), big.size());
    EXPECT_GE(b->t->BytesOut(), big.size());

    // A clean leave is seen at once (well inside the grace period of a vanished participant).
    a->t->Close();
    // Closing a second time must do no harm and must not announce anything twice.
    a->t->Close();
    ASSERT_TRUE(WaitFor([&] { return b->Find(Kind::Left, ida) && c.Find(Kind::Left, ida); }, 1.0));
    EXPECT_FALSE(b->Find(Kind::Left, idc));
    // Its retained presence went with it: without its creator the code finds no match.
    Device& late = Add(Options(), "Dee");
    late.t->Join(code);
    ASSERT_TRUE(WaitFor([&] { return late.Find(Kind::Failed); }, 10));
    EXPECT_EQ(late.Find(Kind::Failed)->text, "No match with that code");
}

TEST_F(OnlineTransport, AFixedCodeIsUsedAndATakenOneRefused) {
    ASSERT_TRUE(broker->Start());
    Device& a = Add(Options(), "Ann");
    // The code is given in lower case here and in capitals by the second host, and both stand for
    // the same match.
    ASSERT_TRUE(a.t->SetHostCode("wax234"));
    a.t->Host();
    ASSERT_TRUE(WaitFor([&] { return a.Find(Kind::Ready); }, 10));
    EXPECT_EQ(a.Find(Kind::Ready)->text, "WAX234");
    Device& b = Add(Options(), "Bob");
    ASSERT_TRUE(b.t->SetHostCode("WAX234"));
    b.t->Host();
    ASSERT_TRUE(WaitFor([&] { return b.Find(Kind::Failed); }, 10));
    EXPECT_EQ(b.Find(Kind::Failed)->text, "That match code is already in use");
    // The refused host must not have shown up as a participant in the running match.
    EXPECT_FALSE(a.Find(Kind::Joined));
}

TEST_F(OnlineTransport, UnknownCodeFailsInWords) {
    ASSERT_TRUE(broker->Start());
    Device& b = Add(Options(), "Bea");
    // The code is well formed, so this fails only after the broker has been asked, unlike the
    // codes in the next test.
    b.t->Join("ZZZ999");
    ASSERT_TRUE(WaitFor([&] { return b.Find(Kind::Failed); }, 10));
    EXPECT_EQ(b.Find(Kind::Failed)->text, "No match with that code");
    EXPECT_FALSE(b.Find(Kind::Ready));
}

TEST_F(OnlineTransport, BadCodeRejectedBeforeAnyTopicIsUsed) {
    ASSERT_TRUE(broker->Start());
    Outsider();
    // The # filter covers every ordinary topic, so any text a device published would be recorded
    // in seen.
    ASSERT_EQ(mosquitto_subscribe(outsider, nullptr, "#", 1), MOSQ_ERR_SUCCESS);
    for (const char* bad : {"#", "+/+/+", "AB/CDE", "ABCDE#", "", "ABCDEFGH"}) {
        Device& d = Add(Options(), "Eve");
        d.t->Join(bad);
        // The events are taken without a Poll in between: the refusal has to come from Join
        // itself.
        auto events = d.t->TakeEvents();
        ASSERT_EQ(events.size(), 1u) << bad;
        EXPECT_EQ(events[0].kind, Kind::Failed);
        EXPECT_NE(events[0].text.find("not a match code"), std::string::npos) << events[0].text;
    }
    PumpFor(0.5);
    std::lock_guard lock(seenMutex);
    EXPECT_TRUE(seen.empty()) << seen.front();
    // The log shows whether a device connected at all, which an observer of topics could not see.
    EXPECT_EQ(broker->Log().find(" as dotjump-"), std::string::npos) << "a device connected:\n" << broker->Log();
}

TEST_F(OnlineTransport, UnreachableServerFailsInWords) {
    // Nothing listens on the port: the broker was never started.
    Device& a = Add(Options(), "Ann");
    a.t->Host();
    ASSERT_TRUE(WaitFor([&] { return a.Find(Kind::Failed); }, 10));
    EXPECT_EQ(a.Find(Kind::Failed)->text, "Cannot reach the game server");
    EXPECT_FALSE(a.Find(Kind::Ready));
}

TEST_F(OnlineTransport, AVanishedParticipantLeavesThroughItsLastWill) {
    ASSERT_TRUE(broker->Start());
    // Only the guest goes through the relay, so cutting it leaves the host's connection alone.
    TcpRelay relay(broker->Port());
    MqttOptions through = Options();
    through.port = relay.Port();
    auto [a, b] = Match(Options(), through);
    ASSERT_TRUE(b);
    const std::string idb = b->t->LocalId();
    const auto cut = std::chrono::steady_clock::now();
    // The connection breaks without an MQTT disconnect, and in that case the broker publishes the
    // client's last will.
    relay.Cut();
    ASSERT_TRUE(WaitFor([&] { return a->Find(Kind::Left, idb); }, 10));
    // Not before the grace period: a short outage is forgiven.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count(), through.presenceGraceSeconds);
    EXPECT_FALSE(a->Find(Kind::Failed));
    // The loss must be reported once and not again.
    EXPECT_EQ(a->Count(Kind::Left), 1u);
}

TEST_F(OnlineTransport, OutsiderGarbageIsDroppedAndCounted) {
    auto [a, b] = Match(Options(), Options());
    ASSERT_TRUE(b);
    Outsider();
    const std::string ida = a->t->LocalId(), idb = b->t->LocalId();
    // Topic needs a transport only for the match code, which host and guest share.
    const MqttTransport& t = *b->t;
    // Each of these reaches b and each is dropped once.
    OutsiderPublish(Topic(t, "all/zzzzzzzzzzzz"), "<m><_t>31</_t></m>");  // nobody with that presence
    OutsiderPublish(Topic(t, "all/NOT-AN-ID"), "x");
    OutsiderPublish(Topic(t, "to/" + idb + "/zzzzzzzzzzzz"), "x");
    OutsiderPublish(Topic(t, "all/" + ida), std::string(64 * 1024 + 1, 'x'));  // over the limit
    OutsiderPublish(Topic(t, "all/" + ida), "");
    // A presence text has the role on its first line and the name on the second. The three bad
    // ones have a malformed id, an unknown role and a name of 300 characters.
    OutsiderPublish(Topic(t, "presence/NOT-AN-ID"), "guest\nMallory");
    OutsiderPublish(Topic(t, "presence/zzzzzzzzzzzy"), "admin\nMallory");
    OutsiderPublish(Topic(t, "presence/zzzzzzzzzzzx"), "guest\n" + std::string(300, 'm'));
    // Eight texts, eight drops. Reaching the number exactly also shows that none was counted twice
    // up to here.
    ASSERT_TRUE(WaitFor([&] { return b->t->DroppedMessages() == 8; }, 10)) << b->t->DroppedMessages();
    // Not for b: the broker never hands it over.
    OutsiderPublish(Topic(t, "to/" + ida + "/zzzzzzzzzzzz"), "x");
    // The garbage used a's id as sender in two of the topics, so this shows that the real a is
    // still heard.
    a->t->SendTo({idb}, "still here");
    b->t->SendToAll("me too");
    ASSERT_TRUE(WaitFor([&] { return b->Find(Kind::Received, ida, "still here") && a->Find(Kind::Received, idb, "me too"); }, 10));
    EXPECT_EQ(b->t->DroppedMessages(), 8u);
    EXPECT_EQ(b->Count(Kind::Received), 1u);
    EXPECT_EQ(b->Count(Kind::Joined), 1u);
    EXPECT_FALSE(b->Find(Kind::Left));
}

TEST_F(OnlineTransport, BrokerRestartEndsNoMatch) {
    MqttOptions o = Options();
    o.presenceGraceSeconds = 6;
    // The guest comes back well after the host, so the host sees it without a presence for a while.
    MqttOptions late = o;
    // With minimum and maximum equal, each new attempt waits 2.5 seconds. The host, with at most 1
    // second, is normally back first, and the grace period of 6 seconds has to bridge the gap.
    late.reconnectMinSeconds = late.reconnectMaxSeconds = 2.5;
    auto [a, b] = Match(o, late);
    ASSERT_TRUE(b);
    const std::string ida = a->t->LocalId(), idb = b->t->LocalId();
    broker->Stop();
    PumpFor(2.5);
    EXPECT_FALSE(a->t->IsConnected());
    ASSERT_TRUE(broker->Start());
    ASSERT_TRUE(WaitFor([&] { return a->t->IsConnected() && b->t->IsConnected(); }, 10));
    // Texts go both ways again (the delivery layer repeats what an outage swallowed; here the test does).
    int round = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Sends in rounds 1, 51, 101 and so on. Each round sleeps at least 5 ms, so repeats are at
        // least a quarter of a second apart.
        if (++round % 50 == 1) {
            a->t->SendTo({idb}, "after a");
            b->t->SendToAll("after b");
        }
        return b->Find(Kind::Received, ida, "after a") && a->Find(Kind::Received, idb, "after b");
    }, 10));
    // Past the grace period nobody has left and nothing failed.
    PumpFor(o.presenceGraceSeconds + 1);
    for (auto& d : devices) {
        EXPECT_FALSE(d->Find(Kind::Left));
        EXPECT_FALSE(d->Find(Kind::Failed));
    }
}

namespace {

// Runs a shell line of the test's own making (fixed commands on files in the broker's folder).
bool Shell(const std::string& line) { return std::system(line.c_str()) == 0; }

}  // namespace

TEST_F(OnlineTransport, TlsVerifiesTheBroker) {
    const std::string d = broker->Dir().string();
    // The -nodes option leaves the keys without a passphrase; the broker could not ask for one.
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
    ASSERT_TRUE(Shell("cd " + d + " && openssl req -x509" + key + " -keyout ca.key -out ca.crt -subj /CN=dotjump-test-ca 2>/dev/null"));
    ASSERT_TRUE(Shell("cd " + d + " && openssl req -x509" + key + " -keyout other.key -out other.crt -subj /CN=other-ca 2>/dev/null"));
    ASSERT_TRUE(Shell("cd " + d + " && openssl req" + key + " -keyout server.key -out server.csr -subj /CN=127.0.0.1 2>/dev/null"));
    ASSERT_TRUE(Shell("cd " + d + " && printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > ext.cnf && "
                      "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile ext.cnf -out server.crt 2>/dev/null"));
    // A second broker whose certificate, from the same CA, names another host.
    ASSERT_TRUE(Shell("cd " + d + " && printf 'subjectAltName=DNS:elsewhere.invalid\\n' > other-ext.cnf && "
                      "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile other-ext.cnf -out misnamed.crt 2>/dev/null"));
    broker->Configure("cafile " + d + "/ca.crt\ncertfile " + d + "/server.crt\nkeyfile " + d + "/server.key\n");
    ASSERT_TRUE(broker->Start()) << broker->Log();
    // Uses the same key and the same CA as the first broker. Only the name in the certificate
    // differs, so a refusal can only come from the host check.
    MqttBroker misnamed;
    misnamed.Configure("cafile " + d + "/ca.crt\ncertfile " + d + "/misnamed.crt\nkeyfile " + d + "/server.key\n");
    ASSERT_TRUE(misnamed.Start()) << misnamed.Log();

    struct Case {
        const char* name;
        std::string caFile;
        bool accepted;
        int port = 0;
    };
    for (const Case& c : {Case{"the broker's CA", d + "/ca.crt", true}, Case{"another CA", d + "/other.crt", false},
                          Case{"the system's store", "", false},
                          Case{"a certificate for another host", d + "/ca.crt", false, misnamed.Port()}}) {
        MqttOptions o = Options();
        o.tls = true;
        o.caFile = c.caFile;
        // Port 0 stands for the fixture's own broker, which Options has already filled in.
        if (c.port) o.port = c.port;
        Device& dev = Add(o, "Ann");
        testing::internal::CaptureStderr();
        dev.t->Host();
        EXPECT_TRUE(WaitFor([&] { return dev.Find(Kind::Ready) || dev.Find(Kind::Failed); }, 10)) << c.name;
        std::string log = testing::internal::GetCapturedStderr();
        if (c.accepted) {
            EXPECT_TRUE(dev.Find(Kind::Ready)) << c.name << "\n" << log;
        } else {
            ASSERT_TRUE(dev.Find(Kind::Failed)) << c.name << "\n" << log;
            EXPECT_EQ(dev.Find(Kind::Failed)->text, "Cannot make a secure connection to the game server") << c.name;
            // A failure to set up TLS on the device would give a failure too. This makes sure that
            // it was the broker's certificate that was refused.
            EXPECT_EQ(log.find("cannot set up TLS"), std::string::npos) << c.name << "\n" << log;
        }
    }
}

TEST_F(OnlineTransport, CredentialsCheckedAndThePasswordNeverShown) {
    const std::string d = broker->Dir().string();
    const std::string password = "Sesame-7f3a9c";
    // The -c option creates the file and -b takes the password from the command line instead of
    // asking for it.
    ASSERT_TRUE(Shell("mosquitto_passwd -c -b " + d + "/passwords player " + password + " >/dev/null 2>&1"));
    broker->Configure("password_file " + d + "/passwords\n");
    ASSERT_TRUE(broker->Start()) << broker->Log();

    struct Case {
        const char* name;
        std::string username, password;
        bool accepted;
    };
    // One capture covers all four sign-ins and their closing, so the search at the end sees
    // everything that was logged.
    testing::internal::CaptureStderr();
    for (const Case& c : {Case{"right", "player", password, true}, Case{"wrong password", "player", password + "x", false},
                          Case{"unknown user", "nobody", password, false}, Case{"none", "", "", false}}) {
        MqttOptions o = Options();
        o.username = c.username;
        o.password = c.password;
        Device& dev = Add(o, "Ann");
        dev.t->Host();
        EXPECT_TRUE(WaitFor([&] { return dev.Find(Kind::Ready) || dev.Find(Kind::Failed); }, 10)) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(dev.Find(Kind::Ready)) << c.name;
        } else {
            // The three refused cases must give the same words, so the message does not tell a
            // wrong password from an unknown user.
            ASSERT_TRUE(dev.Find(Kind::Failed)) << c.name;
            EXPECT_EQ(dev.Find(Kind::Failed)->text, "The game server refused the sign-in") << c.name;
        }
        dev.t->Close();
    }
    std::string log = testing::internal::GetCapturedStderr();
    // Shows that the capture really contains the sign-in lines; otherwise the next check would
    // pass on an empty log.
    EXPECT_NE(log.find("as player"), std::string::npos) << log;
    // Searches for the beginning of the password only, which also finds a shortened copy and the
    // wrong password built from it.
    EXPECT_EQ(log.find("Sesame"), std::string::npos) << log;
    for (auto& dev : devices) {
        for (const NetEvent& e : dev->events) {
            // What a device reports to the game is searched as well, not only the log.
            EXPECT_EQ((e.id + e.name + e.text).find("Sesame"), std::string::npos) << e.text;
        }
    }
}
