#pragma once

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class MenuItemDataModel;
class SideBar_ViewTable_RowItem_Son;

// The chooser's first level: the ten sections of the model library in a
// fixed order, one row each; a click marks the row and names the section.
class MainPageUploadToModelLibMenu_FirstLevel : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageUploadToModelLibMenu_FirstLevel(QWidget *parent);
    ~MainPageUploadToModelLibMenu_FirstLevel() override;

    // Marks the row at the position (1 to 10) and unmarks every other.
    void SetChosen(int position);

    // Position -> (section id, display name), positions from 1.
    const QMap<int, QPair<int, QString>> &Entries() const { return m_entries; }
    SideBar_ViewTable_RowItem_Son *Row(int position);

signals:
    // (type passed through, section id, display name).
    void signal_btn_Iclicked(int, int, QString);
    void signal_mbtn_back_clicked();

public slots:
    void slot_this_clicked(int type, int position);

private:
    void setupUi();

    QMap<int, QPair<int, QString>> m_entries;
    QMap<int, SideBar_ViewTable_RowItem_Son *> m_rows;
    QMutex m_rowsMutex;
    std::vector<std::unique_ptr<MenuItemDataModel>> m_nodes;
};
