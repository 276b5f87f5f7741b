#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>

// What a job knows of the signed-in session: the user's id, account and
// tokens (with the passwords, which log lines mask), copied when the job is
// posted, on the thread that posts it.
//
// The sign-in drivers own the session and change it on their threads (a log-
// out on the GUI thread, a sign-in on the login window's worker); each change
// is published here. The places that hand work to another thread (a list's
// load, the job pool, the serial queues) take the copy as they post and run
// the job inside a Scope with it; the session drivers' getters then answer
// with that copy on the job's thread. So a log-out or a new sign-in while a
// job waits or runs changes nothing the job reads, and no job reads a text
// while it is being changed: a job uses the user it was posted for.
struct SessionValues
{
    // The account service's session (Login2_DataDriver).
    int userId = 0;
    QString account;
    QString token;
    QString password;
    // The REST host's session (Login_DataDriver).
    QString restToken;
    QString restPassword;
};

class SessionCopy
{
public:
    using Values = std::shared_ptr<const SessionValues>;

    // The copy a job posted now takes: on a job's thread the running job's
    // own (what it posts runs for the same user), elsewhere the session as
    // last published. Never null.
    static Values Take();
    // The session as last published; any thread. Never null.
    static Values Published();
    // The sign-in drivers, on the thread that changed their fields: change
    // edits a copy of what was published, which then replaces it.
    static void Publish(const std::function<void(SessionValues &)> &change);
    // The copy of the job running on the calling thread; null outside a job.
    static const SessionValues *OfRunningJob();

    // While it lives, the calling thread runs a job with the copy (scopes
    // nest: the one before comes back at its end).
    class Scope
    {
    public:
        explicit Scope(Values values);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const Values m_values;
        const Values *const m_previous;
    };

    // job, to run on another thread with the copy taken now.
    template <typename Job>
    static auto Carried(Job job)
    {
        return [values = Take(), job = std::move(job)]() mutable {
            const Scope scope(values);
            return job();
        };
    }
};
