#pragma once

#include "player-sim/PlayerSimFiles.h"

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

#include <json/value.h>

class QWidget;

namespace playersim {

// The stand-in scene player: shows a window of class "UnrealWindow" titled as
// the player's, says hello from its own loopback port to the client's port,
// logs every datagram it receives and remembers the login and the loaded
// scene, so that on order it can send a saved plan back as the player does:
// with a plan file and a picture it writes beside itself (Saved/Plans/).
//
// As the sibling tool's player (Sibling) it listens on the port it was given,
// is titled "Frandle", says hello with CMD 102 {"info": "ok"}, answers the
// test (CMD 100) with CMD 101 and sends a saved plan as CMD 104.
class ScenePlayer : public QObject
{
    Q_OBJECT

public:
    enum Kind { Scene, Sibling };

    ScenePlayer(quint16 clientPort, const Switches &switches, Kind kind = Scene, quint16 ownPort = 0);

    // Binds its own port; the window and the hello follow after the delay.
    bool Start();
    quint16 Port() const { return m_socket.localPort(); }

private slots:
    void OnReadyRead();
    void ShowUp();

private:
    void Send(const QByteArray &bytes);
    void SendJson(const Json::Value &message);
    void SayHello();
    void SendPlan();
    void Remember(const QByteArray &datagram);

    quint16 m_clientPort;
    Switches m_switches;
    Kind m_kind;
    quint16 m_ownPort;
    QUdpSocket m_socket;
    QWidget *m_window = nullptr;
    std::string m_account;  // GBK, as the login carried it
    int m_sceneId = 0;
    // The loaded scene's package address (its bytes as sent) and size.
    std::string m_sceneUri;
    qint64 m_sceneLength = 0;
};

} // namespace playersim
