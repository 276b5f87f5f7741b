#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

class QGridLayout;

// One role of the chooser's list: its text, greyed and moved 9 pixels to the
// left while hovered. Its click index is the role id.
class LoginUserRoleChooser_RowItem : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit LoginUserRoleChooser_RowItem(QWidget *parent);

    void SetRole(const TagItemDataModel &role);
    QLabel *textLabel() const { return m_text; }
    QGridLayout *grid() const { return m_grid; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
};
