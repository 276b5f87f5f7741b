#pragma once

#include "login/banner/BannerChannel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

#include <sys/types.h>

class QSocketNotifier;

// The banner program (VOQVR_Banner, beside this program) as the login window
// runs it: the web engine's start (its helper processes, its OpenGL context,
// its profile: about a second) happens there, never on this program's GUI
// thread, and the login window takes the program's window into its own.
//
// The program is started on a worker (a process start waits for the new
// program's file), with an argument list, its input and output on pipes of
// this process's: it tells its window, its page's loads and its clicked links
// on its output (BannerChannel), read here as they come; closing its input
// ends it, and so does this process's end, whatever ends it. A program that
// breaks its channel, shows a window that is not its own or ends by itself
// is reported failed and not heard again.
class BannerProgram : public QObject
{
    Q_OBJECT

public:
    explicit BannerProgram(QObject *parent = nullptr);
    // Ends a program still running (without waiting for it here).
    ~BannerProgram() override;

    // The program beside this one.
    static QString DefaultProgram();
    // Whether another program's window can be shown inside this one's here:
    // on X11 (not on the offscreen platform, nor on Wayland).
    static bool CanEmbed();
    // The banner program's arguments for a page at url in a window of size,
    // the page drawn from pageX on.
    static QStringList Arguments(const QUrl &url, QSize size, int pageX);

    // Starts program with arguments (once).
    void Start(const QString &program, const QStringList &arguments);
    // Closes its input, so that it ends; one that has not ended within the
    // end bound is killed. Nothing it says is heard after this.
    void End();

    // How long a program asked to end may take before it is killed, as the
    // program is shipped; and the bound of the ends asked from now on (tests
    // give a program on a loaded machine the time its end takes there).
    static constexpr int kEndBoundMs = 3000;
    static void SetEndBound(int ms);
    static int EndBound();

    // The program's process id once started, else 0.
    qint64 Pid() const { return m_pid; }
    bool Running() const { return m_pid > 0 && !m_ended; }

signals:
    // The program's window, its own (checked against its process id).
    void windowShown(quint32 window);
    void loadStarted();
    void loadFinished(bool ok);
    void linkClicked(const QUrl &url);
    // It could not start (missingProgram: no such file), the engine was
    // refused there, it broke its channel or it ended. Once; nothing after.
    void failed(const QString &why, bool missingProgram);

private:
    struct Launch;
    void Started(pid_t pid, int input, int output);
    void ReadChannel();
    void Hear(const BannerChannel::Message &message);
    void Fail(const QString &why, bool missingProgram = false);

    std::shared_ptr<Launch> m_launch;
    pid_t m_pid = 0;
    int m_input = -1;
    int m_output = -1;
    QSocketNotifier *m_outputNotifier = nullptr;
    BannerChannel m_channel;
    bool m_started = false;
    bool m_ended = false;
};
