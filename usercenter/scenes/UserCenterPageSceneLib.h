#pragma once

#include <QString>
#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class MainPageVRSceneLib_Searcher;
class QGridLayout;
class QLabel;
class SceneLoadedListView;
class SlicedBuild;
class SceneTransferHistoryListView;
class TagsStyleFilter;

// "下载场景库" of the user centre: the user's scene library on this computer.
// Two tabs, the downloaded scenes and the downloads in progress, each with its
// counter in the tab's title, its own search box and three tag filters
// (style, space, scene type). After a scene download starts anywhere, the next
// refresh from the user centre opens the downloading tab.
class UserCenterPageSceneLib : public QWidget
{
    Q_OBJECT

public:
    enum { TabDownloaded = 0, TabDownloading = 1 };

    // With a build, its two tabs' parts, their placing and the first tab's
    // show are the build's steps; else made at once.
    explicit UserCenterPageSceneLib(QWidget *parent, SlicedBuild *build = nullptr);
    ~UserCenterPageSceneLib() override;

    // reset: the shown tab's filters and search box cleared; keepTab false
    // lets the new-download counter choose the tab first.
    void Refresh(bool reset, bool keepTab);
    // The current tab's filter choices into the scene filter map.
    void ApplyFilters();

    int CurrentTab() const { return m_currentTab; }
    int NewDownloadCount() const { return m_newDownloads; }
    MainPageVRSceneLiButtonHottest *DownloadedTab() const { return m_tabLoaded; }
    MainPageVRSceneLiButtonHottest *DownloadingTab() const { return m_tabLoading; }
    SceneLoadedListView *LoadedList() const { return m_loadedList; }
    SceneTransferHistoryListView *TransferList() const { return m_transferList; }
    MainPageVRSceneLib_Searcher *Searcher(int tab) const { return tab == 0 ? m_loadedSearch : m_loadingSearch; }
    // 0 style, 1 space, 2 type.
    TagsStyleFilter *Filter(int tab, int which) const;

public slots:
    void Slot_ReloadUI(QString key, QString arguments);
    void Slot_DealNewDownloadingSceneNotice();
    void Slot_SceneOrderBy(int tab);
    void Slot_Btn_Hottest_Clicked(int tab);
    void Slot_SceneStyleFilterChanged(int id);
    void Slot_SceneSpaceFilterChanged(int id);
    void Slot_Searcher_Clicked();
    void Slot_SearcherKeyChanged(QString text);

private:
    // The downloaded scenes' tab (grids, tabs, searcher, filters, list), the
    // downloads' tab, then the layout and the connections.
    void BuildLoadedTab();
    void BuildLoadingTab();
    void PlaceAndConnect();
    // The three filters of a tab, in the filter layout's rows.
    void MakeFilters(TagsStyleFilter **style, TagsStyleFilter **space, TagsStyleFilter **type);
    void SetFilterValue(const QString &key, const QString &value);

    QWidget *m_parent = nullptr;
    QGridLayout *m_main = nullptr;
    QGridLayout *m_tabRow = nullptr;
    QGridLayout *m_filters = nullptr;
    QGridLayout *m_spare = nullptr;
    MainPageVRSceneLiButtonHottest *m_tabLoaded = nullptr;
    MainPageVRSceneLiButtonHottest *m_tabLoading = nullptr;
    QLabel *m_frame = nullptr;
    MainPageVRSceneLib_Searcher *m_loadedSearch = nullptr;
    TagsStyleFilter *m_loadedStyle = nullptr;
    TagsStyleFilter *m_loadedSpace = nullptr;
    TagsStyleFilter *m_loadedType = nullptr;
    SceneLoadedListView *m_loadedList = nullptr;
    MainPageVRSceneLib_Searcher *m_loadingSearch = nullptr;
    TagsStyleFilter *m_loadingStyle = nullptr;
    TagsStyleFilter *m_loadingSpace = nullptr;
    TagsStyleFilter *m_loadingType = nullptr;
    SceneTransferHistoryListView *m_transferList = nullptr;
    int m_currentTab = TabDownloaded;
    QString m_className = QStringLiteral("UserCenterPageSceneLib");
    int m_newDownloads = 0;
};
