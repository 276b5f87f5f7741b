#include "widgets/kit/avatars/UI_Updateable_Avatar.h"

#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

UI_Updateable_Avatar::UI_Updateable_Avatar(int width, int height, QWidget *parent, const QString &mask,
                                           const QString &defaultPicture)
    : UI_UserAvatar(width, height, parent, mask, defaultPicture)
{
    setCursor(Qt::PointingHandCursor);
    m_modify = new QLabel(this);
    m_modify->setAlignment(Qt::AlignCenter);
    m_modify->setFixedSize(width, height);
    m_modify->move(0, 0);
    m_modify->setText(QString::fromUtf8("修改"));
    m_modify->setStyleSheet(".QLabel{background-color:rgba(3,3,3,100);color:rgb(253,253,253);font:16px;}");
    m_modify->hide();
    m_grid->addWidget(m_modify, 0, 0, Qt::AlignCenter);
    m_mask->raise();
}

void UI_Updateable_Avatar::enterEvent(QEvent *event)
{
    UI_UserAvatar::enterEvent(event);
    m_modify->show();
}

void UI_Updateable_Avatar::leaveEvent(QEvent *event)
{
    UI_UserAvatar::leaveEvent(event);
    m_modify->hide();
}

#include "moc_UI_Updateable_Avatar.cpp"
