#include "GalleryRegistry.h"
#include "GallerySession.h"

#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "tools/layout-check/LayoutCheck.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

// voq-legacy-gallery [--account A --password P] [--check-layout] <class> [args...]
// Lists the classes with --help. --check-layout looks at the shown windows
// once their loads are done: it prints each overlap, widget out of its parent
// and cut text, and ends with 3 when it found one, else 0. Before the class is built the gallery signs
// in on both services of the configured platform (servers.ini) and runs the
// session's data loads; the hub's tray bubbles are printed as GBK lines
// "title|message" (GallerySession).
static void CheckLayoutSoon(QApplication &app)
{
    // The page's first loads come back from the stand-in within this time.
    QTimer::singleShot(3000, &app, [&app] {
        QTextStream out(stdout);
        QStringList findings;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                findings += LayoutCheck::Check(window, LayoutCheck::PageAllowances());
        }
        for (const QString &finding : findings)
            out << "layout: " << finding << "\n";
        out << "layout: " << findings.size() << " findings\n";
        out.flush();
        app.exit(findings.isEmpty() ? 0 : 3);
    });
}

static int PrintHelp(QTextStream &out)
{
    out << "voq-legacy-gallery [--account A --password P] [--check-layout] <class> [args...]\n\nclasses:\n";
    for (const gallery::Entry &entry : gallery::Entries())
        out << "  " << entry.className << "  " << entry.help << "\n";
    return 0;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Linked with the web engine and the formats: no library to look for
    // beside this tool.
    WebEngine::Provide(voq_webengine_face());
    Formats::Provide(voq_formats_face());
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    QString account = "demo", password = "demo123";
    bool checkLayout = false;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--help")
            return PrintHelp(out);
        if (option == "--check-layout") {
            checkLayout = true;
            continue;
        }
        if ((option == "--account" || option == "--password") && !args.isEmpty()) {
            (option == "--account" ? account : password) = args.takeFirst();
            continue;
        }
        out << "unknown option " << option << "\n";
        return 2;
    }
    if (args.isEmpty()) {
        PrintHelp(out);
        return 2;
    }
    const gallery::Entry *entry = gallery::Find(args.first());
    if (!entry) {
        out << "no class " << args.first() << " (see --help)\n";
        return 2;
    }
    GallerySession session;
    GallerySession::Prepare();
    QString error;
    if (!session.SignIn(account, password, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    QWidget *widget = entry->make(args.mid(1));
    // An entry that cannot be made (an item the catalogue lacks) has said why.
    if (!widget)
        return 1;
    widget->setWindowTitle(entry->className);
    widget->show();
    if (checkLayout)
        CheckLayoutSoon(app);
    return app.exec();
}
