#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/kit/controls/CoverPictureLoader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class Clickable_QLabel;
class My_button;
class QLabel;

// One material of an open group, 161 x 183: its picture and name; while the
// pointer is over it, "删除", "改名" and "编辑" for the user's own material,
// "删除" alone (at the corner) for one collected from the material centre.
// The picture opens the material's detail popup.
class UserCenterMatCollectionsListView_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 161, Height = 183, PictureSize = 138 };

    explicit UserCenterMatCollectionsListView_RowItem(QWidget *table);
    ~UserCenterMatCollectionsListView_RowItem() override;

    // The key is not read.
    void SetItemData(int key, const ListItemDataModel &item);
    // The first entry of the comma-separated list (URL prefix + entry).
    void LoadPicture(const QString &fileNames, const QString &urlPrefix);

    int MaterialId() const { return m_materialId; }
    QString MaterialJson() const { return m_materialJson; }
    bool IsCollected() const { return m_collected; }
    bool HasDownloader() const { return m_picture.HasDownloader(); }
    My_button *DeleteButton() const { return m_delete; }
    My_button *RenameButton() const { return m_rename; }
    My_button *EditButton() const { return m_edit; }
    QLabel *NameLabel() const { return m_name; }
    Clickable_QLabel *Picture() const { return m_pic; }

signals:
    // Declared for the list; never emitted.
    void signal_this_clicked(int id, QString json);
    void signal_item_delete(bool collected, int materialId);

public slots:
    void slot_this_clicked();
    void slot_btn_operation_clicked();
    void slot_btn_edit_name_clicked();
    void slot_btn_edit_mat_clicked();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowPicture(const QString &path);

    My_button *m_delete = nullptr;
    My_button *m_rename = nullptr;
    My_button *m_edit = nullptr;
    QLabel *m_name = nullptr;
    Clickable_QLabel *m_pic = nullptr;
    CoverPictureLoader m_picture{this, SLOT(Slot_head_pic_loaded(QString))};
    int m_materialId = 0;
    QString m_materialJson;
    bool m_collected = false;
};
