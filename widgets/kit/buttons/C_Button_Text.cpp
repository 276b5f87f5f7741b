#include "widgets/kit/buttons/C_Button_Text.h"

#include "app/helpers/ThisImageCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

C_Button_Text::C_Button_Text(int frameCount, const QString &imagePath, const QString &caption)
    : QWidget(nullptr), m_frameCount(frameCount)
{
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowMinimumHeight(1, 10);

    const QPixmap picture = ThisImageCommon::PixmapOf(imagePath);
    m_image = NewImageButton(frameCount);
    if (!picture.isNull())
        m_image->setPixmapStrip(picture);

    m_caption = new QLabel(caption);
    m_caption->setTextFormat(Qt::PlainText);
    setFixedSize(60, 60);
    m_grid->addWidget(m_image, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_caption, 1, 0, Qt::AlignCenter);
    setLayout(m_grid);
}

My_button *C_Button_Text::NewImageButton(int frameCount)
{
    auto *button = new My_button(frameCount, nullptr);
    connect(button, &My_button::clicked, this, &C_Button_Text::slot_imageclick);
    return button;
}

void C_Button_Text::slot_imageclick()
{
    emit clicked();
    emit id_clicked(m_id);
}

bool C_Button_Text::setImage(const QString &path, int frameCount)
{
    const QPixmap picture = ThisImageCommon::PixmapOf(path);
    if (picture.isNull())
        return false;
    if (m_image) {
        m_image->disconnect();
        delete m_image;
    }
    m_image = NewImageButton(frameCount);
    m_image->setPixmapStrip(picture);
    m_grid->addWidget(m_image, 0, 0);
    return true;
}

bool C_Button_Text::setText(const QString &text)
{
    if (!m_caption) {
        m_caption = new QLabel(text);
        m_caption->setTextFormat(Qt::PlainText);
        m_grid->addWidget(m_caption, 1, 0);
        return true;
    }
    m_caption->setText(text);
    return true;
}

void C_Button_Text::setState(int n)
{
    if (!m_image)
        return;
    if (n < 1 || n > m_frameCount)
        n = 1;
    m_image->setState(n);
}

void C_Button_Text::setBadge(int count)
{
    if (m_image)
        m_image->setBadge(count, false);
}

bool C_Button_Text::setClickable(bool on)
{
    if (!m_image)
        return false;
    m_image->setClickable(on);
    return true;
}

bool C_Button_Text::setHint(const QString &text)
{
    if (!m_image)
        return false;
    m_image->setHintText(text);
    return true;
}

#include "moc_C_Button_Text.cpp"
