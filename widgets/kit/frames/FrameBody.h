#pragma once

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

// The layout of the older framed windows: the title bar on top, then border
// pictures down both sides and along the bottom (15 px high) around the
// content area, which stays transparent so the window's own background shows
// through.
class FrameBody
{
public:
    // How the border pictures are put on: as style sheets or as palette brushes.
    enum class Look { StyleSheet, Palette };

    // Sets the layout on the window.
    FrameBody(QWidget *window, QWidget *titleBar, QWidget *content, Look look);

    // Fixes the window's size with corners rounded by 4 px; the title bar,
    // once there, takes the window's width and the given height.
    static void ResizeFrame(QWidget *window, QWidget *titleBar, int width, int height, int barHeight);
    // A solid transparent brush on the widget's background role, filled automatically.
    static void MakeTransparent(QWidget *widget);

    QGridLayout *mainLayout() const { return m_main; }
    QGridLayout *bodyLayout() const { return m_layout; }
    QLabel *middleLeft() const { return m_middleLeft; }
    QLabel *middleRight() const { return m_middleRight; }
    QLabel *bottomLeft() const { return m_bottomLeft; }
    QLabel *bottomCentre() const { return m_bottomCentre; }
    QLabel *bottomRight() const { return m_bottomRight; }

private:
    void BuildBody(QWidget *content, Look look);

    QGridLayout *m_main = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    QHBoxLayout *m_bodyRow = nullptr;
    QLabel *m_middleLeft = nullptr;
    QLabel *m_middleRight = nullptr;
    QLabel *m_bottomLeft = nullptr;
    QLabel *m_bottomCentre = nullptr;
    QLabel *m_bottomRight = nullptr;
    QGridLayout *m_layout = nullptr;
};
