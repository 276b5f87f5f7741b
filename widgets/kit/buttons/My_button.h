#pragma once

#include <QLabel>
#include <QPixmap>

// The picture button of the program: a label that shows one frame of a
// horizontal strip of equal frames (1 rest, 2 hover, 3 pressed), switches
// frames on hover and press, and clicks on the release that follows a press.
// GUI thread only.
class My_button : public QLabel
{
    Q_OBJECT

public:
    My_button(int frameCount, QWidget *parent);

    // Loads the strip (format from the content; a failed load gives an
    // invisible 0 x 0 button) and hands it to setPixmapStrip.
    void setImage(const QString &path);
    // State 0; shows frame 1; fixes the size to one frame.
    void setPixmapStrip(const QPixmap &strip);
    // Shows frame n (1 when n is out of range); state() keeps n as given.
    void setState(int n);
    int state() const { return m_state; }
    void refreshState();
    // Off: hover and press change nothing and nothing is clicked.
    void setClickable(bool on);
    // The value sent with Iclicked(int).
    void setKey(int key);

signals:
    void clicked();
    void Dclicked(long id);
    void Iclicked(int _key);
    void mouseIn();
    void mouseOut();
    void dowm_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_state = 0;
    int m_key = 0;
    int m_frameCount = 1;
    QPixmap m_strip;
    bool m_clickable = true;
    long m_clickValue = 0;
    bool m_pressed = false;
};
