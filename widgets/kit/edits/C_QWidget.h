#pragma once

#include <QWidget>

// A plain widget that turns its mouse press, release, enter and leave into
// signals and runs none of the default handling (a press is not passed on to
// its parent).
class C_QWidget : public QWidget
{
    Q_OBJECT

public:
    explicit C_QWidget(QWidget *parent);

signals:
    void signalsMousePEvent(QMouseEvent *e);
    void signalsMouseREvent(QMouseEvent *e);
    void signalsenterEvent(QEvent *e);
    void signalsleaveEvent(QEvent *e);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
};
