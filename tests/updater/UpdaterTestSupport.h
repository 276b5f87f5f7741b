#pragma once

// Helpers of the updater tests: standard output caught into a file, and
// waiting for a signal with a guard that only keeps a broken run from hanging.

#include "app/helpers/ThisStringCommon.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QMouseEvent>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

void VoqInitResources();

namespace updatertest {

// The compiled-in pictures, registered once per test program.
inline void UsePictures()
{
    static const bool done = [] {
        VoqInitResources();
        return true;
    }();
    (void)done;
}

// While it lives, what the process writes to standard output goes to a
// temporary file; Text() reads it back (as bytes: the updater writes GBK).
class StdoutCapture
{
public:
    StdoutCapture()
    {
        m_file.open();
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { Restore(); }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    QByteArray Text()
    {
        std::fflush(stdout);
        QFile in(m_file.fileName());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

inline QByteArray Gbk(const QString &text)
{
    const std::string bytes = QStringToGbk(text);
    return QByteArray(bytes.data(), int(bytes.size()));
}

// A left-button mouse event at a point of the screen, sent to a window.
inline void Mouse(QWidget *window, QEvent::Type type, const QPoint &global)
{
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

} // namespace updatertest
