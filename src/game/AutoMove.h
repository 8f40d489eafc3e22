#pragma once

#include "engine/core/Component.h"

namespace game {

// With the "Automatic move" setting on, a person seat that has exactly one legal action plays it
// by itself after a short pause (GameSettings::AUTO_MOVE_DELAY), a lone further capture included.
// It sits beside the turn engine and watches its state, so the turn engine itself is unchanged.
class AutoMove : public engine::Component {
public:
    // The single legal action of the seat to move now, if it has exactly one.
    static bool OnlyAction(int& pieceId, int& target);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What identifies the decision being waited on: a new ply, seat or further capture is another.
    struct Key {
        int ply = -1, seat = 0;
        bool mustCapture = false;
        bool operator==(const Key&) const = default;
    };
    Key mWatched;
    float mWaited = 0;
    bool mPending = false;
    unsigned long long mStartListener = 0;
};

}  // namespace game
