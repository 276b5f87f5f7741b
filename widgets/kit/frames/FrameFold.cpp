#include "widgets/kit/frames/FrameFold.h"

#include "app/helpers/ThisSystemCommon.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

struct FrameFold::State {
    std::atomic<int> value{0};
    std::atomic<bool> running{false};
    std::atomic<bool> unfolded{false};
    std::mutex lock;  // the owner's hooks below, which the owner's destruction clears
    std::function<void()> onStep;
    Sleep sleep;
    bool attached = true;
};

namespace {

bool Finished(int value, bool unfolded)
{
    return unfolded ? value >= FrameFold::Maximum : value <= 0;
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

FrameFold::FrameFold() : m_state(std::make_shared<State>())
{
    m_state->sleep = SleepMs;
}

FrameFold::~FrameFold()
{
    Detach();
}

void FrameFold::SetStepHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->onStep = std::move(handler);
}

void FrameFold::SetSleep(Sleep sleep)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->sleep = sleep ? std::move(sleep) : Sleep(SleepMs);
}

void FrameFold::Detach()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->attached = false;
    m_state->onStep = nullptr;
}

void FrameFold::Toggle()
{
    bool was = m_state->unfolded.load();
    while (!m_state->unfolded.compare_exchange_weak(was, !was)) {
    }
    bool idle = false;
    if (m_state->running.compare_exchange_strong(idle, true)) {
        std::thread([state = m_state] {
            if (!ThisSystemCommon::RunCaught("FrameFold::Run", [&] { Run(state); }))
                state->running.store(false);  // the next toggle starts a new worker
        }).detach();
    }
}

void FrameFold::SetUnfolded(bool unfolded)
{
    m_state->unfolded.store(unfolded);
}

bool FrameFold::IsUnfolded() const
{
    return m_state->unfolded.load();
}

int FrameFold::Value() const
{
    return m_state->value.load();
}

bool FrameFold::IsRunning() const
{
    return m_state->running.load();
}

int FrameFold::NextValue(int value, bool unfolding)
{
    if (unfolding)
        return std::min(Maximum, value + (Maximum - value) / 20 + 4);
    return std::max(0, value - (value / 20 + 4));
}

void FrameFold::Run(std::shared_ptr<State> state)
{
    for (;;) {
        for (;;) {
            const bool unfolding = state->unfolded.load();
            const int value = state->value.load();
            if (Finished(value, unfolding))
                break;
            state->value.store(NextValue(value, unfolding));
            Sleep sleep;
            {
                std::lock_guard<std::mutex> guard(state->lock);
                if (!state->attached)
                    break;
                if (state->onStep)
                    state->onStep();
                sleep = state->sleep;
            }
            sleep(StepMs);
        }
        state->running.store(false);
        {
            std::lock_guard<std::mutex> guard(state->lock);
            if (!state->attached)
                return;
        }
        // A toggle between the last look at the direction and the flag's
        // release started no worker: take the work over unless one did.
        if (Finished(state->value.load(), state->unfolded.load()))
            return;
        bool idle = false;
        if (!state->running.compare_exchange_strong(idle, true))
            return;
    }
}
