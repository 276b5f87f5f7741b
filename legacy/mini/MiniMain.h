#pragma once

#include <QWidget>

class MiniMainBottom;
class MiniMainMiddle;
class MiniMainTop;
class QGridLayout;

// The mini window: a 280 px wide frame of a title area, a middle area and a
// bottom bar, with a side panel shown in mini mode. Registered with the UI
// hub as 6.
class MiniMain : public QWidget
{
    Q_OBJECT

public:
    explicit MiniMain(QWidget *parent);
    ~MiniMain() override;

    Q_INVOKABLE void SetPanelVisible(bool visible);
    // The main window's size switch tells the frame; it has nothing to change.
    Q_INVOKABLE void SetNormalRect(int maximised);
    MiniMainMiddle *GetMiddle() const { return m_middle; }

    MiniMainTop *Top() const { return m_top; }
    MiniMainBottom *Bottom() const { return m_bottom; }
    QWidget *SidePanel() const { return m_panel; }

private:
    QGridLayout *m_grid = nullptr;
    MiniMainTop *m_top = nullptr;
    MiniMainMiddle *m_middle = nullptr;
    MiniMainBottom *m_bottom = nullptr;
    QWidget *m_panel = nullptr;
};
