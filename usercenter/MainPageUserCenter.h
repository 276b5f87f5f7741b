#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class UserCenterPageAccount;
class UserCenterPageMat;
class UserCenterPageSceneLib;
class MyProjectPageStandard;
class UserCenterPlanCardsPage;

// The user centre page (UI id 321): a side menu of entries (0 the downloaded
// scenes, 1 the user's materials, 2 the plans, 4 the account page, ...) and
// the page of the chosen entry. This least frame shows the scene library page
// for entry 0 (the entry it starts on), the user's materials for entry 1, the
// standard plans page for entry 2 (the plan cards of a sibling-tool project
// once one is asked for) and the
// account page for entry 4 (which it asks for the balance whenever it reloads
// that entry), and names itself and the chosen entry for the others; it counts
// its reloads. A reload refreshes the page of the current entry; a reset
// reload goes back to entry 0 first. The side menu comes with the user
// centre's own frame.
class MainPageUserCenter : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageUserCenter(QWidget *parent);

    int currentEntry() const { return m_entry; }
    int reloadCount() const { return m_reloads; }
    UserCenterPageAccount *accountPage() const { return m_account; }
    UserCenterPageSceneLib *sceneLibPage() const { return m_sceneLib; }
    UserCenterPlanCardsPage *planCardsPage() const { return m_plans; }
    MyProjectPageStandard *standardPlansPage() const { return m_standard; }
    UserCenterPageMat *materialsPage() const { return m_materials; }

public slots:
    // Shows the side-menu entry.
    void SwitchPage(int index);
    // Reloads the current entry's page; toFirstPage shows entry 0 first.
    void ReloadCurrentPage(bool toFirstPage);
    // Answers the sub-keys "/MatNum" and "/SceneNum" of its own key.
    void Slot_ReloadUI(QString key_name, QString str_json);

private:
    void ShowName();

    QLabel *m_name = nullptr;
    UserCenterPageAccount *m_account = nullptr;
    UserCenterPageSceneLib *m_sceneLib = nullptr;
    UserCenterPlanCardsPage *m_plans = nullptr;
    MyProjectPageStandard *m_standard = nullptr;
    bool m_showCustomPlans = false;
    UserCenterPageMat *m_materials = nullptr;
    QStackedLayout *m_pages = nullptr;
    int m_entry = 0;
    int m_reloads = 0;
};
