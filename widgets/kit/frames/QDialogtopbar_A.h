#pragma once

#include "widgets/kit/windows/DragHandle.h"

class My_button;
class PK_From_A;
class QGridLayout;
class QLabel;

// The transparent title bar of PK_From_A: a logo and a close button that runs
// the window's m_close(); its title stays hidden. Presses, moves and releases
// on the bar drag the window.
class QDialogtopbar_A : public DragHandle
{
    Q_OBJECT

public:
    explicit QDialogtopbar_A(PK_From_A *owner);

    // Kept in the hidden title label.
    void setTitle(const QString &title);
    // Accepted; the logo stays as it is.
    void setIcon(const QString &picture);

    My_button *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_left = nullptr;
    My_button *m_logo = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_title = nullptr;
    QGridLayout *m_layout = nullptr;
};
