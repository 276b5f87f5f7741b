#include "login/controls/LoginUserRoleChooser.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "login/controls/LoginUserRoleChooser_List.h"

#include <QGridLayout>

LoginUserRoleChooser::LoginUserRoleChooser(QWidget *parent) : Clickable_QLabel(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 26);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(3, 33);
    for (int column : {0, 2, 3})
        m_grid->setColumnStretch(column, 0);

    m_value = new QLabel(this);
    m_value->setTextFormat(Qt::PlainText);  // role names come from the server
    m_value->setStyleSheet("color:rgb(68,68,68);font:12px;");
    m_grid->addWidget(m_value, 0, 1, Qt::AlignVCenter);

    m_arrow = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_arrow, ":images/voqvr/login/v1/ic_drop_down.png", 0, true);
    m_grid->addWidget(m_arrow, 0, 3, Qt::AlignCenter);

    const QList<TagItemDataModel> roles = Roles();
    for (const TagItemDataModel &role : roles)
        m_roles.insert(role.Get_Id(), role.Get_Name());
    m_list = new LoginUserRoleChooser_List(this, roles);
    m_list->hide();

    connect(this, &Clickable_QLabel::clicked, this, &LoginUserRoleChooser::slot_clicked_btn_drop_down);
}

QList<TagItemDataModel> LoginUserRoleChooser::Roles()
{
    return {
        {1, QString::fromUtf8("个人业主")},   {2, QString::fromUtf8("设计师")},
        {3, QString::fromUtf8("装饰企业")},   {4, QString::fromUtf8("家居建材业")},
        {5, QString::fromUtf8("房地产企业")}, {6, QString::fromUtf8("其他")},
    };
}

void LoginUserRoleChooser::slot_clicked_btn_drop_down()
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_list->setGeometry(corner.x(), corner.y() + 41, LoginUserRoleChooser_List::Width,
                        LoginUserRoleChooser_List::Height);
    m_list->show();
}

void LoginUserRoleChooser::Slot_item_clicked(int id)
{
    m_value->setText(m_roles.value(id, "unknown"));
    m_list->hide();
    m_roleId = id;
    emit signal_menu_button_click(id);
}
