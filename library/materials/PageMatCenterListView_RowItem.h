#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>
#include <QString>

#include "data/transfers/loops/UtilityLoopDownloader.h"

class Clickable_QLabel;
class GN_QLabel;
class My_button_Style_B;
class QGridLayout;
class QLabel;

// One material card of the material centre grids: the material's first
// picture, its name cut to eight Chinese characters, its tag's picture and,
// while the pointer rests on the card, the favour button. A picture click
// opens the detail popup with the card's JSON; the favour button opens the
// collect dialog, or uncollects a collected material at once.
class PageMatCenterListView_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 166, Height = 183, PictureSize = 138 };

    explicit PageMatCenterListView_RowItem(QWidget *table);
    ~PageMatCenterListView_RowItem() override;

    void SetItemData(ListItemDataModel item);
    // The first picture of a comma-separated list (after prefix), from the
    // picture cache or fetched into it.
    void LoadPicture(QString pictures, QString prefix);
    // 0: the collect look ("收藏"); 1: the collected look ("取消收藏").
    void ShowCollectState(int state);
    // The card of that id takes the state (also into its JSON); false for others.
    bool UpdateCollectState(int id, bool collected);

    int MaterialId() const { return m_id; }
    QString Json() const { return m_json; }
    bool IsCollected() const { return m_collected; }
    QLabel *NameLabel() const { return m_name; }
    Clickable_QLabel *Picture() const { return m_picture; }
    My_button_Style_B *FavourButton() const { return m_favour; }
    GN_QLabel *TagPicture() const { return m_tagPicture; }
    bool HasPictureDownloader() const { return m_picLoader != nullptr; }
    // The popup key a picture click opens.
    virtual QString DetailPopupKey() const { return QStringLiteral("FormMatItemDetail"); }

signals:
    void signal_this_clicked(int, QString);

public slots:
    void slot_this_clicked();
    void slot_btn_operation_clicked();
    void Slot_head_pic_loaded(QString path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowPictureFile(const QString &path);
    void ShowTagPicture(int tag);

    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_favour = nullptr;
    QLabel *m_name = nullptr;
    Clickable_QLabel *m_picture = nullptr;
    GN_QLabel *m_tagPicture = nullptr;
    QPointer<UtilityLoopDownloader> m_picLoader;
    int m_id = 0;
    QString m_json;
    QString m_pic;
    bool m_collected = false;
};

// The card of the brand page's grid: the dark detail popup.
class PageMatCenterListViewForBrand_RowItem : public PageMatCenterListView_RowItem
{
    Q_OBJECT

public:
    explicit PageMatCenterListViewForBrand_RowItem(QWidget *table) : PageMatCenterListView_RowItem(table) {}
    QString DetailPopupKey() const override { return QStringLiteral("FormMatItemDetailAlpha"); }
};
