#pragma once

#include <QString>
#include <QWidget>

class Clickable_QLabel;
class MainPageVRSceneLiButtonHottest;
class MainPageVRSceneLib_Searcher;
class QGridLayout;
class QLabel;
class TagsStyleFilter;
class UserCenterMatCollectionsListView;
class UserCenterPageMat;

// The materials of one group in "我的素材库": the breadcrumb ("我的素材库"
// back to the groups, then "》" and the group's name), "上传素材" into this
// group, the search box, the material style pills and the paged cards.
// Opening a group always starts unfiltered on page 1.
class UserCenterMatCollections : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterMatCollections(UserCenterPageMat *page);

    // The upload look and the style pills (loaded once); with reset the
    // style and the search are cleared; then the list from page 1.
    void Refresh(bool reset);
    void UpdateUploadButtonLook();
    // The driver's "style": the chosen pill's id, or empty.
    void ApplyStyleParam();

    QString GroupJson() const { return m_groupJson; }
    MainPageVRSceneLiButtonHottest *UploadButton() const { return m_upload; }
    MainPageVRSceneLib_Searcher *Searcher() const { return m_searcher; }
    TagsStyleFilter *StyleFilter() const { return m_style; }
    UserCenterMatCollectionsListView *List() const { return m_list; }
    Clickable_QLabel *Breadcrumb() const { return m_breadcrumb; }
    QLabel *GroupName() const { return m_groupName; }

public slots:
    // Only the page calls it: keeps the group's JSON and shows its name.
    void Slot_ReloadUI(QString key, QString groupJson);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_SceneAttrFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);
    void Slot_mbtn_upload_mat_clicked();
    void Slot_NeedSwitchUI(int groupId);

private:
    UserCenterPageMat *m_page = nullptr;
    QGridLayout *m_main = nullptr;
    QGridLayout *m_topBar = nullptr;
    QGridLayout *m_filters = nullptr;
    MainPageVRSceneLiButtonHottest *m_upload = nullptr;
    MainPageVRSceneLib_Searcher *m_searcher = nullptr;
    TagsStyleFilter *m_style = nullptr;
    UserCenterMatCollectionsListView *m_list = nullptr;
    Clickable_QLabel *m_breadcrumb = nullptr;
    QLabel *m_groupName = nullptr;
    QString m_groupJson;
};
