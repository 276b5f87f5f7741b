/*
 * Shows one chosen filter value as a framed chip and lets the user clear it. Slot_UpdateTitleValue
 * fills the labels, fits the width and shows the chip, or hides it when there is nothing to show.
 * The clear button hides the chip and emits signal_clear_choose; enter and leave events switch
 * button, title and frame together between two looks.
 */
#include "library/filters/foldable/TagsFilterMenuTitle.h"

#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

namespace {
const char kTitleRest[] = "color:rgb(136,136,136);font:14px;";
const char kTitleHover[] = "color:rgb(20,172,213);font:14px;";
const char kFrameRest[] = ".QLabel{background-color:transparent;border:1px solid rgb(187,187,187 );}";
const char kFrameHover[] = ".QLabel{background-color:transparent;border:1px solid rgb(20,172,213);}";
}

TagsFilterMenuTitle::TagsFilterMenuTitle(QWidget *parent) : QLabel(parent), m_parent(parent)
{
    setFixedSize(120, 24);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(kTitleRest);
    m_value = new QLabel(this);
    m_value->setTextFormat(Qt::PlainText);  // the chosen tag's name, from the server
    m_value->setStyleSheet("color:rgb(20,172,213);font:14px;");
    m_clear = new My_button_Style_B(2, this);
    m_clear->setImage(":images/voqvr/main/v1/btn_clear_choose.png");
    m_clear->setState(1);
    m_frame = new QLabel(this);
    m_frame->setStyleSheet(".QLabel{background-color:transparent;border:1px solid rgb(187,187,187);}");
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setColumnMinimumWidth(0, 5);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnMinimumWidth(2, 10);
    m_grid->setColumnStretch(3, 1);
    m_grid->setColumnStretch(4, 0);
    m_grid->setColumnMinimumWidth(5, 23);
    m_grid->setColumnMinimumWidth(6, 10);
    m_grid->addWidget(m_frame, 0, 0, 1, 6);
    m_grid->addWidget(m_title, 0, 1);
    m_grid->addWidget(m_value, 0, 3);
    m_grid->addWidget(m_clear, 0, 5);
    // The frame was created after the button and spans its column, so it would lie on top and take
    // its clicks. Title and value stay under the frame and show through its transparent
    // background.
    m_clear->raise();
    connect(m_clear, &My_button::clicked, this, &TagsFilterMenuTitle::slot_del_button_clicked);
}

QString TagsFilterMenuTitle::TitleText() const
{
    return m_title->text();
}

QString TagsFilterMenuTitle::ValueText() const
{
    return m_value->text();
}

void TagsFilterMenuTitle::slot_del_button_clicked()
{
    // Only hides: both labels keep their texts, so TitleText and ValueText still return the last
    // pair shown.
    hide();
    emit signal_clear_choose();
}

void TagsFilterMenuTitle::Slot_UpdateTitleValue(QString title, QString value)
{
    if (value.isEmpty() || value.contains(QStringLiteral("全部"))) {
        hide();
        return;
    }
    m_title->setText(title);
    m_value->setText(value);
    // Allows 14 pixels a character, the labels' font size, plus 52 fixed. A title of 2 characters
    // with a value of 4 gives 56 + 28 + 52 = 136.
    setFixedWidth(14 * value.size() + 14 * title.size() + 52);
    show();
}

void TagsFilterMenuTitle::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    m_clear->setState(2);
    m_title->setStyleSheet(kTitleHover);
    m_frame->setStyleSheet(kFrameHover);
}

void TagsFilterMenuTitle::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_clear->setState(1);
    m_title->setStyleSheet(kTitleRest);
    m_frame->setStyleSheet(kFrameRest);
}
