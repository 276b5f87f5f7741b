#pragma once

#include "data/records/TagItemDataModel.h"

#include <QList>
#include <QWidget>

class LoginUserRoleChooser;
class LoginUserRoleChooser_RowItem;
class QGridLayout;

// The popup list of the role chooser: one row a role on a white rounded
// frame. A chosen row goes to the field's Slot_item_clicked.
class LoginUserRoleChooser_List : public QWidget
{
    Q_OBJECT

public:
    enum { Width = 160, Height = 180 };

    LoginUserRoleChooser_List(LoginUserRoleChooser *field, const QList<TagItemDataModel> &roles);

    QList<LoginUserRoleChooser_RowItem *> rows() const { return m_rows; }

private:
    LoginUserRoleChooser *m_field = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_frame = nullptr;
    QGridLayout *m_rowGrid = nullptr;
    QList<LoginUserRoleChooser_RowItem *> m_rows;
};
