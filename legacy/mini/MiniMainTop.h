#pragma once

#include <QMap>
#include <QMutex>
#include <QWidget>

class C_TextButton_A;
class My_button;
class QGridLayout;
class QLabel;
class UI_UserAvatar;
class Ui_KeySearcher;

// The mini window's title area (280 x 168): window buttons, the user's
// avatar and nick, a row of application buttons with the unread-news count,
// the key-word searcher and six page tabs, three of them live. Registered
// with the UI hub as 601; it drags the main window.
class MiniMainTop : public QWidget
{
    Q_OBJECT

public:
    enum TabCode {
        TabModelLibrary = 1000000,
        TabMyModels = 1000003,
        TabTasks = 1000005,
    };

    explicit MiniMainTop(QWidget *parent);
    ~MiniMainTop() override;

    // The tab of the code shows its chosen frame and is not clickable; the
    // other live tabs show their rest frame and are clickable.
    Q_INVOKABLE void SelectTabButton(int code);
    Q_INVOKABLE void SetUserInfo(QString name, QString avatar_url);
    void ClearUserInfo();
    // Shows the count when above 0, else nothing.
    Q_INVOKABLE void SetUnreadNewsCount(int count);
    Q_INVOKABLE void ClearSearch();

    My_button *TabButton(int column) const;
    My_button *LiveTab(int code);
    My_button *AppButton(int index) const;
    QLabel *NewsCountLabel() const { return m_newsCount; }
    C_TextButton_A *Nick() const { return m_nick; }
    UI_UserAvatar *Avatar() const { return m_avatar; }
    My_button *LogoutButton() const { return m_logout; }
    Ui_KeySearcher *Searcher() const { return m_searcher; }
    My_button *CloseButton() const { return m_close; }
    My_button *MinimiseButton() const { return m_minimise; }
    My_button *SizeSwitchButton() const { return m_sizeSwitch; }

public slots:
    void slot_open_user_center();
    void slot_clicked_btn_user_logout();
    void slot_btn_menu_clicked(int code);
    void Slot_my_collections_show();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void BuildTitleBar();
    void BuildUserRow();
    void BuildTabRow();
    void Connect();

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_userGrid = nullptr;
    QGridLayout *m_infoGrid = nullptr;
    QGridLayout *m_appGrid = nullptr;
    QGridLayout *m_tabGrid = nullptr;
    QWidget *m_titleBar = nullptr;
    QWidget *m_logo = nullptr;
    My_button *m_close = nullptr;
    My_button *m_minimise = nullptr;
    My_button *m_sizeSwitch = nullptr;
    QWidget *m_separators[3] = {};
    UI_UserAvatar *m_avatar = nullptr;
    C_TextButton_A *m_nick = nullptr;
    QLabel *m_title = nullptr;
    My_button *m_apps[6] = {};
    QLabel *m_newsCount = nullptr;
    My_button *m_logout = nullptr;
    Ui_KeySearcher *m_searcher = nullptr;
    My_button *m_tabs[6] = {};
    QWidget *m_owner = nullptr;
    QMutex m_mutex;
    QMap<int, My_button *> m_tabMap;
};
