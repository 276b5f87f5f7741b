#include "engine/PlayerChannel.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/SessionSecrets.h"
#include "engine/PlayerEnvelope.h"
#include "engine/PlayerReadiness.h"
#include "store/LocalStoreDataDriver.h"

#include <QDebug>
#include <QHostAddress>
#include <QRunnable>
#include <QTimerEvent>
#include <QUdpSocket>

PlayerChannel::PlayerChannel(const QString &owner, int outboxCmd, Encoding encoding,
                             std::function<PlayerProcesses()> player, const QObject *bridge, SentTrace traceSent)
    : m_owner(owner)
    , m_encoding(encoding)
    , m_player(std::move(player))
    , m_traceSent(std::move(traceSent))
    , m_outbox(outboxCmd)
    , m_trust(owner)
{
    // A bridge made on a worker thread has moved itself to the GUI thread
    // already; its channel follows it there, where the outbox's timer runs.
    if (bridge)
        moveToThread(bridge->thread());
}

PlayerChannel::~PlayerChannel()
{
    StopOutbox();
    // Messages whose look has not answered wait for the next opening, while
    // the store is there to keep them (the program's end may have let it go).
    if (MMSCMibSingleton<LocalStoreDataDriver>::existing()) {
        for (const QList<Kept> *waiting : {&m_deciding, &m_undecided}) {
            for (const Kept &message : *waiting)
                Keep(message);
        }
    } else if (Undecided() > 0) {
        LogWarn(QStringLiteral("%1: %2 message(s) for the player not kept, the store is gone")
                    .arg(m_owner)
                    .arg(Undecided()));
    }
    delete m_sendSocket;
}

void PlayerChannel::Bind(int port)
{
    delete m_listenSocket;
    m_listenSocket = new QUdpSocket(this);
    m_listenPort = port;
    if (m_listenSocket->bind(QHostAddress(QHostAddress::LocalHost), quint16(port)))
        m_listenPort = m_listenSocket->localPort();
    else
        LogWarn(QStringLiteral("%1::BindListenPort: port %2 cannot be bound: %3")
                    .arg(m_owner)
                    .arg(port)
                    .arg(m_listenSocket->errorString()));
    connect(m_listenSocket, &QUdpSocket::readyRead, this, &PlayerChannel::datagramsPending);
}

bool PlayerChannel::Send(const QByteArray &datagram)
{
    // Port 0 is no player's: the system would pick where the message goes.
    if (m_playerPort < 1 || m_playerPort > 65535) {
        LogWarn(QStringLiteral("%1::SendMsgToUE4Client: no player port known, message not sent").arg(m_owner));
        return false;
    }
    if (!m_sendSocket) {
        // On loopback alone: the player is there, and no other interface
        // needs a port of this program open.
        auto *socket = new QUdpSocket();
        if (!socket->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
            LogWarn(QStringLiteral("%1::SendMsgToUE4Client: no loopback socket to send from (%2), message not sent")
                        .arg(m_owner, socket->errorString()));
            delete socket;
            return false;
        }
        m_sendSocket = socket;
    }
    m_sendSocket->writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), quint16(m_playerPort));
    qDebug().noquote() << m_owner + QLatin1String("::SendMsgToUE4Client,port=") << m_playerPort;
    // The log shows the message as text; the player gets the bytes above.
    if (m_traceSent)
        m_traceSent(SessionSecrets::Masked(Decode(datagram)));
    return true;
}

QByteArray PlayerChannel::BuildMessage(int cmd, const Json::Value &body)
{
    return QByteArray::fromStdString(PlayerEnvelope::Write(cmd, body));
}

QByteArray PlayerChannel::Encode(const QString &text) const
{
    return m_encoding == Encoding::Gbk ? QByteArray::fromStdString(QStringToGbk(text)) : text.toUtf8();
}

QString PlayerChannel::Decode(const QByteArray &datagram) const
{
    return m_encoding == Encoding::Gbk ? GbkToQString(datagram.toStdString()) : QString::fromUtf8(datagram);
}

void PlayerChannel::SendOrKeep(const QByteArray &datagram, const QString &planId, const QString &account,
                               PlayerReadiness::ReadyCheck playerTakesIt)
{
    m_takesCheck = std::move(playerTakesIt);
    m_undecided.append({datagram, planId, account});
    DecideWaiting();
}

void PlayerChannel::DecideWaiting()
{
    if (!m_deciding.isEmpty() || m_undecided.isEmpty() || !m_takesCheck)
        return;
    m_deciding.swap(m_undecided);
    m_takesCheck([this](bool takes) {
        QList<Kept> decided;
        decided.swap(m_deciding);
        for (const Kept &message : qAsConst(decided)) {
            if (!takes || !Send(message.datagram))
                Keep(message);
        }
        DecideWaiting();
    });
}

void PlayerChannel::Keep(const Kept &message)
{
    // The store keeps texts: the message read back as text.
    m_outbox.Store(message.planId, message.account, Decode(message.datagram));
}

void PlayerChannel::StartPlayer(PlayerReadiness::ReadyCheck ready, std::function<void()> start,
                                PlayerReadiness::Pause pause, std::function<void()> whenUp,
                                std::function<void(bool up)> done, PlayerReadiness::Clock clock)
{
    // The bound counts from the first look: the start waits on its answer.
    const qint64 asked = PlayerReadiness::Now(clock);
    ready([this, ready, start, pause, whenUp, done, clock, asked](bool up) {
        if (up) {
            if (whenUp)
                whenUp();
            // A player whose port is not known listens to nobody: it says
            // hello only at its start.
            isUE4ReadyToCommunicate = m_playerPort != 0;
        } else {
            start();
            ResetState();
        }
        PlayerReadiness::PollUntilUp(asked, ready, pause, done, clock);
    });
}

void PlayerChannel::ReadPending(const DatagramHandler &handle)
{
    // Read until a read finds nothing: the socket counts a notice of a
    // datagram as answered only by a read, and one that came for a datagram
    // read already (the read after a judgment takes what waited meanwhile)
    // would otherwise leave it waiting for that read, telling of no further
    // datagram. A read of the largest size takes one that came meanwhile
    // whole.
    while (m_listenSocket && Unjudged() < kMaxUnjudged) {
        const qint64 size = m_listenSocket->pendingDatagramSize();
        QByteArray bytes(int(size >= 0 ? size : kLargestDatagram), '\0');
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_listenSocket->readDatagram(bytes.data(), bytes.size(), &sender, &senderPort);
        if (read < 0)
            break;
        bytes.truncate(int(read));
        const int end = bytes.indexOf('\0');
        if (end >= 0)
            bytes.truncate(end);
        handle(GbkToQString(bytes.toStdString()), sender, senderPort);
    }
}

void PlayerChannel::Deal(const QString &text, const QHostAddress &sender, quint16 senderPort,
                         std::function<void(const QString &)> handle)
{
    m_unjudged.append({text, {sender, senderPort}, std::move(handle)});
    JudgeWaiting();
}

void PlayerChannel::JudgeWaiting()
{
    if (!m_judging.isEmpty() || m_unjudged.isEmpty())
        return;
    m_judging.swap(m_unjudged);
    QList<PlayerDatagramTrust::Sender> senders;
    for (const Arrived &arrived : qAsConst(m_judging))
        senders << arrived.sender;
    // The look at /proc is the player pool's (apart from the program's job
    // pool, as the player's looks are); its answer comes back here, queued.
    OffThreadJob::RunThrough(
        [](auto work) { PlayerReadiness::Pool()->start(QRunnable::create(std::move(work))); }, this,
        [player = m_player(), senders] { return PlayerDatagramTrust::Refusals(player, senders); },
        [this](const QStringList &refusals) { ActOnJudgment(refusals); });
}

void PlayerChannel::ActOnJudgment(const QStringList &refusals)
{
    QList<Arrived> judged;
    judged.swap(m_judging);
    for (int i = 0; i < judged.size(); ++i) {
        // A judgment that failed (no answer for it) believes nothing.
        const QString refusal = i < refusals.size() ? refusals.at(i) : QStringLiteral("not judged");
        if (refusal.isEmpty())
            judged.at(i).handle(judged.at(i).text);
        else
            m_trust.Drop(refusal);
    }
    JudgeWaiting();
    // What waited in the socket meanwhile.
    if (m_listenSocket && m_listenSocket->hasPendingDatagrams())
        emit datagramsPending();
}

void PlayerChannel::ResetState()
{
    isCallingUE4Now = false;
    isUE4ClientRunningNow = false;
    isUE4ReadyToCommunicate = false;
    currentScenePath.clear();
    isLoginNeeded = true;
}

bool PlayerChannel::StartOutbox(const QString &account, int tickMs)
{
    if (IsOutboxRunning())
        return false;
    m_outboxLoading = true;
    const quint64 start = ++m_outboxStarts;
    m_outbox.Load(account, this, [this, start, tickMs] {
        // Stopped (or started again) while the store read.
        if (start != m_outboxStarts || !m_outboxLoading)
            return;
        m_outboxLoading = false;
        m_outboxTimerId = startTimer(tickMs);
    });
    qDebug().noquote() << QStringLiteral("go=%1::StartLoopHandleMsg").arg(m_owner);
    return true;
}

void PlayerChannel::StopOutbox()
{
    // A load's or a tick's look still under way belongs to the outbox
    // stopped now.
    ++m_outboxStarts;
    m_outboxLoading = false;
    if (m_outboxTimerId != 0)
        killTimer(m_outboxTimerId);
    m_outboxTimerId = 0;
}

bool PlayerChannel::TakeQueued(const std::function<bool()> &playerTakesIt, QString &text)
{
    if (m_outboxLoading)
        return false;
    if (m_outbox.IsEmpty() || m_playerPort == 0 || !playerTakesIt() || !m_outbox.TakeFirst(text)) {
        StopOutbox();
        return false;
    }
    return true;
}

void PlayerChannel::SendQueued(PlayerReadiness::ReadyCheck playerTakesIt)
{
    if (m_outboxLoading || m_outboxLooking)
        return;
    if (m_outbox.IsEmpty() || m_playerPort == 0) {
        StopOutbox();
        return;
    }
    m_outboxLooking = true;
    const quint64 start = m_outboxStarts;
    playerTakesIt([this, start](bool takes) {
        m_outboxLooking = false;
        // Stopped (or started again) while the worker looked.
        if (start != m_outboxStarts || m_outboxLoading)
            return;
        QString text;
        if (TakeQueued([takes] { return takes; }, text))
            Send(Encode(text));
    });
}

void PlayerChannel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_outboxTimerId) {
        QObject::timerEvent(event);
        return;
    }
    emit outboxTick();
}

#include "moc_PlayerChannel.cpp"
