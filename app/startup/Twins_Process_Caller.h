#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>
#include <QString>

class QUdpSocket;

// The channel between two copies of the program: a copy that finds another one
// running sends it its command line as one loopback datagram; the running copy
// listens and hands every received text on through signalMessageAvailable.
// Texts are GBK bytes, one text per datagram, no framing and no answer.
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

    // Sends the text to both ports from a new socket; results are not looked at.
    static void SendMessage(const QString &text);

    static quint16 PrimaryPort();
    static quint16 FallbackPort();
    static void SetPorts(quint16 primary, quint16 fallback);

signals:
    void signalMessageAvailable(QString text);

public slots:
    void slotReceiveMessage();

private:
    QUdpSocket *m_socket = nullptr;
};

// The text a second copy forwards: "show cmd from twins call" + "|" + its
// arguments after the program path joined with "|".
QString TwinsForwardText(const QStringList &arguments);

// The already-running dialog: "确定", "强行关闭程序" (ends the other copy) or
// "呼出程序" (asks the other copy to show itself).
void ShowKillProcessQMessage();
