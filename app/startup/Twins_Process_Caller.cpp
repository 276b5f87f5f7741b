#include "app/startup/Twins_Process_Caller.h"

#include "app/FileLogger.h"
#include "app/startup/PK_ProcessCout.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/StartupPreparations.h"

#include "app/helpers/MessageAsker.h"
#include "app/OffThreadJob.h"
#include "platform/SocketOwnerTable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QUdpSocket>

#include <atomic>
#include <mutex>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// -1 until read or set.
std::atomic<int> g_primaryPort{-1};
std::atomic<int> g_fallbackPort{-1};
std::atomic<int> g_answerWaitMs{Twins_Process_Caller::kAnswerWaitMs};

// Ports from VOQVR_TWINS_PORTS ("a,b"), read once; the defaults otherwise.
// A port of 0 binds whichever port is free, so a test can let the program
// pick one nobody else holds and read it back from the log.
void LoadPortsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (g_primaryPort.load() >= 0)
            return;
        int primary = 8333;
        int fallback = 8338;
        const QStringList parts = qEnvironmentVariable("VOQVR_TWINS_PORTS").split(',');
        if (parts.size() == 2) {
            bool ok1 = false, ok2 = false;
            const int a = parts.at(0).trimmed().toInt(&ok1);
            const int b = parts.at(1).trimmed().toInt(&ok2);
            if (ok1 && ok2 && a >= 0 && a < 65536 && b >= 0 && b < 65536) {
                primary = a;
                fallback = b;
            }
        }
        g_fallbackPort.store(fallback);
        g_primaryPort.store(primary);
    });
}

} // namespace

Twins_Process_Caller::Twins_Process_Caller()
{
}

quint16 Twins_Process_Caller::PrimaryPort()
{
    LoadPortsOnce();
    return quint16(g_primaryPort.load());
}

quint16 Twins_Process_Caller::FallbackPort()
{
    LoadPortsOnce();
    return quint16(g_fallbackPort.load());
}

void Twins_Process_Caller::SetPorts(quint16 primary, quint16 fallback)
{
    g_fallbackPort.store(fallback);
    g_primaryPort.store(primary);
}

void Twins_Process_Caller::Listen()
{
    if (m_socket)
        return;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(QHostAddress::LocalHost, PrimaryPort()))
        m_socket->bind(QHostAddress::LocalHost, FallbackPort());
    connect(m_socket, &QUdpSocket::readyRead, this, &Twins_Process_Caller::slotReceiveMessage);
    // The port it got: any free one where the setting says 0.
    if (ListeningPort() != 0)
        LogInfo(QStringLiteral("Twins_Process_Caller::Listen: listening on 127.0.0.1:%1").arg(ListeningPort()));
}

quint16 Twins_Process_Caller::ListeningPort() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::BoundState)
        return 0;
    return m_socket->localPort();
}

int Twins_Process_Caller::AnswerWaitMs()
{
    return g_answerWaitMs.load();
}

void Twins_Process_Caller::SetAnswerWaitMs(int milliseconds)
{
    g_answerWaitMs.store(milliseconds < 0 ? 0 : milliseconds);
}

bool Twins_Process_Caller::SendMessage(const QString &text)
{
    const std::string bytes = QStringToGbk(text);
    const QByteArray datagram(bytes.data(), int(bytes.size()));
    QUdpSocket socket;
    // On loopback only: nothing from outside the machine reaches it.
    socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    socket.writeDatagram(datagram, QHostAddress::LocalHost, PrimaryPort());
    socket.writeDatagram(datagram, QHostAddress::LocalHost, FallbackPort());
    // The running copy judges whose the socket is while it is still there.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            QByteArray answer(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
            QHostAddress from;
            const qint64 got = socket.readDatagram(answer.data(), answer.size(), &from);
            if (got >= 0 && answer.left(int(got)) == TakenAnswer() && from.isLoopback()) {
                LogInfo(QStringLiteral("Twins_Process_Caller::SendMessage: the running copy took it"));
                return true;
            }
        }
        const qint64 left = AnswerWaitMs() - waited.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            break;
    }
    LogInfo(QStringLiteral("Twins_Process_Caller::SendMessage: no copy said it took it within %1 ms")
                .arg(AnswerWaitMs()));
    return false;
}

void Twins_Process_Caller::slotReceiveMessage()
{
    if (!m_socket)
        return;
    // Everything that waits is read now: a readyRead left unread makes the
    // socket stop telling of new datagrams. What a flood brings beyond what
    // may wait for the worker is refused unjudged.
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        QByteArray datagram(int(size > 0 ? size : 0), '\0');
        Sender sender;
        const qint64 got = m_socket->readDatagram(datagram.data(), datagram.size(), &sender.address, &sender.port);
        if (got < 0)
            continue;
        datagram.truncate(int(got));
        // The text ends at its first zero byte, as the sender's C string did.
        const int zero = datagram.indexOf('\0');
        if (zero >= 0)
            datagram.truncate(zero);
        if (Unjudged() >= kMaxUnjudged) {
            Refuse(sender, QStringLiteral("%1 datagrams wait for their judgment already").arg(Unjudged()));
            continue;
        }
        m_unjudged.append({GbkToQString(datagram.toStdString()), sender});
    }
    JudgeWaiting();
}

QStringList Twins_Process_Caller::Judge(const QList<Sender> &senders, quint16 ownPort)
{
    const uint me = uint(::geteuid());
    QHash<quint16, QString> byPort;
    QStringList refusals;
    for (const Sender &sender : senders) {
        const QHostAddress v4(sender.address.toIPv4Address());
        if (!sender.address.isLoopback() && !v4.isLoopback()) {
            refusals << QStringLiteral("from %1").arg(sender.address.toString());
            continue;
        }
        if (!byPort.contains(sender.port)) {
            const QList<uint> owners = SocketOwnerTable::Current()->LoopbackUdpPortOwners(sender.port);
            QString why;
            if (owners.isEmpty())
                why = QStringLiteral("no socket is bound at its port %1 any more").arg(sender.port);
            for (uint owner : owners) {
                if (owner != me) {
                    why = owner == uint(-1) ? QStringLiteral("its port %1 has a socket of an unknown user").arg(sender.port)
                                            : QStringLiteral("its port %1 is another user's (uid %2)")
                                                  .arg(sender.port)
                                                  .arg(owner);
                    break;
                }
            }
            byPort.insert(sender.port, why);
            // The sender waits for this to close its socket.
            if (why.isEmpty() && sender.port != ownPort) {
                const int answer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                if (answer >= 0) {
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_port = htons(sender.port);
                    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    const QByteArray taken = TakenAnswer();
                    ::sendto(answer, taken.constData(), size_t(taken.size()), 0, reinterpret_cast<sockaddr *>(&to),
                             sizeof to);
                    ::close(answer);
                }
            }
        }
        refusals << byPort.value(sender.port);
    }
    return refusals;
}

void Twins_Process_Caller::JudgeWaiting()
{
    if (!m_judging.isEmpty() || m_unjudged.isEmpty())
        return;
    m_judging.swap(m_unjudged);
    QList<Sender> senders;
    for (const Arrived &arrived : qAsConst(m_judging))
        senders << arrived.sender;
    // A second copy's command line is the user's own doing: ahead of the
    // background's jobs.
    OffThreadJob::RunFirst(
        this, [senders, own = ListeningPort()] { return Judge(senders, own); },
        [this](const QStringList &refusals) { ActOnJudgment(refusals); });
}

void Twins_Process_Caller::ActOnJudgment(const QStringList &refusals)
{
    QList<Arrived> judged;
    judged.swap(m_judging);
    for (int i = 0; i < judged.size(); ++i) {
        // A judgment that failed (no answer for it) believes nothing.
        const QString refusal = i < refusals.size() ? refusals.at(i) : QStringLiteral("not judged");
        if (refusal.isEmpty())
            emit signalMessageAvailable(judged.at(i).text);
        else
            Refuse(judged.at(i).sender, refusal);
    }
    // What arrived meanwhile.
    JudgeWaiting();
}

void Twins_Process_Caller::Refuse(const Sender &sender, const QString &why)
{
    ++m_refused;
    const qint64 now = Now();
    if (m_loggedOnce && now - m_lastLogMs < kRefusalLogIntervalMs) {
        ++m_unlogged;
        return;
    }
    LogWarn(QStringLiteral("Twins_Process_Caller: a datagram from %1:%2 changes nothing: %3 (%4 more refused since the "
                           "last such line; the next ones are counted, not logged, for %5 s)")
                .arg(sender.address.toString())
                .arg(sender.port)
                .arg(why)
                .arg(m_unlogged)
                .arg(kRefusalLogIntervalMs / 1000));
    m_loggedOnce = true;
    m_lastLogMs = now;
    m_unlogged = 0;
}

qint64 Twins_Process_Caller::Now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

QString TwinsForwardText(const QStringList &arguments)
{
    return QStringLiteral("show cmd from twins call") + "|" + arguments.mid(1).join('|');
}

void ShowKillProcessQMessage()
{
    MessageQuestion question;
    question.icon = MessageQuestion::Warning;
    question.title = QStringLiteral("提醒：");
    question.text = QStringLiteral("该软件已经启动，你可以在桌面右下脚找到软件图标，\n也可以用快捷键ALT+F1呼出软件界面。");
    question.buttons << QStringLiteral("确定") << QStringLiteral("强行关闭程序") << QStringLiteral("呼出程序");
    question.defaultButton = 0;
    // Closed without a button (the program's end among others): nothing is done.
    question.escapeButton = 0;
    const int chosen = MessageAsker::Ask(question);
    if (chosen == 1) {
        DebugStream() << "关闭程序" << "@ShowKillProcessQMessage";
        KillProcessByName(RunningCopyName());
    } else if (chosen == 2) {
        Twins_Process_Caller::SendMessage(QStringLiteral("[{\"cmd\":0}]"));
    }
}

#include "moc_Twins_Process_Caller.cpp"
