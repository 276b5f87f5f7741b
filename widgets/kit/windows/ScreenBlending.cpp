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
    // Asked of the application's own X connection: a connection of its own
    // would read the X authority file on the GUI thread at every box.
    return Blends(QGuiApplication::platformName(), [] { return ScreenCompositing::ManagerRunningForApplication(); });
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
