#pragma once

#include <cstdint>

namespace engine {

// The world's time: advanced once per frame by whoever drives the world.
class Clock {
public:
    float DeltaTime() const { return mDeltaTime; }
    float UnscaledDeltaTime() const { return mUnscaledDeltaTime; }
    double Time() const { return mTime; }
    double RealtimeSinceStartup() const { return mRealTime; }
    uint64_t FrameCount() const { return mFrameCount; }
    float TimeScale() const { return mTimeScale; }
    void SetTimeScale(float s) { mTimeScale = s < 0 ? 0 : s; }

    // Starts a new frame: game time advances by the scaled step, real time by the real one.
    void Advance(float gameStep, float realStep) {
        mUnscaledDeltaTime = gameStep;
        mDeltaTime = gameStep * mTimeScale;
        mTime += mDeltaTime;
        mRealTime += realStep;
        ++mFrameCount;
    }

private:
    float mDeltaTime = 0;
    float mUnscaledDeltaTime = 0;
    double mTime = 0;
    double mRealTime = 0;
    uint64_t mFrameCount = 0;
    float mTimeScale = 1;
};

}  // namespace engine
