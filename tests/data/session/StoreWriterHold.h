#pragma once

#include "store/LocalStoreDataDriver.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Holds the store's writer thread (a job that waits) from its construction
// until Release or its end. A call that waits for the writer would wait for
// ever: the hold lets go by itself after a bound, so such a call comes back,
// late, and StillHeld tells that it did.
class StoreWriterHold
{
public:
    explicit StoreWriterHold(LocalStoreDataDriver *store, std::chrono::seconds bound = std::chrono::seconds(20))
        : m_state(std::make_shared<State>())
    {
        std::shared_ptr<State> state = m_state;
        store->PostJob([state, bound](LocalStoreDataDriver *) {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->holding = true;
            state->changed.notify_all();
            if (!state->changed.wait_for(lock, bound, [&state] { return state->released; }))
                state->gaveUp = true;
            state->holding = false;
        });
        m_held = WaitUntil([state] {
            std::lock_guard<std::mutex> lock(state->mutex);
            return state->holding;
        });
    }
    ~StoreWriterHold() { Release(); }
    StoreWriterHold(const StoreWriterHold &) = delete;
    StoreWriterHold &operator=(const StoreWriterHold &) = delete;

    // Whether the writer was held when the constructor returned.
    bool Held() const { return m_held; }
    // Whether the writer is still held: neither released nor given up.
    bool StillHeld() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->holding && !m_state->released && !m_state->gaveUp;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool released = false;
        bool gaveUp = false;
    };
    std::shared_ptr<State> m_state;
    bool m_held = false;
};
