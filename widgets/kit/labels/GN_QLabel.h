#pragma once

#include <QLabel>

// A label whose mouse and hover events get the plain widget handling, so a
// press is not taken by label text interaction and reaches the parent as
// unhandled (the text part of the style-sheet buttons, list rows). Its text
// is plain text.
class GN_QLabel : public QLabel
{
    Q_OBJECT

public:
    explicit GN_QLabel(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
