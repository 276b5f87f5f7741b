#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

// A widget tree made in steps, a few a turn of the event loop, so that a
// large window made while another waits for the person (the main window
// behind the login window) never holds the GUI thread long. A part's
// constructor hands the rest of its making to Do as steps; the steps a step
// queues run right after it, before the steps queued earlier, so the parts
// are made in the order a build at once makes them. Without a build (null)
// Do runs the step at once: the constructors then build as they always did.
// GUI thread only; the steps go with the build when it is deleted.
class SlicedBuild : public QObject
{
    Q_OBJECT

public:
    // A turn runs steps until this much time has gone (one step at least).
    static constexpr int kTurnMs = 12;
    // The pause between two turns, so that the window system's events and
    // the paints get in between.
    static constexpr int kPauseMs = 2;

    explicit SlicedBuild(QObject *parent = nullptr);

    // Runs the step at once when build is null, else queues it (after the
    // step running, if one is).
    static void Do(SlicedBuild *build, std::function<void()> step);

    // Starts the turns (the first after a pause); finished() after the last.
    void Start();
    // Makes everything left now: the tree is needed whole.
    void Finish();
    // The length of a turn (kTurnMs unless set; 0 makes one step a turn).
    void SetTurnMs(int ms) { m_turnMs = ms; }
    bool IsDone() const { return m_steps.empty() && !m_running; }
    int StepsLeft() const { return int(m_steps.size()); }
    // Turns run so far (tests).
    int TurnsRun() const { return m_turns; }

signals:
    void finished();

private:
    void Add(std::function<void()> step);
    void RunTurn();
    void RunStep();
    void EndIfDone();

    std::deque<std::function<void()>> m_steps;
    // Where the step running queues its own steps.
    std::size_t m_insertAt = 0;
    bool m_running = false;
    bool m_finished = false;
    int m_turns = 0;
    int m_turnMs = kTurnMs;
    QTimer m_timer;
};
