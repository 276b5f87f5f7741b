#pragma once

class QGridLayout;
class QString;
class QWidget;

// The frame the user's side windows (news box, settings) share: a frameless
// window centred on the screen, and its white middle band between two grey
// borders one pixel wide.
class SideWindowFrame
{
public:
    // Frameless, centred on the primary screen's free area (at 0,0 without
    // a screen), the program's icon, the title, corners rounded.
    static void Place(QWidget *window, int width, int height, const QString &title);
    // The band and its grid: the borders stand in columns 0 and 2, column 1
    // (stretched) is the caller's.
    static QGridLayout *Middle(QWidget *parent, QWidget **band, QWidget **leftBorder, QWidget **rightBorder);
};
