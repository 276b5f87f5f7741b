#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class UserCenterPageAccount;
class UserCenterPlanCardsPage;

// The user centre page (UI id 321): a side menu of entries (1 downloaded
// scenes, 2 custom plans, 4 the account page, ...) and the page of the chosen
// entry. This least page names itself and the chosen entry and counts its
// reloads; entry 2 shows the plan cards, entry 4 the account page, which it asks for the balance
// whenever it reloads that entry. The menu and the other pages come with the
// user centre's own work.
class MainPageUserCenter : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageUserCenter(QWidget *parent);

    int currentEntry() const { return m_entry; }
    int reloadCount() const { return m_reloads; }
    UserCenterPageAccount *accountPage() const { return m_account; }
    UserCenterPlanCardsPage *planCardsPage() const { return m_plans; }

public slots:
    // Shows the side-menu entry.
    void SwitchPage(int index);
    // Reloads the current entry's page.
    void ReloadCurrentPage(bool reset);
    // Answers the sub-keys "/MatNum" and "/SceneNum" of its own key.
    void Slot_ReloadUI(QString key_name, QString str_json);

private:
    void ShowName();

    QLabel *m_name = nullptr;
    UserCenterPageAccount *m_account = nullptr;
    UserCenterPlanCardsPage *m_plans = nullptr;
    QStackedLayout *m_pages = nullptr;
    int m_entry = 1;
    int m_reloads = 0;
};
