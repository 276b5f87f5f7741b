#pragma once

#include <functional>
#include <memory>

// The fold value of a sliding panel (0 folded .. 200 unfolded) and the
// detached worker that animates it, one step every 20 ms. The value and both
// flags are shared between the worker and the GUI thread, so they are atomic;
// starting a worker claims the running flag first, so at most one runs. A
// toggle that lands while the worker is deciding to stop is not lost: the
// worker looks at the direction again after giving up the flag.
class FrameFold
{
public:
    static constexpr int Maximum = 200;
    static constexpr int StepMs = 20;
    using Sleep = std::function<void(int ms)>;

    FrameFold();
    // Detaches the owner: a running worker emits nothing more and stops at
    // its next step.
    ~FrameFold();
    FrameFold(const FrameFold &) = delete;
    FrameFold &operator=(const FrameFold &) = delete;

    // Called on the worker after each step (the owner's signal).
    void SetStepHandler(std::function<void()> handler);
    // The pause between steps; tests pass their own.
    void SetSleep(Sleep sleep);
    void Detach();

    // Reverses the direction; starts a worker when none runs.
    void Toggle();
    void SetUnfolded(bool unfolded);
    bool IsUnfolded() const;
    int Value() const;
    bool IsRunning() const;

    // The next value in a direction (integer steps that slow down towards the end).
    static int NextValue(int value, bool unfolding);

private:
    struct State;
    static void Run(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};
