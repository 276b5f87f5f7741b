#include "widgets/kit/windows/ScreenBlending.h"

#include "platform/ScreenCompositing.h"

#include <QGuiApplication>

namespace {

std::optional<bool> g_answer;

} // namespace

bool ScreenBlending::Available()
{
    if (g_answer)
        return *g_answer;
    // Qt's X11 plugin opens $DISPLAY; the question goes to the same display.
    return Blends(QGuiApplication::platformName(),
                  [] { return ScreenCompositing::ManagerRunning(qgetenv("DISPLAY")); });
}

bool ScreenBlending::Blends(const QString &platform, const std::function<bool()> &compositingManagerRunning)
{
    if (platform != QLatin1String("xcb"))
        return true;
    return compositingManagerRunning();
}

void ScreenBlending::SetAnswer(std::optional<bool> answer)
{
    g_answer = answer;
}
