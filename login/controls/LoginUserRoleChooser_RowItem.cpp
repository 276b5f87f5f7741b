#include "login/controls/LoginUserRoleChooser_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

LoginUserRoleChooser_RowItem::LoginUserRoleChooser_RowItem(QWidget *parent) : Clickable_QLabel(parent)
{
    setFixedHeight(30);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 26);
    m_grid->setColumnMinimumWidth(1, 9);
    m_grid->setColumnStretch(2, 1);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);  // role names come from the server
    m_text->setStyleSheet("background-color:transparent;color:rgb(102,102,102);font:12px;");
    m_grid->addWidget(m_text, 0, 2, Qt::AlignVCenter);
}

void LoginUserRoleChooser_RowItem::SetRole(const TagItemDataModel &role)
{
    SetIndex(role.Get_Id());
    m_text->setText(role.Get_Name());
}

void LoginUserRoleChooser_RowItem::enterEvent(QEvent *event)
{
    Clickable_QLabel::enterEvent(event);
    setStyleSheet(".LoginUserRoleChooser_RowItem{background:rgb(222,222,222);border: 1px solid rgb(222,222,222); "
                  "border-radius: 4px;}");
    m_grid->setColumnMinimumWidth(1, 0);
}

void LoginUserRoleChooser_RowItem::leaveEvent(QEvent *event)
{
    Clickable_QLabel::leaveEvent(event);
    setStyleSheet(".LoginUserRoleChooser_RowItem{background:transparent;}");
    m_grid->setColumnMinimumWidth(1, 9);
}
