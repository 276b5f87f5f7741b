#pragma once

#include <QString>
#include <QWidget>

class MainPageVRSceneLib_Searcher;
class My360PanoPage_Frame;
class My360PanoPage_OptBar;
class QGridLayout;
class TagsSimpleFilter;

// Page 7 of the user centre: the user's 360-degree panoramas on the outside
// panorama service. A search box, the type filter ("单空间" or "多空间"), the
// option bar and the grid. The page writes its query to the panorama driver's
// blackboard group "ApiGetMy360List" ("state", "keywords", "completeRefresh",
// "current_ids"); it loads nothing before its first Refresh. Reload key
// "My360PanoPage": the option bar is reset.
class My360PanoPage : public QWidget
{
    Q_OBJECT

public:
    explicit My360PanoPage(QWidget *parent);

    // The filter's tags once, the option bar reset, then the current page.
    void Refresh();

    MainPageVRSceneLib_Searcher *Searcher() const { return searcher; }
    TagsSimpleFilter *TypeFilter() const { return filter_type; }
    My360PanoPage_OptBar *OptBar() const { return opt_bar; }
    My360PanoPage_Frame *Frame() const { return frame; }

public slots:
    void Slot_ReloadUI(QString key_name, QString str_json);
    void Slot_ReloadUI_2(QString key_name, QString str_json);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneSaleTypeFilterChanged(int id);
    void Slot_SceneAttrFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);
    void slot_my_item_clicked(int id, QString text);
    void slot_item_choosed(int id);
    void slot_all_choosed(bool chosen);

private:
    // New cards are shown unchosen: nothing may stay chosen behind them.
    void ForgetChoice();

    QGridLayout *layout = nullptr;
    QGridLayout *layout_top = nullptr;
    MainPageVRSceneLib_Searcher *searcher = nullptr;
    TagsSimpleFilter *filter_type = nullptr;
    My360PanoPage_OptBar *opt_bar = nullptr;
    My360PanoPage_Frame *frame = nullptr;
    QString key_name;
};
