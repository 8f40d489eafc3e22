#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "multiplayer/Transport.h"

namespace engine {
class World;
}

namespace multiplayer {

// Joins several worlds of one process into a match: each world gets an endpoint under a participant
// id, links say who can reach whom (a star for client-server, everyone for peer-to-peer), and every
// hand-over becomes a delivery that a seeded random source may drop, double, delay and so reorder.
// Deliveries reach the receiving world's OnMessageReceived when the test calls Tick() between frames.
class LoopbackNetwork {
public:
    struct Faults {
        double drop = 0;       // chance that a delivery is lost
        double duplicate = 0;  // chance that a delivery arrives twice
        int maxDelay = 0;      // ticks a delivery may be held back, drawn evenly from 0 to this
    };
    struct Stats {
        uint64_t posted = 0, dropped = 0, duplicated = 0, delivered = 0;
    };

    explicit LoopbackNetwork(uint64_t seed) : mRng(seed) {}
    LoopbackNetwork(uint64_t seed, Faults faults) : mRng(seed), mFaults(faults) {}

    // The transport of `world` under `id`; install it on that world's Multiplayer.
    std::shared_ptr<Transport> Join(engine::World& world, const std::string& id);
    void Link(const std::string& a, const std::string& b);
    void Unlink(const std::string& a, const std::string& b);
    void SetFaults(Faults f) { mFaults = f; }

    // Delivers everything due by now, then advances the clock of deliveries by one tick.
    void Tick();
    size_t InFlight() const { return mQueue.size(); }
    const Stats& GetStats() const { return mStats; }

    void Post(const std::string& from, const std::string& to, const std::string& text);
    bool Linked(const std::string& a, const std::string& b) const;
    std::vector<std::string> LinksOf(const std::string& id) const;

private:
    struct Delivery {
        uint64_t due;
        uint64_t order;  // random, so that deliveries due in the same tick come in any order
        std::string from, to, text;
    };
    std::map<std::string, engine::World*> mWorlds;
    std::map<std::string, std::vector<std::string>> mLinks;
    std::vector<Delivery> mQueue;
    std::mt19937_64 mRng;
    Faults mFaults;
    Stats mStats;
    uint64_t mTick = 0;
};

}  // namespace multiplayer
