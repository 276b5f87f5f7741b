#pragma once

#include <QString>
#include <QWidget>

class Clickable_QLabel;
class MainPageVRSceneLib_Searcher;
class MyProjectPageCustomGroupItems_Frame;
class MyProjectPageCustomGroupItems_OptBar;
class QGridLayout;
class QLabel;
class TagsSimpleFilter;

// The custom plan page: the plans of one sibling-tool project and the scenes
// published from them, filtered by sale state, with the option bar that
// publishes a plan and takes scenes off sale. "自制方案" leads back to the
// owner's group level. Shares its choices with the driver through the
// blackboard group "ApiGetMySceneList"; reloads on the key
// "MyProjectPageCustomGroupItems".
class MyProjectPageCustomGroupItems : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems(QWidget *parent);

    // The filter loaded once, the bar reset, then the list reloaded.
    void Refresh(bool clear_search);
    void ClearSearch();

    int ProjectId() const { return project_id; }
    TagsSimpleFilter *SaleFilter() const { return filter_sale; }
    MyProjectPageCustomGroupItems_OptBar *OptBar() const { return opt_bar; }
    MyProjectPageCustomGroupItems_Frame *Frame() const { return frame; }
    Clickable_QLabel *HomeLabel() const { return label_home; }
    QLabel *ProjectLabel() const { return label_project; }

public slots:
    // Shows the project whose id is the decimal number in str_json.
    void Slot_ReloadUI(QString key_name, QString str_json);
    void Slot_ReloadUI_2(QString key_name, QString str_json);
    void Slot_SceneSaleTypeFilterChanged(int id);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneAttrFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);
    void slot_my_item_clicked(int id, QString text);
    void slot_item_choosed(int id);
    void slot_all_choosed(bool all);

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    QGridLayout *layout_top = nullptr;
    MainPageVRSceneLib_Searcher *searcher = nullptr;
    TagsSimpleFilter *filter_sale = nullptr;
    MyProjectPageCustomGroupItems_OptBar *opt_bar = nullptr;
    MyProjectPageCustomGroupItems_Frame *frame = nullptr;
    Clickable_QLabel *label_home = nullptr;
    QLabel *label_project = nullptr;
    int project_id = 0;
    QString key_name;
};
