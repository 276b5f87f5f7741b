#pragma once

#include "widgets/kit/windows/DragHandle.h"

#include <QList>

class My_button;
class PK_From;
class QGridLayout;
class QLabel;

// The transparent title bar of PK_From: a title and a close button that runs
// the window's m_close(); presses, moves and releases on the bar drag the
// window (the window decides whether it moves). A type-2 bar (a sliding
// panel) also has buttons 2 and 3 for the panel's two views.
class QDialogtopbar : public DragHandle
{
    Q_OBJECT

public:
    QDialogtopbar(PK_From *owner, int type);
    ~QDialogtopbar() override;

    void setTitle(const QString &title);
    // Buttons 1 to 3 (1 is never made); any other n gives a new unplaced button.
    My_button *button(int n);

    My_button *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }

private:
    void BuildTitleRow(int type);

    QLabel *m_left = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_title = nullptr;
    My_button *m_button1 = nullptr;
    My_button *m_button2 = nullptr;
    My_button *m_button3 = nullptr;
    QGridLayout *m_layout = nullptr;
    QList<My_button *> m_spare;  // handed out by button(n) for other n; deleted with the bar
};
