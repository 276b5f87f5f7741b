#pragma once

#include <QString>
#include <QWidget>

class MainPageVRSceneLib_Searcher;
class MyProjectPageFrameBase;
class QGridLayout;
class TagsSimpleFilter;
class UserCenterOptBar;

// What the user centre's filtered card pages (the plans pages, the panorama
// page) have in common: the searcher in a top layout, a tag filter over the
// option bar over the list frame inside a grey border, the filter slots the
// page answers by name and their wiring. Each page says what a filter, a
// search text, a choice and a reload key do to its own driver and list.
class UserCenterListPage : public QWidget
{
    Q_OBJECT

public:
    ~UserCenterListPage() override;

public slots:
    // Nothing here.
    virtual void Slot_ReloadUI(QString key_name, QString str_json);
    virtual void Slot_ReloadUI_2(QString key_name, QString str_json) = 0;
    virtual void Slot_SceneStyleFilterChanged(int id);
    virtual void Slot_SceneSaleTypeFilterChanged(int id) = 0;
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneAttrFilterChanged(int id);
    void Slot_Searcher_Clicked();
    virtual void Slot_SearcherKeyChanged(QString text) = 0;
    void slot_my_item_clicked(int id, QString text);
    virtual void slot_item_choosed(int id) = 0;
    virtual void slot_all_choosed(bool all) = 0;

protected:
    // key: the reload key the page answers.
    UserCenterListPage(QWidget *parent, const char *key);

    // What the style, space and attribute filters and the search button start.
    virtual void RefreshPage() = 0;
    // Places the filter, the bar and the frame in rows 3 to 5, a border from
    // row border_top to row 3 and top_filter (when there is one) in row 1,
    // then ties the parts to the page's slots.
    void PlaceFilterBarAndFrame(TagsSimpleFilter *filter, UserCenterOptBar *bar, MyProjectPageFrameBase *frame,
                                int border_top, QWidget *top_filter);

    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    QGridLayout *layout_top = nullptr;
    MainPageVRSceneLib_Searcher *searcher = nullptr;
    QString key_name;
};
