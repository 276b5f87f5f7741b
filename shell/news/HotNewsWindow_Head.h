#pragma once

#include "widgets/kit/windows/DragHandle.h"

#include <QMap>
#include <QMutex>

class HotNewsWindow;
class My_button;
class Welcome_Nick;

// The news window's picture title bar: minimise and close, the greeting and
// the six channel buttons (keys 1 to 6). Dragging it moves the window.
class HotNewsWindow_Head : public DragHandle
{
    Q_OBJECT
public:
    explicit HotNewsWindow_Head(HotNewsWindow *parent);

    // The channel's button is shown pressed and stops clicking; the others
    // rest and click again.
    void SelectMenu(int index);
    void SetNick(const QString &nick);

    My_button *ChannelButton(int index);
    Welcome_Nick *Greeting() const { return m_nick; }
    My_button *MinimizeButton() const { return m_btnMini; }
    My_button *CloseButton() const { return m_btnClose; }

private:
    My_button *m_btnMini = nullptr;
    My_button *m_btnClose = nullptr;
    QMap<int, My_button *> m_menus;
    QMutex m_menusMutex;
    Welcome_Nick *m_nick = nullptr;
};
