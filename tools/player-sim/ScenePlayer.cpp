#include "player-sim/ScenePlayer.h"

#include "data/net/ThisJsonCommon.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QHostAddress>
#include <QTextCodec>
#include <QTimer>
#include <QWidget>

namespace playersim {

namespace {

QTextCodec *Gbk()
{
    return QTextCodec::codecForName("GBK");
}

std::string GbkText(const QString &text)
{
    return Gbk()->fromUnicode(text).toStdString();
}

} // namespace

ScenePlayer::ScenePlayer(quint16 clientPort, const Switches &switches, Kind kind, quint16 ownPort)
    : m_clientPort(clientPort), m_switches(switches), m_kind(kind), m_ownPort(ownPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &ScenePlayer::OnReadyRead);
}

bool ScenePlayer::Start()
{
    if (!m_socket.bind(QHostAddress(QHostAddress::LocalHost), m_ownPort))
        return false;
    QTimer::singleShot(m_switches.delayMs, this, &ScenePlayer::ShowUp);
    return true;
}

void ScenePlayer::ShowUp()
{
    if (m_switches.window) {
        m_window = new QWidget();
        const QString name = m_kind == Sibling ? QStringLiteral("Frandle") : QStringLiteral("Nimbrel");
        m_window->setWindowTitle(name + (m_switches.sm4Title ? QStringLiteral(" (32-bit, PCD3D_SM4)")
                                                             : QStringLiteral(" (32-bit, PCD3D_SM5)")));
        m_window->resize(320, 200);
        m_window->show();
    }
    SayHello();
}

void ScenePlayer::Send(const QByteArray &bytes)
{
    m_socket.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), m_clientPort);
}

void ScenePlayer::SendJson(const Json::Value &message)
{
    Send(QByteArray::fromStdString(ThisJsonCommon::StyledBytes(message)));
}

void ScenePlayer::SayHello()
{
    if (m_switches.silent)
        return;
    const int port = Port();
    if (m_switches.garbage) {
        // Each is malformed in its own way; none may count as a hello.
        Send("hello, I am not JSON");
        Send("{\"CMD\":\"0\",\"body\":{\"info\":\"ok\",\"uePort\":\"" + QByteArray::number(port) + "\"},\"type\":0}");
        Send("{\"CMD\":0,\"body\":{\"info\":{\"text\":\"ok\"},\"uePort\":" + QByteArray::number(port) + "},\"type\":0}");
        Send("[{\"CMD\":0,\"body\":{\"info\":\"ok\",\"uePort\":" + QByteArray::number(port) + "},\"type\":0}]");
        Send("{\"CMD\":0,\"body\":\"ok\",\"type\":0}");
        return;
    }
    Json::Value hello(Json::objectValue);
    hello["CMD"] = m_kind == Sibling ? 102 : 0;
    hello["type"] = 0;
    hello["body"]["info"] = GbkText(m_switches.info);
    if (m_kind == Scene)
        hello["body"]["uePort"] = port;
    SendJson(hello);
}

void ScenePlayer::SendPlan()
{
    const QDateTime stamp = QDateTime::currentDateTime();
    const QString now = stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The plan file and the picture the player writes beside itself for a
    // saved plan, named by the save's time.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Saved/Plans/");
    QDir().mkpath(folder);
    const QString name = QString::number(stamp.toMSecsSinceEpoch());
    const QString planPath = folder + name + QStringLiteral(".json");
    const QString picturePath = folder + name + QStringLiteral(".png");
    QFile planFile(planPath);
    if (planFile.open(QIODevice::WriteOnly)) {
        Json::Value saved(Json::objectValue);
        saved["sceneId"] = m_sceneId;
        saved["materialList"] = Json::Value(Json::arrayValue);
        saved["actorList"] = Json::Value(Json::arrayValue);
        planFile.write(QByteArray::fromStdString(ThisJsonCommon::StyledBytes(saved)));
    }
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(214, 200, 176));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 320, 150), QColor(20, 172, 213));
    painter.end();
    picture.save(picturePath, "PNG");

    Json::Value plan(Json::objectValue);
    plan["createTime"] = now.toStdString();
    plan["planName"] = GbkText(QStringLiteral("客厅方案"));
    plan["account"] = m_account;
    plan["img"] = GbkText(picturePath);
    plan["planStyle"] = GbkText(QStringLiteral("现代"));
    plan["time"] = now.toStdString();
    plan["timeID"] = Json::Int64(stamp.toSecsSinceEpoch());
    plan["ueVer"] = 411;
    plan["planPath"] = GbkText(planPath);
    plan["sceneName"] = std::to_string(m_sceneId);
    plan["frdlPath"] = "";
    plan["attribute"]["sceneInfo"]["id"] = m_sceneId;
    plan["attribute"]["sceneInfo"]["ue4Uri"] = m_sceneUri;
    plan["attribute"]["sceneInfo"]["ue4Length"] = Json::Int64(m_sceneLength);
    Json::Value message(Json::objectValue);
    message["CMD"] = m_kind == Sibling ? 104 : 2;
    message["type"] = 0;
    message["body"] = plan;
    SendJson(message);
}

void ScenePlayer::Remember(const QByteArray &datagram)
{
    Json::Value message;
    if (!ThisJsonCommon::Parse(datagram.toStdString(), &message) || !message.isObject())
        return;
    const int cmd = ThisJsonCommon::GetInt(message, "CMD");
    const Json::Value &body = ThisJsonCommon::Member(message, "body");
    const Json::Value &account = ThisJsonCommon::Member(body, "account");
    if ((cmd == 0 || cmd == 103) && account.isString())
        m_account = account.asString();
    if (cmd == 1) {
        const Json::Value &listed = ThisJsonCommon::Member(ThisJsonCommon::Member(body, "attrbuteList"), "sceneInfo");
        const Json::Value &info = listed.isObject() ? listed : ThisJsonCommon::Member(body, "sceneInfo");
        m_sceneId = ThisJsonCommon::GetInt(info, "id");
        const Json::Value &uri = ThisJsonCommon::Member(info, "ue4Uri");
        m_sceneUri = uri.isString() ? uri.asString() : std::string();
        m_sceneLength = ThisJsonCommon::GetInt64(info, "ue4Length");
    }
    if (m_kind == Sibling && cmd == 104)
        m_sceneId = ThisJsonCommon::GetString(body, "id").toInt();
    if (m_kind == Sibling && cmd == 100 && !m_switches.silent) {
        // The test's answer.
        Json::Value answer(Json::objectValue);
        answer["CMD"] = 101;
        answer["type"] = 0;
        answer["body"]["return_msg"] = ThisJsonCommon::Member(body, "return_msg");
        SendJson(answer);
    }
}

void ScenePlayer::OnReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        QByteArray datagram(int(qMax<qint64>(m_socket.pendingDatagramSize(), 0)), '\0');
        const qint64 read = m_socket.readDatagram(datagram.data(), datagram.size());
        datagram.truncate(int(qMax<qint64>(read, 0)));
        if (datagram.startsWith(kControlPrefix)) {
            if (datagram.mid(int(qstrlen(kControlPrefix))) == "send-plan")
                SendPlan();
            continue;
        }
        AppendDatagram(m_switches.log, datagram);
        Remember(datagram);
    }
}

} // namespace playersim
