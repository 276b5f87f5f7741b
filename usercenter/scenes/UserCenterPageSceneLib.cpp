#include "usercenter/scenes/UserCenterPageSceneLib.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/scenes/SceneLoadedListView.h"
#include "usercenter/scenes/SceneTransferHistoryListView.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>
#include <QLabel>

namespace {

struct FilterSpec {
    int listKey;
    const char *title;
    int height;
    const char *key;
};

// Style, space and scene type, in the filter layout's rows.
const FilterSpec kFilters[3] = {
    {189, "风格:", 70, "style_id"},
    {187, "空间:", 35, "ctg_id"},
    {190, "类型:", 35, "ue4_type"},
};

StringMap SceneTabStyles()
{
    StringMap styles;
    styles["enter_style"] = ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                            "rgb(20,172,213);border-radius: 4px;}";
    styles["leave_style"] = ".MainPageVRSceneLiButtonHottest{background: rgb(255,255,255);border:1px solid "
                            "rgb(137,151,164);border-radius: 4px;}";
    styles["enter_txt_style"] = "color: rgb(253,253,253);font:14px;";
    styles["leave_txt_style"] = "color: rgb(137,151,164);font:14px;";
    return styles;
}

MainPageVRSceneLiButtonHottest *MakeTab(int id, const QString &text, QWidget *parent)
{
    auto *tab = new MainPageVRSceneLiButtonHottest(SceneTabStyles(), parent);
    tab->setId(id);
    tab->setFixedSize(120, 40);
    tab->setText(text);
    // A click on the tab shown refreshes it as well.
    tab->setClickableWhenSelected(true);
    return tab;
}

QString ChosenText(TagsStyleFilter *filter)
{
    const int id = filter->GetChoosedId();
    return id > 0 ? QString::number(id) : QString();
}

} // namespace

UserCenterPageSceneLib::UserCenterPageSceneLib(QWidget *parent, SlicedBuild *build) : QWidget(parent), m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    SlicedBuild::Do(build, [this] { BuildLoadedTab(); });
    SlicedBuild::Do(build, [this] {
        BuildLoadingTab();
        PlaceAndConnect();
    });
    // Its first show styles what the tab shows.
    SlicedBuild::Do(build, [this] { Slot_SceneOrderBy(TabDownloaded); });
}

void UserCenterPageSceneLib::BuildLoadedTab()
{
    m_main = new QGridLayout(this);
    m_tabRow = new QGridLayout();
    m_filters = new QGridLayout();
    m_spare = new QGridLayout();
    for (QGridLayout *grid : {m_main, m_tabRow, m_filters, m_spare})
        ThisWidgetCommon::ZeroGridLayout(grid);

    m_tabLoaded = MakeTab(TabDownloaded, QStringLiteral("已下载(*)"), this);
    m_tabLoading = MakeTab(TabDownloading, QStringLiteral("正在下载(*)"), this);
    m_frame = new QLabel(this);
    // The border drawn under the filter lines.
    m_frame->setObjectName(QStringLiteral("filterFrame"));
    m_frame->setStyleSheet("border:1px solid rgb(187,187,187);");

    m_loadedSearch = new MainPageVRSceneLib_Searcher(this);
    MakeFilters(&m_loadedStyle, &m_loadedSpace, &m_loadedType);
    m_loadedList = new SceneLoadedListView(this);
}

void UserCenterPageSceneLib::BuildLoadingTab()
{
    m_loadingSearch = new MainPageVRSceneLib_Searcher(this);
    MakeFilters(&m_loadingStyle, &m_loadingSpace, &m_loadingType);
    m_transferList = new SceneTransferHistoryListView(this);
}

void UserCenterPageSceneLib::PlaceAndConnect()
{

    const int rows[7] = {25, 40, 20, 140, 15, 0, 25};
    for (int row = 0; row < 7; ++row) {
        m_main->setRowMinimumHeight(row, rows[row]);
        m_main->setRowStretch(row, row == 5 ? 1 : 0);
    }
    m_main->setColumnMinimumWidth(0, 38);
    m_main->setColumnMinimumWidth(2, 38);
    m_main->setColumnStretch(1, 1);
    m_main->addLayout(m_tabRow, 1, 1);
    m_main->addWidget(m_frame, 3, 1);
    m_main->addLayout(m_filters, 3, 1);
    m_main->addWidget(m_loadedList, 5, 1, 1, 2);
    m_main->addWidget(m_transferList, 5, 1, 1, 2);

    m_tabRow->addWidget(m_tabLoaded, 0, 0);
    m_tabRow->addWidget(m_tabLoading, 0, 2);
    m_tabRow->addWidget(m_loadedSearch, 0, 4);
    m_tabRow->addWidget(m_loadingSearch, 0, 4);
    m_tabRow->setColumnMinimumWidth(1, 20);
    m_tabRow->setColumnStretch(3, 1);

    m_filters->setRowMinimumHeight(0, 70);
    m_filters->setRowMinimumHeight(1, 35);
    m_filters->setRowMinimumHeight(2, 35);
    m_filters->setColumnMinimumWidth(0, 10);
    m_filters->setColumnMinimumWidth(2, 10);
    m_filters->setColumnStretch(1, 1);
    TagsStyleFilter *sets[2][3] = {{m_loadedStyle, m_loadedSpace, m_loadedType},
                                   {m_loadingStyle, m_loadingSpace, m_loadingType}};
    for (auto &set : sets) {
        for (int i = 0; i < 3; ++i)
            m_filters->addWidget(set[i], i, 1);
    }

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this, &UserCenterPageSceneLib::Slot_ReloadUI);
    connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, this,
            &UserCenterPageSceneLib::Slot_DealNewDownloadingSceneNotice);
    for (MainPageVRSceneLiButtonHottest *tab : {m_tabLoaded, m_tabLoading})
        connect(tab, &MyButtonAlphaBack::Iclicked, this, &UserCenterPageSceneLib::Slot_Btn_Hottest_Clicked);
    for (auto &set : sets) {
        for (TagsStyleFilter *filter : set)
            connect(filter, &TagsStyleFilter::signals_clicked_tag_changed, this,
                    &UserCenterPageSceneLib::Slot_SceneStyleFilterChanged);
    }
    for (MainPageVRSceneLib_Searcher *search : {m_loadedSearch, m_loadingSearch}) {
        connect(search, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
                &UserCenterPageSceneLib::Slot_Searcher_Clicked);
        connect(search, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
                &UserCenterPageSceneLib::Slot_SearcherKeyChanged);
    }
}

// The layout kept aside sits in no layout, so nothing else deletes it.
UserCenterPageSceneLib::~UserCenterPageSceneLib()
{
    delete m_spare;
}

void UserCenterPageSceneLib::MakeFilters(TagsStyleFilter **style, TagsStyleFilter **space, TagsStyleFilter **type)
{
    TagsStyleFilter **out[3] = {style, space, type};
    for (int i = 0; i < 3; ++i) {
        auto *filter = new TagsStyleFilter(kFilters[i].listKey, this);
        filter->SetTitle(QString::fromUtf8(kFilters[i].title), 0);
        filter->FitHeightToTags(kFilters[i].height);
        *out[i] = filter;
    }
}

TagsStyleFilter *UserCenterPageSceneLib::Filter(int tab, int which) const
{
    TagsStyleFilter *const loaded[3] = {m_loadedStyle, m_loadedSpace, m_loadedType};
    TagsStyleFilter *const loading[3] = {m_loadingStyle, m_loadingSpace, m_loadingType};
    if (which < 0 || which > 2)
        return nullptr;
    return tab == TabDownloaded ? loaded[which] : loading[which];
}

void UserCenterPageSceneLib::Slot_SceneOrderBy(int tab)
{
    if (tab == TabDownloaded || tab == TabDownloading) {
        const bool loaded = tab == TabDownloaded;
        m_tabLoaded->setSelected(loaded);
        m_tabLoading->setSelected(!loaded);
        for (QWidget *w : {static_cast<QWidget *>(m_loadedSearch), static_cast<QWidget *>(m_loadedStyle),
                           static_cast<QWidget *>(m_loadedSpace), static_cast<QWidget *>(m_loadedType),
                           static_cast<QWidget *>(m_loadedList)})
            w->setVisible(loaded);
        for (QWidget *w : {static_cast<QWidget *>(m_loadingSearch), static_cast<QWidget *>(m_loadingStyle),
                           static_cast<QWidget *>(m_loadingSpace), static_cast<QWidget *>(m_loadingType),
                           static_cast<QWidget *>(m_transferList)})
            w->setVisible(!loaded);
    }
    m_currentTab = tab;
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetSceneListMode(tab);
}

void UserCenterPageSceneLib::Refresh(bool reset, bool keepTab)
{
    if (!keepTab) {
        if (m_newDownloads < 1) {
            Slot_SceneOrderBy(TabDownloaded);
        } else {
            m_newDownloads = 0;
            Slot_SceneOrderBy(TabDownloading);
        }
    }
    const int tab = m_currentTab == TabDownloaded ? TabDownloaded : TabDownloading;
    for (int i = 0; i < 3; ++i)
        Filter(tab, i)->LoadOnce();
    if (reset) {
        for (int i = 0; i < 3; ++i)
            Filter(tab, i)->ClearChoose();
        ApplyFilters();
        Searcher(tab)->ClearSearchKey();
    }
    if (tab == TabDownloading)
        m_transferList->Reload();
    else
        m_loadedList->Reload();
}

void UserCenterPageSceneLib::SetFilterValue(const QString &key, const QString &value)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (m_currentTab == TabDownloaded)
        cache->SetLoadedSceneFilter(key, value);
    else
        cache->SetDownloadingSceneFilter(key, value);
}

void UserCenterPageSceneLib::ApplyFilters()
{
    const int tab = m_currentTab == TabDownloaded ? TabDownloaded : TabDownloading;
    for (int i = 0; i < 3; ++i)
        SetFilterValue(QString::fromUtf8(kFilters[i].key), ChosenText(Filter(tab, i)));
}

void UserCenterPageSceneLib::Slot_Btn_Hottest_Clicked(int tab)
{
    Slot_SceneOrderBy(tab);
    Refresh(true, true);
}

void UserCenterPageSceneLib::Slot_SceneStyleFilterChanged(int)
{
    ApplyFilters();
    Refresh(false, true);
}

void UserCenterPageSceneLib::Slot_SceneSpaceFilterChanged(int)
{
    ApplyFilters();
    Refresh(false, true);
}

void UserCenterPageSceneLib::Slot_Searcher_Clicked()
{
    Refresh(false, true);
}

void UserCenterPageSceneLib::Slot_SearcherKeyChanged(QString text)
{
    SetFilterValue(QStringLiteral("name"), text);
}

void UserCenterPageSceneLib::Slot_DealNewDownloadingSceneNotice()
{
    ++m_newDownloads;
}

void UserCenterPageSceneLib::Slot_ReloadUI(QString key, QString arguments)
{
    if (!key.contains(m_className) || !key.contains(QStringLiteral("/LoadNum")))
        return;
    const QStringList parts = arguments.split(',');
    m_tabLoaded->setText(QStringLiteral("已下载(%1)").arg(parts.value(0)));
    for (int i = 1; i < parts.size(); ++i)
        m_tabLoading->setText(QStringLiteral("正在下载(%1)").arg(parts.at(i)));
}
