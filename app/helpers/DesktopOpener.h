#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

// The desktop's opener of web addresses, started off the GUI thread. Finding
// it looks along the PATH (a look at each folder's entry), and Qt's own way
// to it also looks at the runtime folder and the user's passwd entry: on a
// slow disk the window would wait for those at a person's click on a link.
// Here a worker finds the opener once (xdg-open on the PATH, else the
// browser the environment names, else the desktop's own or a known browser,
// as Qt looks) and starts it with the address as its one argument, an
// argument list, never a shell string; the GUI thread only hands the address
// over.
//
// The program makes it the application's handler of http and https addresses
// at its start (QDesktopServices::setUrlHandler), so every
// QDesktopServices::openUrl of a web address (ThisWidgetCommon::OpenWebUrl's
// too) takes this way. A test that sets a handler of its own for a scheme
// takes its place, as Qt keeps one handler a scheme; the run command and the
// roads put a recording opener first on the PATH (tools/record-open.sh,
// VOQ_OPENED_FILE), which is what a worker finds then.
class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    // Makes the opener the handler of http and https addresses. GUI thread,
    // once the application object is there; later calls do nothing.
    static void InstallForWebAddresses();

    // The opener's program and the arguments that go before the address, as
    // found for env; empty when there is none. It looks at the disk: a
    // worker's call.
    static QStringList FindCommand(const QProcessEnvironment &env);

public slots:
    // Qt's handler slot: hands the address to a worker and returns at once
    // (true: handed over; whether the opener could start is logged).
    bool Open(const QUrl &url);

private:
    explicit DesktopOpener(QObject *parent);
};
