#pragma once

#include <QWidget>

class MenuItemDataModel;
class QLabel;

// One row of the chooser's first-level list: an icon and the section's name,
// a hover look and a chosen look. The row's id is its position in the list.
class ModelCategorySectionRow : public QWidget
{
    Q_OBJECT

public:
    explicit ModelCategorySectionRow(QWidget *parent);

    // Keeps the row id and the node and shows the node's name.
    void SetItemData(int id, MenuItemDataModel *item);
    // The chosen look and flag.
    void SetChoosed();
    // When the row has that id: clears the chosen flag and look; true then.
    bool UnChooseIfId(int id);
    MenuItemDataModel *GetItem() const { return m_item; }
    int GetId() const { return m_id; }
    bool IsChoosed() const { return m_choosed; }
    QLabel *nameLabel() const { return m_name; }

signals:
    // (menu type 0, row id, node) on a click.
    void signal_this_clicked(int, int, MenuItemDataModel *);

public slots:
    void slot_this_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowLook(bool lit);

    QLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    int m_id = 0;
    MenuItemDataModel *m_item = nullptr;
    bool m_choosed = false;
};
