#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files through which tests talk to the stand-in player program: the
// switches it reads at start, the log of the datagrams it received and the
// log of the stand-in tool's command lines, and the layout of the engine
// folder it is installed into.
namespace playersim {

// The environment variable that names the switches file.
inline constexpr const char *kSwitchesVariable = "VOQ_PLAYER_SIM_SWITCHES";
// The environment variable the stand-in set-up program reads: the player program.
inline constexpr const char *kProgramVariable = "VOQ_PLAYER_SIM";
// A datagram to the player's own port that starts with this is an order,
// not a message: "send-plan" makes it send a saved plan (CMD 2).
inline constexpr const char *kControlPrefix = "voq-player-sim:";

// The switches file: one "key=value" (or bare key) a line; unknown keys are ignored.
//   log=PATH        append every datagram received
//   silent          never say hello
//   garbage         say hello only in malformed messages (not JSON, wrong types, ...)
//   info=TEXT       the hello's "info" (default "ok")
//   title=SM4       the window title of the SM4 renderer (default SM5)
//   window=none     show no window
//   delay=MS        wait before showing the window and saying hello
//   lifetime=MS     end after this long (a test that breaks leaves no player behind)
//   setup=fail      the stand-in set-up installs nothing and fails
//   toollog=PATH    the stand-in tool appends its command line
//   ports=PATH      append the port the program bound for itself, or could
//                   not bind (PortReport): a test that chose a port for it
//                   chooses again, one that let it choose reads which
struct Switches
{
    QString log;
    bool silent = false;
    bool garbage = false;
    QString info = QStringLiteral("ok");
    bool sm4Title = false;
    bool window = true;
    int delayMs = 0;
    int lifetimeMs = 0;
    bool setupFails = false;
    QString toolLog;
    QString portLog;

    // The switches of the file $VOQ_PLAYER_SIM_SWITCHES names; defaults without one.
    static Switches FromEnvironment();
    static Switches Parse(const QByteArray &text);
    QByteArray ToText() const;
};

// Appends one received datagram to the log: "datagram <n>\n", its n bytes, "\n".
bool AppendDatagram(const QString &logPath, const QByteArray &datagram);
// The datagrams of a log, byte-exact, oldest first (a cut record is left out).
QList<QByteArray> ReadDatagrams(const QString &logPath);

// A line of the ports file: the port the program bound for its own, or the
// one it was asked to bind and could not (another process holds it).
struct PortReport
{
    enum State { None, Bound, Taken };
    State state = None;
    quint16 port = 0;
};
bool AppendPortReport(const QString &logPath, const PortReport &report);
// The last report of a ports file; None when it has none.
PortReport ReadPortReport(const QString &logPath);

// Appends one command line (the arguments, no program) as a JSON array line.
bool AppendCommandLine(const QString &logPath, const QStringList &arguments);
QList<QStringList> ReadCommandLines(const QString &logPath);

// The player program's files below an engine build folder
// ("<engine>/WindowsNoEditor/"): the launcher the client starts and the real
// program it runs, so the process is named as the player's is.
QString LauncherPath(const QString &buildFolder);
QString ShippingPath(const QString &buildFolder);
// Copies the program as both files (executable); false when a copy fails.
bool InstallPlayer(const QString &program, const QString &buildFolder);

} // namespace playersim
