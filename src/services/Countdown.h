/*
 * Counts a time down to zero by the deltaTime given to Update. Start and Reset both refill the
 * time left and differ in whether the count then runs; Pause and Stop leave it untouched, so
 * Resume continues from there.
 */
#pragma once

#include <string>

namespace services {

// A timer its owner advances once per frame: stopped, running or finished.
class Countdown {
public:
    Countdown(bool active, float time) : mActive(active), mInitTime(time) {}

    float InitTime() const { return mInitTime; }
    void SetInitTime(float t) { mInitTime = t; }
    bool Active() const { return mActive; }
    bool Finished() const { return mFinished; }
    float TimeLeft() const { return mTimeLeft; }
    float Elapsed() const { return mInitTime - mTimeLeft; }

    void Start() {
        mActive = true;
        mFinished = false;
        mTimeLeft = mInitTime;
    }
    void Update(float deltaTime) {
        if (!mActive) return;
        // Clamped at zero: with 0.25 left, a deltaTime of 0.5 gives 0, not -0.25, and the same
        // call marks the timer finished and inactive.
        mTimeLeft = mTimeLeft - deltaTime > 0 ? mTimeLeft - deltaTime : 0;
        if (mTimeLeft <= 0) {
            mFinished = true;
            mActive = false;
        }
    }
    void Pause() { mActive = false; }
    void Resume() { mActive = true; }
    void Stop() { mActive = false; }
    void Reset() {
        mActive = false;
        mFinished = false;
        mTimeLeft = mInitTime;
    }
    std::string ToString() const;

private:
    bool mActive;
    float mInitTime;
    float mTimeLeft = 0;
    bool mFinished = false;
};

}  // namespace services
