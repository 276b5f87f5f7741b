#pragma once

#include <QString>
#include <QWidget>

class MainPageVRSceneLib_Searcher;
class MyProjectPageStandard_Frame;
class MyProjectPageStandard_OptBar;
class QGridLayout;
class TagsSimpleFilter;
class TagsStyleFilter;

// The standard plans page: the plans the scene player saved on this computer
// and the standard scenes published from them, filtered by style and sale
// state, with the option bar that publishes, takes off sale, shares and
// deletes them. Shares its choices with the driver through the blackboard
// group "ApiGetMyStandardSceneList"; reloads on the key "MyProjectPageStandard".
class MyProjectPageStandard : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageStandard(QWidget *parent);
    ~MyProjectPageStandard() override;

    // The filters loaded once, the bar reset, then the list reloaded.
    void Refresh(bool clear_search);
    void ClearSearch();

    TagsStyleFilter *StyleFilter() const { return filter_style; }
    TagsSimpleFilter *SaleFilter() const { return filter_sale; }
    MyProjectPageStandard_OptBar *OptBar() const { return opt_bar; }
    MyProjectPageStandard_Frame *Frame() const { return frame; }

public slots:
    void Slot_ReloadUI(QString key_name, QString str_json);
    void Slot_ReloadUI_2(QString key_name, QString str_json);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSaleTypeFilterChanged(int id);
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
    TagsStyleFilter *filter_style = nullptr;
    TagsSimpleFilter *filter_sale = nullptr;
    MyProjectPageStandard_OptBar *opt_bar = nullptr;
    MyProjectPageStandard_Frame *frame = nullptr;
    int project_id = 0;
    QString key_name;
};
