#pragma once

#include <QString>
#include <QWidget>

class MyProjectPageShareMe_Frame;
class MyProjectPageShareMe_OptBar;
class QGridLayout;

// The third tab of the project page: the scenes other accounts shared with
// the user, as library cards eight a page, with the option bar that
// withdraws the ticked shares. Shares its choices with the driver through the
// blackboard group "ApiGetShareMeSceneList"; reloads on the key
// "MyProjectPageShareMe".
class MyProjectPageShareMe : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageShareMe(QWidget *parent);

    // The bar reset, then the list reloaded (the page has no filters to clear).
    void Refresh(bool clearFilters);
    void ClearFilters();

    MyProjectPageShareMe_OptBar *OptBar() const { return opt_bar; }
    MyProjectPageShareMe_Frame *Frame() const { return frame; }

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
    void slot_all_choosed(bool all);

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    MyProjectPageShareMe_OptBar *opt_bar = nullptr;
    MyProjectPageShareMe_Frame *frame = nullptr;
    int project_id = 0;
    QString page_key;
};
