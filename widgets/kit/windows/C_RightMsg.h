#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// A fixed 220 x 120 frameless corner panel that shows one notice picture
// over its background; hidden until its owner shows it.
class C_RightMsg : public QWidget
{
    Q_OBJECT

public:
    explicit C_RightMsg(QWidget *parent);

    void setPictureVisible(bool on);
    QLabel *pictureLabel() const { return m_picture; }

private:
    QLabel *m_picture = nullptr;
    QGridLayout *m_grid = nullptr;
};
