#pragma once

#include "widgets/kit/buttons/My_button.h"

class QLabel;
class QMovie;

// A picture button that can play an animation over its whole area (the
// mini window's transfer button while something transfers).
class Ui_MyGifButton : public My_button
{
    Q_OBJECT

public:
    // A widget parent becomes the button's parent.
    Ui_MyGifButton(int frameCount, QObject *parent);

    // The animation (format from the file) over the button, hidden. A second
    // call replaces the animation; the button owns it.
    void SetGif(QString path);
    // Shows and starts, or hides and stops, the animation; nothing before SetGif.
    void ShowGif(bool show);

    QLabel *AnimationLabel() const { return m_label; }
    QMovie *Movie() const { return m_movie; }

private:
    QLabel *m_label = nullptr;
    QMovie *m_movie = nullptr;
};
