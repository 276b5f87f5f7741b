#pragma once

#include <QLabel>
#include <QPixmap>

// The picture button of the program: a label that shows one frame of a
// horizontal strip of equal frames (1 rest, 2 hover, 3 pressed), switches
// frames on hover and press, and clicks on the release that follows a press.
// An optional count badge is painted over the frame (its number, as drawn, is
// the accessible description). GUI thread only.
class My_button : public QLabel
{
    Q_OBJECT

public:
    My_button(int frameCount, QWidget *parent);

    // Loads the strip (format from the content; a failed load gives an
    // invisible 0 x 0 button) and hands it to setPixmapStrip.
    void setImage(const QString &path);
    // State 0; shows frame 1 without badge; fixes the size to one frame.
    void setPixmapStrip(const QPixmap &strip);
    // Shows frame n (1 when n is out of range) with the badge; state() keeps n as given.
    void setState(int n);
    int state() const { return m_state; }
    void refreshState();
    void setBadge(int count, bool flat);
    void setClickable(bool on);
    bool isClickable() const { return m_clickable; }
    void setHintText(const QString &text);
    // Press and release also go to the plain widget handling first, so the
    // parent sees them as unhandled.
    void setPassEvents(bool on);
    void setKey(int key);
    void setClickValue(long value);
    // Takes effect for the events and setState at once, for the frame width
    // at the next setImage or setPixmapStrip.
    void setFrameCount(int n);
    int frameCount() const { return m_frameCount; }
    void moveTo(int x, int y);
    void emitClicked();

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

    // For the buttons whose frame only their owner sets (My_button_Style_B,
    // My_button_Style_A): hover and press change no frame, the clickable
    // flag is not looked at and Iclicked(int) is not sent; the press is never
    // handed to the parent and the release always is.
    void SetOwnerFramed() { m_ownerFramed = true; }

private:
    // The release's signals; an exception thrown by a connected slot is
    // caught here so the button stays usable. withKey: Iclicked first.
    void EmitReleaseSignals(bool withKey);
    QPixmap BadgedFrame(int n) const;
    // The frame shown now (0: none known) and its picture's key: a state set
    // again (every tab on every page switch) cuts and paints nothing anew,
    // unless someone set another picture meanwhile.
    int m_shownFrame = 0;
    qint64 m_shownKey = 0;
    QSize m_shownSize;

    bool m_ownerFramed = false;
    bool m_pressed = false;

    int m_state = 0;
    int m_badgeCount = 0;
    int m_key = 0;
    bool m_passEvents = false;
    int m_frameCount = 1;
    QPixmap m_strip;
    bool m_clickable = true;
    bool m_badgeFlat = false;
    long m_clickValue = 0;
};
