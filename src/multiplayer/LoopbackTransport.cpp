/*
 * Connects worlds of one process without a real network. A LoopbackTransport turns each hand-over
 * into one Post per linked recipient; Post applies the faults and queues zero, one or two copies;
 * Tick takes the due copies out of the queue and hands them to the receiving world's
 * MultiplayerCommunication. All faults are drawn from the one seeded generator, so the same seed
 * and the same order of calls give the same run. A world must be joined, and linked to the sender,
 * before anything reaches it.
 */
#include "multiplayer/LoopbackTransport.h"

#include <algorithm>

#include "engine/core/World.h"
#include "multiplayer/MultiplayerCommunication.h"

namespace multiplayer {

namespace {
// Holds the network by reference, so the network must outlive the transports that Join hands out.
class LoopbackTransport : public Transport {
public:
    LoopbackTransport(LoopbackNetwork& net, std::string id) : mNet(net), mId(std::move(id)) {}
    void SendToAll(const std::string& text) override {
        for (const std::string& to : mNet.LinksOf(mId)) mNet.Post(mId, to, text);
    }
    void SendTo(const std::vector<std::string>& ids, const std::string& text) override {
        for (const std::string& to : ids)
            if (mNet.Linked(mId, to)) mNet.Post(mId, to, text);
    }

private:
    LoopbackNetwork& mNet;
    std::string mId;
};
}  // namespace

std::shared_ptr<Transport> LoopbackNetwork::Join(engine::World& world, const std::string& id) {
    mWorlds[id] = &world;
    // Indexing creates an empty link list for a new id and leaves existing links alone when an id
    // joins again.
    mLinks[id];
    return std::make_shared<LoopbackTransport>(*this, id);
}

void LoopbackNetwork::Link(const std::string& a, const std::string& b) {
    if (!Linked(a, b)) mLinks[a].push_back(b);
    if (!Linked(b, a)) mLinks[b].push_back(a);
}

void LoopbackNetwork::Unlink(const std::string& a, const std::string& b) {
    auto drop = [&](const std::string& x, const std::string& y) {
        auto& v = mLinks[x];
        v.erase(std::remove(v.begin(), v.end(), y), v.end());
    };
    drop(a, b);
    drop(b, a);
    // Deliveries under way in either direction go too, so linking the pair again later does not
    // bring old messages. They are not counted as dropped.
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(),
                                [&](const Delivery& d) { return (d.from == a && d.to == b) || (d.from == b && d.to == a); }),
                 mQueue.end());
}

bool LoopbackNetwork::Linked(const std::string& a, const std::string& b) const {
    auto it = mLinks.find(a);
    return it != mLinks.end() && std::find(it->second.begin(), it->second.end(), b) != it->second.end();
}

std::vector<std::string> LoopbackNetwork::LinksOf(const std::string& id) const {
    auto it = mLinks.find(id);
    return it == mLinks.end() ? std::vector<std::string>{} : it->second;
}

void LoopbackNetwork::Post(const std::string& from, const std::string& to, const std::string& text) {
    ++mStats.posted;
    std::uniform_real_distribution<double> chance(0, 1);
    if (chance(mRng) < mFaults.drop) {
        ++mStats.dropped;
        return;
    }
    int copies = chance(mRng) < mFaults.duplicate ? 2 : 1;
    if (copies == 2) ++mStats.duplicated;
    for (int i = 0; i < copies; ++i) {
        // With maxDelay 2 at tick 5, a copy falls due at tick 5, 6 or 7. Each copy draws its own
        // delay.
        uint64_t delay = mFaults.maxDelay > 0 ? std::uniform_int_distribution<uint64_t>(0, static_cast<uint64_t>(mFaults.maxDelay))(mRng) : 0;
        mQueue.push_back({mTick + delay, mRng(), from, to, text});
    }
}

void LoopbackNetwork::Tick() {
    std::vector<Delivery> due;
    auto split = std::stable_partition(mQueue.begin(), mQueue.end(), [&](const Delivery& d) { return d.due > mTick; });
    // The due deliveries leave the queue before any is handed over, because a receiver may Post in
    // reply. Such a reply waits for the next Tick, even with no delay.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(mQueue.end()));
    mQueue.erase(split, mQueue.end());
    // Without delays the order of posting stands; with them deliveries of one tick mix.
    if (mFaults.maxDelay > 0)
        std::sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) { return a.order < b.order; });
    for (Delivery& d : due) {
        auto it = mWorlds.find(d.to);
        // Checked per delivery, since handling an earlier one may have broken the link.
        if (it == mWorlds.end() || !Linked(d.from, d.to)) continue;
        engine::World::Scope scope(*it->second);
        if (MultiplayerCommunication* c = MultiplayerCommunication::Instance()) {
            ++mStats.delivered;
            c->OnMessageReceived(d.from, d.text);
        }
    }
    ++mTick;
}

}  // namespace multiplayer
