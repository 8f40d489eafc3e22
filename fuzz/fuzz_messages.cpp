// Feeds arbitrary texts, and valid messages of every type with one value replaced by the input,
// through the delivery layer of devices in each role and match state, then runs their frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"

namespace {

using MP = multiplayer::Multiplayer;

struct Device {
    std::unique_ptr<engine::World> world;
    int kind = 0;
};

// The devices: a Wifi server and client in set-up, a Wifi server and an Online peer in a running
// game, and a Wifi client that has not yet been greeted.
constexpr int KINDS = 5;

std::unique_ptr<engine::World> Make(int kind) {
    app::AppOptions options;
    options.headless = true;
    options.seeded = true;
    options.seed = static_cast<uint64_t>(kind);
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    if (!world) return nullptr;
    world->Step(0.1f);
    engine::World::Scope scope(*world);
    MP* m = MP::Instance();
    game::GameController* gc = game::GameController::Instance();
    gc->gameType = game::GameType::Multiplayer;
    bool server = kind == 0 || kind == 2;
    m->technology = kind == 3 ? MP::Technology::Online : MP::Technology::Wifi;
    m->communicationRole = server ? MP::CommunicationRole::Server : MP::CommunicationRole::Client;
    m->StartMatchSetup();
    m->CreateMyParticipant("me", "Me");
    m->OnParticipantConnected(server ? "a" : "srv", "A");
    m->OnParticipantConnected("b", "B");
    m->MyIdChecked = kind != 4;
    if (kind == 2 || kind == 3) {
        m->OnChangeGameVariant(kind == 2 ? 1 : 11);
        m->StartMatch();
        m->SetMyParticipantSelectedId(1);
        for (const auto& p : m->Participants()) {
            p->selectedPlayerId = p->id == "b" ? 3 : 2;
            p->readyToPlay = true;
            gc->SetPlayerPlaying(p->selectedPlayerId, true);
        }
        gc->SetPlayerPlaying(1, true);
        m->SetMyParticipantReadyToPlay();
    }
    return world;
}

std::vector<Device>& Devices() {
    static std::vector<Device> devices;
    if (devices.empty())
        for (int k = 0; k < KINDS; ++k) devices.push_back({Make(k), k});
    return devices;
}

const multiplayer::PairList TEMPLATES[] = {
    {{"_t", "0"}, {"_i", "1"}, {"_mt", "me"}},
    {{"_i", "0"}, {"_t", "1"}, {"pi", "a"}, {"pn", "A"}, {"plmi", "0"}, {"ypi", "me"}},
    {{"_i", "1"}, {"_t", "2"}},
    {{"_i", "0"}, {"_t", "3"}},
    {{"_i", "0"}, {"_t", "4"}},
    {{"_i", "1"}, {"_t", "5"}, {"pi", "c"}, {"pn", "C"}, {"plmi", "0"}},
    {{"_i", "1"}, {"_t", "6"}, {"pi", "a"}},
    {{"_i", "1"}, {"_t", "7"}, {"pi", "b"}},
    {{"_i", "1"}, {"_t", "8"}, {"pi", "a"}, {"pspi", "2"}, {"pci", "22"}},
    {{"_i", "1"}, {"_t", "9"}, {"pi", "me"}, {"pspi", "1"}},
    {{"_i", "1"}, {"_t", "10"}, {"pi", "a"}, {"pn", "Ann"}},
    {{"_i", "1"}, {"_t", "11"}, {"pi", "a"}, {"pspi", "2"}, {"pci", "17"}},
    {{"_i", "1"}, {"_t", "12"}, {"pi", "me"}, {"_mt", "me"}},
    {{"_i", "0"}, {"_t", "13"}, {"pi", "a"}, {"pn", "A"}, {"plmi", "0"}, {"pi", "c"}, {"pn", "C"}, {"plmi", "x"}, {"_mt", "me"}},
    {{"_i", "1"}, {"_t", "14"}},
    {{"_i", "1"}, {"_t", "15"}},
    {{"_i", "1"}, {"_t", "16"}, {"pi", "a"}},
    {{"_i", "1"}, {"_t", "17"}, {"chm", "hi"}},
    {{"_i", "0"}, {"_t", "18"}, {"pi", "a"}, {"a", "org.dotjump.game"}, {"av", "1.5"}},
    {{"_i", "1"}, {"_t", "31"}, {"mpli", "2"}, {"mpi", "12"}, {"mp", "16"}},
    {{"_i", "1"}, {"_t", "32"}, {"mpli", "2"}, {"mpi", "1"}, {"mp", "-1"}},
    {{"_i", "0"}, {"_t", "33"}, {"gv", "12"}, {"_mt", "me"}},
    {{"_i", "0"}, {"_t", "34"}, {"grpta", "2"}, {"grmpc", "False"}, {"grppcf", "True"}, {"_mt", "me"}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    auto& devices = Devices();
    Device& d = devices[data[0] % devices.size()];
    if (!d.world) return 0;
    const char* senders[] = {"a", "b", "srv", "me", "nobody"};
    std::string sender = senders[data[1] % 5];
    std::string input(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::string text;
    if (data[2] & 0x80) {
        // A valid message of some type with one value (or key position) replaced by the input.
        multiplayer::PairList pairs = TEMPLATES[(data[2] & 0x7f) % (sizeof TEMPLATES / sizeof TEMPLATES[0])];
        size_t at = static_cast<size_t>(data[1] >> 3) % pairs.size();
        pairs[at][1] = input;
        text = multiplayer::BuildMessageText(pairs);
    } else {
        text = input;
    }
    {
        engine::World::Scope scope(*d.world);
        if (auto* c = multiplayer::MultiplayerCommunication::Instance()) c->OnMessageReceived(sender, text);
    }
    for (int i = 0; i < 3; ++i) d.world->Step(0.1f);
    // A device the input made leave its match is set up again, so that every state stays reached.
    engine::World::Scope scope(*d.world);
    MP* m = MP::Instance();
    if (!m || m->state == MP::State::StandBy || m->state == MP::State::LeavingMatch) {
        d.world.reset();
        d.world = Make(d.kind);
    }
    return 0;
}
