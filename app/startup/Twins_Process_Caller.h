#pragma once

#include "app/MMSCMibSingleton.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QUdpSocket;

// The channel between two copies of the program: a copy that finds another one
// running sends it its command line as one loopback datagram; the running copy
// listens and hands each received text on through signalMessageAvailable.
// Texts are GBK bytes, one text per datagram, no framing.
//
// Only a copy of the same user drives the window: a datagram is taken only
// when every socket bound at its sender's port belongs to this process's
// user (SocketOwnerTable, the uid column of /proc/net/udp). A worker judges
// (the GUI thread reads no /proc); what another user sent changes nothing and
// is logged, once for a run of them. The judgment needs the sending socket to
// be there still: the sender keeps it open until the running copy answers
// "taken" (sent to a sender it took), or a bounded while.
//
// Ports: 8333, with 8338 as the fallback. VOQVR_TWINS_PORTS="a,b" (or
// SetPorts) moves them, so tests can run side by side; 0 binds any free port.
class Twins_Process_Caller : public QObject, public MMSCMibSingleton<Twins_Process_Caller>
{
    Q_OBJECT

public:
    Twins_Process_Caller();

    // Binds the listening socket to 127.0.0.1 on the first port, else on the
    // fallback, and logs the port it got. When both are taken nothing will
    // ever arrive; nothing is reported.
    void Listen();
    // The port the socket is bound to, 0 when it is not bound.
    quint16 ListeningPort() const;

    // Sends the text to both ports from a new socket bound to 127.0.0.1, and
    // keeps that socket until the running copy answers that it took the text
    // (true), or AnswerWaitMs() passed (false: an older copy that does not
    // answer, one that refused it, or none). Blocks: it is a second copy's,
    // whose end follows.
    static bool SendMessage(const QString &text);
    static constexpr int kAnswerWaitMs = 5000;
    static int AnswerWaitMs();
    static void SetAnswerWaitMs(int milliseconds);
    // The answer to a datagram taken.
    static QByteArray TakenAnswer() { return QByteArrayLiteral("taken"); }

    // Datagrams read and not yet judged; past kMaxUnjudged one read is
    // refused unjudged (a flood).
    int Unjudged() const { return m_unjudged.size() + m_judging.size(); }
    static constexpr int kMaxUnjudged = 256;
    // Refused datagrams are logged at most once in this while.
    static constexpr qint64 kRefusalLogIntervalMs = 60000;
    // Milliseconds of a steady clock; tests set their own. Empty: the system's.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Datagrams refused since the listener was made.
    int RefusedCount() const { return m_refused; }

    struct Sender
    {
        QHostAddress address;
        quint16 port = 0;
    };
    // Why each datagram is not from this user's process, "" where it is, in
    // the order given; each one taken is answered (to its port). Reads
    // /proc: a worker's. ownPort: the listener's, never answered.
    static QStringList Judge(const QList<Sender> &senders, quint16 ownPort);

    static quint16 PrimaryPort();
    static quint16 FallbackPort();
    static void SetPorts(quint16 primary, quint16 fallback);

signals:
    void signalMessageAvailable(QString text);

public slots:
    void slotReceiveMessage();

private:
    struct Arrived
    {
        QString text;
        Sender sender;
    };
    // Hands the datagrams that wait to a worker's judgment, unless one runs.
    void JudgeWaiting();
    void ActOnJudgment(const QStringList &refusals);
    void Refuse(const Sender &sender, const QString &why);
    qint64 Now() const;

    QUdpSocket *m_socket = nullptr;
    QList<Arrived> m_unjudged;  // read, waiting for the next judgment
    QList<Arrived> m_judging;   // with a worker now
    Clock m_clock;
    int m_refused = 0;
    int m_unlogged = 0;
    bool m_loggedOnce = false;
    qint64 m_lastLogMs = 0;
};

// The text a second copy forwards: "show cmd from twins call" + "|" + its
// arguments after the program path joined with "|".
QString TwinsForwardText(const QStringList &arguments);

// The already-running dialog: "确定", "强行关闭程序" (ends the other copy) or
// "呼出程序" (asks the other copy to show itself).
void ShowKillProcessQMessage();
