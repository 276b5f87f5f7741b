#include "legacy/buttons/Ui_ButtonLoadingNow.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QMovie>

Ui_ButtonLoadingNow::Ui_ButtonLoadingNow(QString pictureBase, QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_pictureBase(pictureBase)
{
    m_button = new My_button(1, this);
    m_button->setImage(m_pictureBase + ".png");
    m_label = new QLabel(this);
    m_movie = KeptPictures::Movie(m_pictureBase + ".gif", nullptr);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_button, 0, 0);
    m_grid->addWidget(m_label, 1, 0);
    m_label->setMovie(m_movie);

    connect(m_button, &My_button::clicked, this, &Ui_ButtonLoadingNow::slot_btn_load_clicked);
    SetLoading(false);
}

// The movie has no parent (the label does not own it): it goes with the button.
Ui_ButtonLoadingNow::~Ui_ButtonLoadingNow()
{
    m_label->setMovie(nullptr);
    delete m_movie;
}

void Ui_ButtonLoadingNow::SetLoading(bool loading)
{
    m_loading = loading;
    m_button->setVisible(!loading);
    m_label->setVisible(loading);
    if (loading)
        m_movie->start();
    else
        m_movie->stop();
}

void Ui_ButtonLoadingNow::slot_btn_load_clicked()
{
    emit signal_btn_clicked();
}
