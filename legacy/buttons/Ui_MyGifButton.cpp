#include "legacy/buttons/Ui_MyGifButton.h"

#include "app/helpers/KeptPictures.h"

#include <QLabel>
#include <QMovie>

Ui_MyGifButton::Ui_MyGifButton(int frameCount, QObject *parent)
    : My_button(frameCount, qobject_cast<QWidget *>(parent))
{
}

void Ui_MyGifButton::SetGif(QString path)
{
    if (!m_label)
        m_label = new QLabel(this);
    // The button owns its one movie: a new picture replaces the old movie.
    QMovie *old = m_movie;
    m_movie = KeptPictures::Movie(path, this);
    m_label->setMovie(m_movie);
    delete old;
    m_label->setGeometry(0, 0, width(), height());
    ShowGif(false);
}

void Ui_MyGifButton::ShowGif(bool show)
{
    if (!m_label || !m_movie)
        return;
    if (show) {
        m_label->show();
        m_movie->start();
        return;
    }
    m_label->hide();
    m_movie->stop();
}
