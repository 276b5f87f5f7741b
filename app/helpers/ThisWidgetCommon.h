#pragma once

#include <QString>
#include <QtGlobal>
#include <QUrl>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPixmap;
class QProgressBar;
class QWidget;

// Widget, layout, desktop and window helpers. GUI thread only.
// Palette roles: 0 window background, 1 base (input fields), 2 dark; any other
// value sets no colour but still applies the palette.
class ThisWidgetCommon
{
public:
    static bool SetBackgroundColor(QWidget *widget, int red, int green, int blue, int role);
    static bool SetBackgroundColorAlpha(QWidget *widget, int red, int green, int blue, int alpha, int role);
    // False when a non-empty path does not load; an empty path sets a
    // transparent brush.
    static bool SetBackgroundPixmap(QWidget *widget, const QString &path, int role, bool fixSize);
    static void SetBackgroundImageStyle(QWidget *widget, const QString &path, bool fixSize);
    static bool SetBackgroundBrush(QWidget *widget, const QPixmap &picture);
    static bool ZeroGridLayout(QGridLayout *layout);
    static bool ZeroBoxLayout(QBoxLayout *layout);
    // Shows done of total on the bar. The bar counts in int: totals past its
    // range are scaled down (both numbers alike) instead of wrapping. A total
    // of 0 or less leaves the bar alone.
    static void SetBarProgress(QProgressBar *bar, qint64 done, qint64 total);

    static bool OpenUrl(const QString &url);
    static bool OpenQUrl(const QUrl &url);
    // For addresses that come from a server or a web page: only http and
    // https addresses with a host reach the desktop's opener; anything else
    // (local files, programs, other schemes) is logged under who and refused.
    // In the program the opener starts on a worker (DesktopOpener, the
    // handler of web addresses): the GUI thread only hands the address over.
    static bool OpenWebUrl(const QUrl &url, const QString &who);
    static bool OpenLocalFile(const QString &path);
    // Shows the file's folder in the desktop's file manager.
    static void SelectInExplorer(const QString &path);
    // Shows the file's folder when the file exists; otherwise tells the user
    // the file is gone and returns false.
    static bool ShowFileInExplorer(const std::string &gbkPath);
    // The path as the file manager is given it: "//" folded, drive letters
    // mapped to their mount points.
    static QString ExplorerPath(const QString &path);

    // Returns after ms milliseconds, handling events meanwhile; 0 returns at once.
    static void WaitMs(int ms);

    static bool RaiseWindow(QWidget *widget, bool top);
    static bool SetWindowTopmost(QWidget *widget, bool on);
    // A tool tip that shows text from outside as written (a tool tip takes
    // markup whenever the text looks like it); empty stays empty.
    static QString PlainToolTip(const QString &text);
    // A one-line label narrower than its text (in its style sheet's font)
    // grows to the text's width, a fixed width too; a wider one stays.
    static void WidenToText(QLabel *label);
    // The text whole when it fits in maxWidth pixels (in the label's style
    // sheet font), else cut with "…" and whole in the tool tip; returns the
    // width the shown text takes. The label shows plain text from then on.
    static int SetTextWithin(QLabel *label, const QString &text, int maxWidth);
    // Sets the style sheet only when it differs from the one the widget has:
    // setting a sheet polishes the widget and all its children again, which
    // a hover or a page switch would otherwise pay for every time. Returns
    // whether the sheet changed.
    static bool SetStyleSheetIfNew(QWidget *widget, const QString &sheet);
};
