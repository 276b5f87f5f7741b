#include "platform/WindowLookup.h"

std::atomic<WindowLookup *> WindowLookup::s_current{nullptr};

WindowLookup *WindowLookup::Current()
{
    WindowLookup *lookup = s_current.load();
    if (lookup)
        return lookup;
    static DesktopWindowLookup desktop;
    return &desktop;
}

void WindowLookup::SetCurrent(WindowLookup *lookup)
{
    s_current.store(lookup);
}
