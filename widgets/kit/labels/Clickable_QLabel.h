#pragma once

#include <QLabel>

// A label that clicks: a press of any mouse button arms it, the next release
// that reaches it emits clicked() and then Iclicked(index), wherever the
// pointer is; leaving does not disarm it. Press and release also get the plain
// widget handling, so the parent sees them as unhandled. Its text is plain
// text (tags and names of server lists); our own markup sets Qt::RichText.
class Clickable_QLabel : public QLabel
{
    Q_OBJECT

public:
    explicit Clickable_QLabel(QWidget *parent);

    void SetIndex(int index);
    int Index() const { return m_index; }

signals:
    void clicked();
    void Iclicked(int);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    // Armed by a press, cleared by the release (subclasses use it as their
    // selected-or-held flag).
    bool m_pressed = false;

private:
    int m_index = 0;
};
