#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QWidget>

#include <string>

class Clickable_QLabel;
class DropDownFilterListMenu;
class DropDownFilter_Btn;
class MainWindow;
class MyButtonStyleHint;
class My_button;
class QGridLayout;
class QLabel;
class UI_UserAvatar;

// The 60-pixel title bar of the main window (UI id 1): logo, the city filter
// ("全国"), the three tabs (VR scene library 319, material centre 320, user
// centre 321 with a red notice dot), the user's round avatar and nick (which
// lead to the account page), minimise and close. Dragging its free areas
// moves the main window. It hears the reload keys "TopBar/Avatar" and
// "TopBar/Nick".
class TopBar : public QWidget
{
    Q_OBJECT

public:
    // Built without parent (the main window's grid adopts it); `window` is
    // remembered as the main window.
    explicit TopBar(QWidget *window);

    // Nick and avatar address as local 8-bit (GBK) text.
    void SetLoggedInUser(const std::string &nick, const std::string &avatarUrl);
    // Shortened to 20 width units, a CJK character counting two.
    void SetNickText(const QString &nick);
    // Marks the tab, then asks the UI hub to refresh and show its page.
    void SelectTab(int key);
    void SetTabSelected(int key);
    void SetFrandleProgressBar(QWidget *bar);

    QString keyName() const { return m_keyName; }
    Clickable_QLabel *nickLabel() const { return m_nick; }
    My_button *tab(int key) const;
    MyButtonStyleHint *userCenterTab() const { return m_tabUserCenter; }
    My_button *miniButton() const { return m_mini; }
    My_button *closeButton() const { return m_close; }
    UI_UserAvatar *avatar() const { return m_avatar; }
    DropDownFilter_Btn *cityButton() const { return m_city; }
    DropDownFilterListMenu *cityList() const { return m_cityList; }

public slots:
    void Slot_ReloadUI(QString key_name, QString str_json);
    void slot_btn_tab_clicked(int _key);
    void Slot_set_tab_hint_on(int tabType, bool isOn);
    void Slot_AvatarClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void BuildBar();

    QGridLayout *m_barGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    QGridLayout *m_buttonRow = nullptr;
    QGridLayout *m_contentRow = nullptr;
    QGridLayout *m_tabRow = nullptr;
    QWidget *m_leftEdge = nullptr;
    QWidget *m_rightEdge = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_logo = nullptr;
    UI_UserAvatar *m_avatar = nullptr;
    Clickable_QLabel *m_nick = nullptr;
    My_button *m_mini = nullptr;
    My_button *m_close = nullptr;
    My_button *m_tabSceneLib = nullptr;
    My_button *m_tabMatCenter = nullptr;
    MyButtonStyleHint *m_tabUserCenter = nullptr;
    DropDownFilter_Btn *m_city = nullptr;
    DropDownFilterListMenu *m_cityList = nullptr;
    MainWindow *m_window = nullptr;
    QMutex m_tabMutex;
    QMap<int, My_button *> m_tabs;
    QString m_keyName = "TopBar";
};
