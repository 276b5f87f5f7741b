#pragma once

#include "widgets/kit/boxes/MsgBoxFrame.h"

#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>

class MyButtonAlphaBack;
class My_button;
class QLabel;

// The confirmation box with two message lines on a dark 1120 x 750 veil laid
// over the main window; not draggable. exec() is 1 for OK, 0 for Cancel or
// the close button, and goes through MessageAsker as MyMsgBox does. Where the
// screen cannot blend the veil, the box is its panel alone (MsgBoxFrame),
// where the veil would hold it, and the window stays in sight around it.
class MyMsgBox_A : public QDialog
{
    Q_OBJECT

public:
    MyMsgBox_A(int w, int h, QWidget *parent = nullptr);

    // The title is accepted and not shown.
    void setText(const QString &title, const QString &first, const QString &second);
    void setButtonTexts(const QString &ok, const QString &cancel);

    int exec() override;
    // exec()'s question without its nested loop (MyMsgBox::AskLaterThroughAsker):
    // the box opens and this returns at once; answered(1 for OK, else 0) runs
    // later from context's event loop, unless context is gone by then. The
    // box deletes itself once closed: make it with new.
    void AskLater(QObject *context, std::function<void(int)> answered);

    QLabel *firstLabel() const { return m_first; }
    QLabel *secondLabel() const { return m_second; }
    QWidget *panel() const { return m_frame.panel; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_frame.close; }
    // Whether the box shows its veil (the screen blends), else its line.
    bool blended() const { return m_blended; }

    // The panel's corner in the veil of a box of w x h: centred across, and at
    // least 305 pixels down.
    static QPoint PanelInVeil(int w, int h);

public slots:
    void slot_btn_window_mbtn_ok_clicked();
    void slot_btn_window_close_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Both lines, as the question's text.
    QString QuestionText() const;

    MsgBoxFrame m_frame;  // a subclass lays its own widgets out in m_frame.grid
    QString m_title;

private:
    QLabel *m_first = nullptr;
    QLabel *m_second = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    int m_w = 0;
    int m_h = 0;
    bool m_blended = true;
    QRect m_available;
};
