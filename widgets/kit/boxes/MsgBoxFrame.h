#pragma once

class My_button;
class QDialog;
class QGridLayout;
class QLabel;
class QWidget;

// The frame of the program's confirmation boxes (MyMsgBox, MyMsgBox_A): a
// frameless translucent dialog under a dark veil, a white w x h panel in the
// middle of the dialog's grid, and in the panel's own grid a title row 30
// pixels high holding the blue band and the title label (empty: the boxes
// never show their title), a spacer row under it across all five columns,
// and the close button in the panel's top right corner. The box sizes and
// places itself, styles the title label and lays its lines and buttons out in
// the panel's grid. Where the screen cannot blend a translucent window over
// the others (ScreenBlending), the shadow and the veil would show black: the
// box is then the panel within a 1-pixel grey line, standing where the panel
// stands in the blended box.
struct MsgBoxFrame
{
    // Frameless; translucent when the screen blends. Returns whether it does.
    static bool Dress(QDialog *box);
    // The unblended box's line around the panel.
    static void PaintLine(QDialog *box);
    enum { LineWidth = 1 };
    // The dialog's grid, the panel and its grid, the band, the title label
    // and the spacer, made in that order.
    static MsgBoxFrame Build(QDialog *box, int w, int h);
    // Made once the box's own widgets are, and raised over them.
    My_button *AddCloseButton();

    QGridLayout *outer = nullptr;
    QWidget *panel = nullptr;
    QGridLayout *grid = nullptr;
    QWidget *band = nullptr;
    QLabel *title = nullptr;
    QWidget *spacer = nullptr;
    My_button *close = nullptr;
};
