// The stand-in scene player and sibling tool. One program with four parts,
// chosen by the name it runs under:
//   Nimbrel.exe                the player's launcher: runs the real program,
//                              Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping,
//                              beside it with the same arguments, in the same
//                              process, so the process carries the player's name
//   VRFrandle                  the sibling tool: logs its command line (toollog)
//   Frandle                    the sibling tool's player: "-VRClient=N -VRFrandleUE4=M"
//   any name, --frandle-setup  the work of the tool's set-up program:
//                              "/VERYSILENT /DIR=<folder>" installs the tool
//                              there (with its player) and records "InstallPath"
//                              in the registry; exits 1 when the path is not
//                              in the registry's file
//   any name, --ue4-project N  the user's local UE4 project: listens on the
//                              loopback UDP port N (0: one the system picks,
//                              see switch ports=) for the notices of imported
//                              packages and logs each datagram (switch log=)
//   any other name             the player itself: "-voqport=N"
// Switches come from the file $VOQ_PLAYER_SIM_SWITCHES names (PlayerSimFiles.h).
#include "platform/Registry.h"
#include "player-sim/PlayerSimFiles.h"
#include "player-sim/ScenePlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The file this process runs from (links resolved), as the process table sees it.
QString OwnProgram(const char *argv0)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath() : self;
}

int RunLauncher(const QString &self, char **argv)
{
    const QByteArray shipping = QFile::encodeName(playersim::ShippingPath(QFileInfo(self).absolutePath()));
    std::vector<char *> args;
    args.push_back(const_cast<char *>(shipping.constData()));
    for (char **a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    ::execv(shipping.constData(), args.data());
    std::fprintf(stderr, "Nimbrel.exe: cannot run %s: %s\n", shipping.constData(), std::strerror(errno));
    return 127;
}

int RunTool(int argc, char **argv, const playersim::Switches &switches)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return playersim::AppendCommandLine(switches.toolLog, arguments) || switches.toolLog.isEmpty() ? 0 : 1;
}

int RunSetup(int argc, char **argv, const QString &self, const playersim::Switches &switches)
{
    QString folder;
    bool silent = false;
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("/VERYSILENT"))
            silent = true;
        else if (a.startsWith(QLatin1String("/DIR=")))
            folder = a.mid(5);
    }
    if (!silent || folder.isEmpty()) {
        std::fprintf(stderr, "VRFrandle_Setup: only \"/VERYSILENT /DIR=<folder>\" is known here\n");
        return 2;
    }
    if (switches.setupFails) {
        std::fprintf(stderr, "VRFrandle_Setup: failing as told\n");
        return 1;
    }
    for (const QString &name : {QStringLiteral("VRFrandle"), QStringLiteral("fdEngine/WindowsNoEditor/Frandle")}) {
        const QString file = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::remove(file);
        if (!QFile::copy(self, file)
            || !QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            std::fprintf(stderr, "VRFrandle_Setup: cannot install %s\n", qPrintable(file));
            return 1;
        }
    }
    // The path is recorded once it is in the file: the client reads it there
    // after the set-up's end. Another writer's lock is waited for as long as
    // its write can take.
    IniRegistry registry;
    if (!registry.SetValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VRFrandle"),
                           QStringLiteral("InstallPath"), folder)
        || !registry.Commit(IniRegistry::kCommitBoundMs)) {
        std::fprintf(stderr, "VRFrandle_Setup: cannot record the install path in %s\n", qPrintable(registry.FileName()));
        return 1;
    }
    return 0;
}

// Tells the ports file (switch ports=) which port this process bound, or
// could not bind.
void ReportPort(const playersim::Switches &switches, playersim::PortReport::State state, quint16 port)
{
    playersim::PortReport report;
    report.state = state;
    report.port = port;
    if (!switches.portLog.isEmpty())
        playersim::AppendPortReport(switches.portLog, report);
}

// The local UE4 project's listener: every datagram on the port goes to the log.
int RunUe4Project(int argc, char **argv, const playersim::Switches &switches)
{
    bool numeric = false;
    const int port = argc > 2 ? QByteArray(argv[2]).toInt(&numeric) : -1;
    if (!numeric || port < 0 || port > 65535 || switches.log.isEmpty()) {
        std::fprintf(stderr, "ue4-project: \"--ue4-project <port>\" and a log= switch are needed\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), quint16(port))) {
        std::fprintf(stderr, "ue4-project: cannot bind the loopback port %d\n", port);
        ReportPort(switches, playersim::PortReport::Taken, quint16(port));
        return 1;
    }
    ReportPort(switches, playersim::PortReport::Bound, socket.localPort());
    QObject::connect(&socket, &QUdpSocket::readyRead, [&socket, &switches] {
        while (socket.hasPendingDatagrams()) {
            QByteArray datagram(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
            const qint64 read = socket.readDatagram(datagram.data(), datagram.size());
            datagram.truncate(int(qMax<qint64>(read, 0)));
            playersim::AppendDatagram(switches.log, datagram);
        }
    });
    if (switches.lifetimeMs > 0)
        QTimer::singleShot(switches.lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}

// The value of "<prefix><port>" among the arguments; 0 when absent or no port.
int PortArgument(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith(prefix)) {
            const int port = a.mid(int(std::strlen(prefix))).toInt();
            return port >= 1 && port <= 65535 ? port : 0;
        }
    }
    return 0;
}

int RunPlayer(int argc, char **argv, const playersim::Switches &switches, bool sibling)
{
    const int port = PortArgument(argc, argv, sibling ? "-VRClient=" : "-voqport=");
    const int own = sibling ? PortArgument(argc, argv, "-VRFrandleUE4=") : 0;
    if (port == 0 || (sibling && own == 0)) {
        std::fprintf(stderr, "usage: %s -voqport=<port>  (or as Nimbrel.exe, VRFrandle, --frandle-setup, "
                             "Frandle -VRClient=<port> -VRFrandleUE4=<port>)\n", argv[0]);
        return 2;
    }
    std::unique_ptr<QCoreApplication> app;
    if (switches.window) {
        // The window must be on the X display, whatever the caller's own Qt uses.
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The player talks to no session bus. Without one named, the bus
        // library forks a copy of this process to start one (dbus-launch),
        // and for that moment a look at the processes finds two players.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        app = std::make_unique<QApplication>(argc, argv);
        // The class part of the window's WM_CLASS.
        QCoreApplication::setApplicationName(QStringLiteral("UnrealWindow"));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    playersim::ScenePlayer player(quint16(port), switches,
                                  sibling ? playersim::ScenePlayer::Sibling : playersim::ScenePlayer::Scene,
                                  quint16(own));
    if (!player.Start()) {
        std::fprintf(stderr, "player: cannot bind a loopback port\n");
        ReportPort(switches, playersim::PortReport::Taken, quint16(own));
        return 1;
    }
    ReportPort(switches, playersim::PortReport::Bound, player.Port());
    if (switches.lifetimeMs > 0)
        QTimer::singleShot(switches.lifetimeMs, app.get(), &QCoreApplication::quit);
    return app->exec();
}

} // namespace

int main(int argc, char **argv)
{
    const QString self = OwnProgram(argv[0]);
    const QString name = QFileInfo(self).fileName();
    const playersim::Switches switches = playersim::Switches::FromEnvironment();
    if (name == QLatin1String("Nimbrel.exe"))
        return RunLauncher(self, argv);
    if (name == QLatin1String("VRFrandle"))
        return RunTool(argc, argv, switches);
    if (argc > 1 && std::strcmp(argv[1], "--frandle-setup") == 0)
        return RunSetup(argc, argv, self, switches);
    if (argc > 1 && std::strcmp(argv[1], "--ue4-project") == 0)
        return RunUe4Project(argc, argv, switches);
    return RunPlayer(argc, argv, switches, name == QLatin1String("Frandle"));
}
