#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QTimer;

// A widget whose whole drawing fades through the animatable property
// `opacity` (1.0 at construction). Its look is built on content(): a widget
// of its own, the widget's size, never shown; the widget paints a picture of
// it at the opacity. A frame of a fade paints that picture and nothing else.
// Rendering the widgets themselves (an opacity effect does, at every frame)
// first brings the whole window they sit in up to date: every pending move,
// resize and layout of its hidden pages, tens of milliseconds in the main
// window, and a walk of all its widgets each frame after.
//
// The picture is taken at the first paint after RenewPicture(), which the
// subclass calls whenever it changed the content; a resize renews it too.
// Widgets that must take the pointer (a link spot) stay on the widget itself,
// over the picture, and draw nothing of their own.
//
// The content is never on the screen, so assistive tools find none of its
// texts: the subclass hands what the picture says to SetReadableText, which
// makes it the widget's accessible name and description.
//
// A new opacity is painted through the event loop, a frame at most every
// kFrameMs, with the newest opacity: the widget lies over others (the main
// window's cards), and each frame of it paints them again; an animation
// asks for far more frames than a fade needs.
class WidgetAlphaBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    static constexpr int kFrameMs = 40;

    explicit WidgetAlphaBase(QWidget *parent);
    ~WidgetAlphaBase() override;

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal value);
    QWidget *content() const { return m_content.get(); }
    // How many pictures of the content were taken so far.
    int picturesTaken() const { return m_picturesTaken; }

protected:
    void RenewPicture();
    void SetReadableText(const QString &text);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TakePicture();
    // Asks for the frame that shows the opacity, at the pace.
    void ScheduleFrame();

    qreal m_opacity = 1.0;
    std::unique_ptr<QWidget> m_content;
    QPixmap m_picture;
    bool m_pictureStale = true;
    int m_picturesTaken = 0;
    QElapsedTimer m_sinceFrame;  // since the last frame was asked for
    QTimer *m_frameLater = nullptr;
};
