#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QList>
#include <QMap>
#include <QString>

class LoginUserRoleChooser_List;
class QGridLayout;

// The registration page's drop-down with which a new user says who they are:
// six fixed roles in a popup list under the field; the field shows the chosen
// role, keeps its id for the registration request and signals every choice.
class LoginUserRoleChooser : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit LoginUserRoleChooser(QWidget *parent);

    // The chosen role's id; -1 before the first choice.
    int GetRoleId() const { return m_roleId; }
    // The six roles in list order (id, text).
    static QList<TagItemDataModel> Roles();

    QLabel *valueLabel() const { return m_value; }
    QWidget *arrowWidget() const { return m_arrow; }
    LoginUserRoleChooser_List *listPopup() const { return m_list; }

signals:
    void signal_menu_button_click(int);

public slots:
    void slot_clicked_btn_drop_down();
    void Slot_item_clicked(int id);

private:
    QMap<int, QString> m_roles;
    int m_roleId = -1;
    QGridLayout *m_grid = nullptr;
    QLabel *m_value = nullptr;
    QWidget *m_arrow = nullptr;
    LoginUserRoleChooser_List *m_list = nullptr;
};
