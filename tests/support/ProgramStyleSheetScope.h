#pragma once

#include "app/startup/AppStartup.h"

#include <QApplication>
#include <QFont>
#include <QString>

// The program's application style sheet for the life of the object, as
// start-up sets it: every widget is then drawn through the style sheet style,
// which polishes palettes and background filling differently from the plain
// style the tests otherwise run under. The program's 12-pixel application
// font is set with it, as start-up does (the offscreen default is larger and
// would wrap texts the program shows on one line). The previous sheet and
// font are put back. Made with false it changes nothing (a table's row
// without the sheet).
class ProgramStyleSheetScope
{
public:
    explicit ProgramStyleSheetScope(bool apply = true)
        : m_app(static_cast<QApplication *>(QCoreApplication::instance()))
        , m_previous(m_app->styleSheet())
        , m_previousFont(QApplication::font())
        , m_quitOnLastWindow(QApplication::quitOnLastWindowClosed())
    {
        if (!apply)
            return;
        AppStartup::ApplyStyleSheet(*m_app);
        QApplication::setFont(AppStartup::ApplicationFont());
    }
    ~ProgramStyleSheetScope()
    {
        m_app->setStyleSheet(m_previous);
        QApplication::setFont(m_previousFont);
        QApplication::setQuitOnLastWindowClosed(m_quitOnLastWindow);
    }
    ProgramStyleSheetScope(const ProgramStyleSheetScope &) = delete;
    ProgramStyleSheetScope &operator=(const ProgramStyleSheetScope &) = delete;

private:
    QApplication *m_app;
    QString m_previous;
    QFont m_previousFont;
    bool m_quitOnLastWindow;
};
