#include "app/startup/Twins_Process_Caller.h"

#include "app/FileLogger.h"
#include "app/startup/PK_ProcessCout.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/StartupPreparations.h"

#include "app/helpers/MessageAsker.h"

#include <QHostAddress>
#include <QStringList>
#include <QUdpSocket>

#include <atomic>
#include <mutex>

namespace {

// -1 until read or set.
std::atomic<int> g_primaryPort{-1};
std::atomic<int> g_fallbackPort{-1};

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

void Twins_Process_Caller::SendMessage(const QString &text)
{
    const std::string bytes = QStringToGbk(text);
    const QByteArray datagram(bytes.data(), int(bytes.size()));
    QUdpSocket socket;
    socket.writeDatagram(datagram, QHostAddress::LocalHost, PrimaryPort());
    socket.writeDatagram(datagram, QHostAddress::LocalHost, FallbackPort());
}

void Twins_Process_Caller::slotReceiveMessage()
{
    if (!m_socket)
        return;
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        QByteArray datagram(int(size > 0 ? size : 0), '\0');
        const qint64 got = m_socket->readDatagram(datagram.data(), datagram.size());
        if (got < 0)
            continue;
        datagram.truncate(int(got));
        // The text ends at its first zero byte, as the sender's C string did.
        const int zero = datagram.indexOf('\0');
        if (zero >= 0)
            datagram.truncate(zero);
        emit signalMessageAvailable(GbkToQString(datagram.toStdString()));
    }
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
