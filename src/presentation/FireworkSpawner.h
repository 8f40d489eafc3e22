#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "presentation/Prefab.h"

namespace engine {
class GameObject;
}

namespace presentation {

// The fireworks of a won game: particle bursts in random colour pairs pop up at random places
// around `position`, one every `speed` seconds, each for a second. The burst objects are kept in a
// pool for reuse and destroyed when the show ends.
class FireworkSpawner : public engine::Component {
public:
    // Start and end colours of a burst's particles, by the number drawn for it.
    static const std::array<std::pair<engine::Color, engine::Color>, 8> COLOR_PAIRS;
    static constexpr float BURST_SECONDS = 1;

    Prefab firework;
    engine::Vector3 position;
    engine::Vector3 dispersion{7, 7, 0};
    float speed = 0.2f;

    // An endless show, until StopFirework.
    void StartFirework();
    // A show that ends `duration` seconds of real time from now.
    void StartFirework(float duration);
    // Ends the show at the routine's next pass.
    void StopFirework() { mRun = false; }
    bool isRunning() const { return mRun; }
    double TimeEnd() const { return mTimeEnd; }

    // The first burst object of the pool that is not active in the scene; a new inactive one from
    // the template when every one is busy. Null only if the template cannot be built.
    engine::GameObject* GetPooledObject();
    const std::vector<engine::GameObject*>& Pool() const { return mPool; }

    void OnApplicationQuit() override;

private:
    engine::Routine Spawn();
    void DestroyPool();

    bool mRun = false;
    double mTimeEnd = 0;
    std::vector<engine::GameObject*> mPool;
};

}  // namespace presentation
