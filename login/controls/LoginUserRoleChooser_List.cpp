#include "login/controls/LoginUserRoleChooser_List.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "login/controls/LoginUserRoleChooser.h"
#include "login/controls/LoginUserRoleChooser_RowItem.h"

#include <QGridLayout>

LoginUserRoleChooser_List::LoginUserRoleChooser_List(LoginUserRoleChooser *field,
                                                     const QList<TagItemDataModel> &roles)
    : QWidget(field, Qt::Popup), m_field(field)
{
    setFixedSize(Width, Height);
    ThisImageCommon::SetRoundedMask(this, 2.0);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_frame = new QWidget(this);
    m_frame->setFixedSize(Width, Height);
    m_frame->setStyleSheet("QWidget{background:white;border: 1px solid rgb(222,222,222); border-radius: 2px;}");
    m_grid->addWidget(m_frame, 0, 0);

    // The rows lie over the frame: made later, they stack above it.
    m_rowGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_rowGrid);
    m_grid->addLayout(m_rowGrid, 0, 0);
    for (int i = 0; i < roles.size(); ++i) {
        auto *row = new LoginUserRoleChooser_RowItem(this);
        row->SetRole(roles[i]);
        m_rowGrid->addWidget(row, i, 0);
        m_rowGrid->setRowStretch(i, 1);
        m_rows << row;
        connect(row, &Clickable_QLabel::Iclicked, m_field, &LoginUserRoleChooser::Slot_item_clicked);
    }
}
