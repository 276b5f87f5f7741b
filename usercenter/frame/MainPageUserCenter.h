#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class MainPageUserCenterButtonMenu;
class My360PanoPage;
class My_button;
class QGridLayout;
class SlicedBuild;
class UserCenterPageAccount;
class UserCenterPageCustomersService;
class UserCenterPageMat;
class UserCenterPageSceneLib;
class UserCenterPageValueAdd;
class UserCenterPageMyProject;

// The user centre (UI id 321): a dark side menu on the left and, on the
// right, the page of the chosen entry. Menu indexes and pages:
//   0 "下载场景库" the downloaded scenes    1 "我的素材库" the user's materials
//   2 "我的方案库" the plans                 7 "我的全景图" the panoramas
//   4 "帐号管理"   the account page          6 "帮助中心"   the help centre
//   3 the value-added page (its entry is hidden: only SwitchPage(3) shows it)
// A click on an entry shows its page and refreshes it, also when it is shown
// already. Below the menu a button starts the sibling scene-conversion tool.
// The counters of the entries are kept up to date by the reload keys
// "MainPageUserCenter/SceneNum" and ".../MatNum" but stay hidden.
class MainPageUserCenter : public QWidget
{
    Q_OBJECT

public:
    enum {
        PageSceneLib = 0,
        PageMat = 1,
        PagePlans = 2,
        PageValueAdd = 3,
        PageAccount = 4,
        PageHelp = 6,
        PagePanoramas = 7,
    };

    // With a build, the menu, each page, the layout and the first page's
    // show are its steps (the page registered with the last); else at once.
    explicit MainPageUserCenter(QWidget *parent, SlicedBuild *build = nullptr);

    int currentEntry() const { return m_current; }
    int reloadCount() const { return m_reloads; }
    // The entry of a menu index (0, 1, 2, 3, 4, 6, 7), else null.
    MainPageUserCenterButtonMenu *menuEntry(int index) const { return m_entries.value(index); }
    // The indexes the menu shows, top to bottom.
    static QList<int> MenuOrder();
    QWidget *page(int index) const { return m_pages.value(index); }
    My_button *siblingToolButton() const { return m_siblingTool; }

    UserCenterPageAccount *accountPage() const { return m_account; }
    UserCenterPageSceneLib *sceneLibPage() const { return m_sceneLib; }
    UserCenterPageMat *materialsPage() const { return m_materials; }
    UserCenterPageMyProject *projectPage() const { return m_project; }
    UserCenterPageValueAdd *valueAddPage() const { return m_valueAdd; }
    UserCenterPageCustomersService *helpPage() const { return m_help; }
    My360PanoPage *panoramaPage() const { return m_panoramas; }

public slots:
    // Shows the page of the index and marks its entry; an index without a
    // page hides every page and marks no entry.
    void SwitchPage(int index);
    // Refreshes the current page; toFirstPage goes to page 0 first.
    void ReloadCurrentPage(bool toFirstPage);
    void Slot_BtnMenuClicked(int index);
    // Keys that contain "MainPageUserCenter": "/MatNum" and "/SceneNum" set
    // the counters of entries 1 and 0 (the project page answers its own keys).
    void Slot_ReloadUI(QString key_name, QString str_json);

private:
    void BuildMenu();
    void BuildPages(SlicedBuild *build);
    void BuildLayout();

    QWidget *m_parent = nullptr;
    QGridLayout *m_mainLayout = nullptr;
    QGridLayout *m_menuLayout = nullptr;
    QWidget *m_menuPanel = nullptr;
    QMap<int, MainPageUserCenterButtonMenu *> m_entries;  // every entry, 3 included
    QMap<int, MainPageUserCenterButtonMenu *> m_menuMap;  // the clickable ones
    QMap<int, QWidget *> m_pages;
    UserCenterPageSceneLib *m_sceneLib = nullptr;
    UserCenterPageMat *m_materials = nullptr;
    UserCenterPageMyProject *m_project = nullptr;
    UserCenterPageValueAdd *m_valueAdd = nullptr;
    UserCenterPageAccount *m_account = nullptr;
    UserCenterPageCustomersService *m_help = nullptr;
    My360PanoPage *m_panoramas = nullptr;
    My_button *m_siblingTool = nullptr;
    int m_current = 0;
    int m_reloads = 0;
    QString m_className;
};
