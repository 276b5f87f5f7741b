#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// The title strip of the older pages, in the least form the album square's
// top page needs: a grid whose row 0, column 2 is left for a subclass, the
// title label, and a double click that toggles the window between maximised
// and normal.
class MainMiddleTop : public QWidget
{
    Q_OBJECT

public:
    explicit MainMiddleTop(QWidget *parent);

    void SetTitle(QString title);
    QLabel *TitleLabel() const { return m_title; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    QGridLayout *m_grid = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_parent = nullptr;
};
