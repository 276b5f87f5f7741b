#pragma once

#include "widgets/kit/boxes/MsgBoxFrame.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class MyButtonAlphaBack;
class My_button;
class QLabel;

// The program's own confirmation box: frameless and draggable, with a soft
// shadow, a blue title band, one word-wrapped message and "取消" / "确定".
// Created on the caller's stack; exec() is 1 for OK and 0 for Cancel or the
// close button. Every box goes through MessageAsker, so an installed answerer
// answers in the user's place (answer 0 is OK).
class MyMsgBox : public QDialog
{
    Q_OBJECT

public:
    MyMsgBox(int w, int h, QWidget *parent = nullptr);

    // The title is accepted and not shown. The message label is 8 pixels per
    // GBK byte of the message wide, at most w - 60.
    void setText(const QString &title, const QString &message);
    // An empty text keeps the button's text.
    void setButtonTexts(const QString &ok, const QString &cancel);

    int exec() override;

    QLabel *messageLabel() const { return m_message; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_frame.close; }
    QWidget *panel() const { return m_frame.panel; }
    // Whether the box shows its shadow (the screen blends), else its line.
    bool blended() const { return m_blended; }

    // Where a box of w x h opens for the main window's corner `origin`: centred
    // on the 1120 x 750 window, then clamped into `available`.
    static QPoint PlaceOnScreen(const QPoint &origin, int w, int h, const QRect &available);
    // The buttons of every box: 'ok' blue, otherwise grey, with the text style given.
    static MyButtonAlphaBack *MakeButton(QWidget *parent, bool ok, const QSize &size, const QString &textStyle);
    // Runs a box through MessageAsker (buttons OK, Cancel); 1 for OK, else 0.
    static int AskThroughAsker(QDialog *box, const QString &title, const QString &text, const QString &ok,
                               const QString &cancel);
    // The same without a nested loop (MessageAsker::AskLater): the box opens
    // (modal to its window) and the call returns at once; answered(1 for OK,
    // else 0) runs later from context's event loop, unless context is gone
    // by then. The box is deleted once it is closed, or at once when it was
    // not shown.
    static void AskLaterThroughAsker(QDialog *box, const QString &title, const QString &text, const QString &ok,
                                     const QString &cancel, QObject *context, std::function<void(int)> answered);

public slots:
    void slot_btn_window_mbtn_ok_clicked();
    void slot_btn_window_close_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QString m_title;

private:
    void BuildUi();

    MsgBoxFrame m_frame;
    QLabel *m_message = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    int m_w = 0;
    int m_h = 0;
    bool m_blended = true;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_dragOffset;
    QPoint m_windowPos;
    QRect m_available;
};
