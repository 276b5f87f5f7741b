#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class Clickable_QLabel;
class My_button;
class QGridLayout;
class QLabel;

// The card of one scene plan of the user: picture, name, a grey badge and,
// while the pointer rests on it, the open and delete buttons. The custom and
// standard plan cards and the user centre's panorama card derive from it:
// the constructor builds the whole card, subclasses hide or add widgets and
// replace the three virtual operations.
class MyProjectListView_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 206, Height = 178, PictureWidth = 173, PictureHeight = 138 };

    explicit MyProjectListView_RowItem(QWidget *table);
    ~MyProjectListView_RowItem() override;

    // Fetches the card picture (the first of the comma-separated names after
    // base); nothing here.
    virtual void LoadHeadPicture(QString names, QString base);
    // Fills the card from one item of the page (position: 1-based place in the page).
    virtual void SetItemData(int position, ListItemDataModel item);
    // The fetched picture; nothing here.
    virtual void OnHeadPictureLoaded(QString path);

    // True for a scene in its normal state; otherwise the user is told why it
    // cannot open (and may download it again) and the answer is false.
    bool CheckSceneStatus();

    // The picture path of a plan's "img": one that starts with "." lies in the
    // scene player's folder, from its "/Nimbrel/" part on (the whole text
    // when it has none).
    static QString PlanPicturePath(const QString &img);

    int ItemId() const { return item_id; }
    int Status() const { return status; }
    QString CreateTime() const { return create_time; }
    QString PlanName() const { return plan_name; }
    QString UeUri() const { return ue4_uri; }
    QString AttributeJson() const { return attribute_json; }
    QString ItemJson() const { return item_json; }
    QLabel *NameLabel() const { return label_name; }
    Clickable_QLabel *PictureLabel() const { return label_pic; }
    QLabel *BadgeLabel() const { return label_badge; }
    My_button *OpenButton() const { return btn_operation; }
    My_button *DeleteButton() const { return btn_operation_delete; }

signals:
    void signal_this_clicked(int, QString);

public slots:
    void slot_this_clicked();
    void slot_btn_operation_clicked();
    void slot_btn_operation_delete_clicked();
    void slot_btn_operation_remark_clicked();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Shows the picture file (or the default picture for an empty path) in
    // the picture label, scaled down to fit.
    void ShowPicture(const QString &path);

    QWidget *table = nullptr;
    QGridLayout *layout = nullptr;
    My_button *btn_operation_delete = nullptr;
    My_button *btn_operation = nullptr;
    QLabel *label_name = nullptr;
    Clickable_QLabel *label_pic = nullptr;
    QLabel *label_badge = nullptr;
    int item_id = 0;
    QString item_name;  // the record's, whole
    QString item_json;
    QString ue4_uri;
    int status = 0;
    QString create_time;
    QString plan_name;
    QString attribute_json;
    bool hovered = false;

private:
    void setupUi();
};
