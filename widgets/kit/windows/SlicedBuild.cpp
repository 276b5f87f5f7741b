#include "widgets/kit/windows/SlicedBuild.h"

SlicedBuild::SlicedBuild(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SlicedBuild::RunTurn);
}

void SlicedBuild::Do(SlicedBuild *build, std::function<void()> step)
{
    if (build)
        build->Add(std::move(step));
    else
        step();
}

void SlicedBuild::Add(std::function<void()> step)
{
    if (!m_running) {
        m_steps.push_back(std::move(step));
        return;
    }
    m_steps.insert(m_steps.begin() + std::ptrdiff_t(m_insertAt), std::move(step));
    ++m_insertAt;
}

void SlicedBuild::Start()
{
    if (!m_timer.isActive() && !IsDone())
        m_timer.start(kPauseMs);
}

void SlicedBuild::Finish()
{
    m_timer.stop();
    // A step running (Finish called from inside it) ends before the rest.
    if (m_running)
        return;
    while (!m_steps.empty())
        RunStep();
    EndIfDone();
}

void SlicedBuild::RunTurn()
{
    QElapsedTimer clock;
    clock.start();
    ++m_turns;
    do {
        RunStep();
    } while (!m_steps.empty() && clock.elapsed() < m_turnMs);
    if (!m_steps.empty()) {
        m_timer.start(kPauseMs);
        return;
    }
    EndIfDone();
}

void SlicedBuild::RunStep()
{
    if (m_steps.empty())
        return;
    std::function<void()> step = std::move(m_steps.front());
    m_steps.pop_front();
    m_running = true;
    m_insertAt = 0;
    step();
    m_running = false;
}

void SlicedBuild::EndIfDone()
{
    if (m_finished || !IsDone())
        return;
    m_finished = true;
    emit finished();
}

#include "moc_SlicedBuild.cpp"
