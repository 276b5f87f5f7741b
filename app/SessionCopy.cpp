#include "app/SessionCopy.h"

#include <atomic>
#include <mutex>

namespace {

struct PublishedState
{
    std::mutex mutex;
    SessionCopy::Values values = std::make_shared<const SessionValues>();
    // Raised by each change (under the lock): a thread takes the lock only
    // when the session changed since its last look, so posts on different
    // threads are not ordered by this lock (the thread run would miss races
    // between them). A look that misses a change by an instant takes the
    // copy from before it, as a post an instant earlier would have.
    std::atomic<unsigned long long> generation{1};
};

// Never destroyed: a job may be posted while the program's statics go.
PublishedState &State()
{
    static PublishedState *state = new PublishedState;
    return *state;
}

// What this thread last took of the published session, and when. Its end
// is noted in a flag that outlives it: a job posted from a destructor that
// runs after it (the program's end) takes the published copy directly.
struct TakenHere
{
    SessionCopy::Values values;
    unsigned long long generation = 0;
    ~TakenHere();
};
thread_local bool t_takenHereGone = false;
thread_local TakenHere t_takenHere;
TakenHere::~TakenHere()
{
    t_takenHereGone = true;
}

// The copy of the job this thread runs (its Scope's), or null.
thread_local const SessionCopy::Values *t_job = nullptr;

} // namespace

SessionCopy::Values SessionCopy::Take()
{
    return t_job ? *t_job : Published();
}

SessionCopy::Values SessionCopy::Published()
{
    PublishedState &state = State();
    if (t_takenHereGone) {
        const std::lock_guard<std::mutex> lock(state.mutex);
        return state.values;
    }
    TakenHere &here = t_takenHere;
    if (!here.values || state.generation.load(std::memory_order_relaxed) != here.generation) {
        const std::lock_guard<std::mutex> lock(state.mutex);
        here.values = state.values;
        here.generation = state.generation.load(std::memory_order_relaxed);
    }
    return here.values;
}

const SessionValues *SessionCopy::OfRunningJob()
{
    return t_job ? t_job->get() : nullptr;
}

void SessionCopy::Publish(const std::function<void(SessionValues &)> &change)
{
    PublishedState &state = State();
    Values old;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        SessionValues values = *state.values;
        change(values);
        old = std::move(state.values);
        state.values = std::make_shared<const SessionValues>(std::move(values));
        state.generation.fetch_add(1, std::memory_order_relaxed);
    }
    // The publishing thread sees its own change at once.
    if (!t_takenHereGone)
        t_takenHere.values.reset();
}

SessionCopy::Scope::Scope(Values values) : m_values(std::move(values)), m_previous(t_job)
{
    t_job = &m_values;
}

SessionCopy::Scope::~Scope()
{
    t_job = m_previous;
}
