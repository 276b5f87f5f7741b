#pragma once

#include <QLabel>

class C_IconText;

// A text of a file item row: after its own handling of enter, leave, press
// and release it hands the event to the row, so a hover or click on any of
// the row's texts acts like one on the row. Its text is plain text.
class PK_Label : public QLabel
{
    Q_OBJECT

public:
    // Without parent: the owner's layout adopts it.
    explicit PK_Label(C_IconText *owner);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    C_IconText *m_owner = nullptr;
};
