#pragma once

#include <QString>
#include <QWidget>

class C_WidgetBar;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;

// The base of the small titled popups: a fixed-size popup window with a
// picture bar at the top (holding the title) and at the bottom (holding
// "保存" and "关闭"), a 1 px grey line down each side and a content area in
// between. Both buttons only hide the frame; OK then runs OnOk. The frame
// never places itself: its owner moves it before showing it.
class Ui_BarWidgetFrame : public QWidget
{
    Q_OBJECT

public:
    Ui_BarWidgetFrame(int width, int height, QString title, QString picturePrefix, QWidget *parent);

    // Puts the widget between the two side lines.
    void SetContent(QWidget *content);
    void SetOkHidden(bool hidden);
    // The title, cut to 30 CJK characters' width with "...".
    void SetTitle(QString title);

    QLabel *TitleLabel() const { return m_title; }
    MyButtonAlphaBack *OkButton() const { return m_ok; }
    MyButtonAlphaBack *CloseButton() const { return m_close; }

public slots:
    void slot_mbtn_ok_clicked();
    void slot_mbtn_close_clicked();

protected:
    // Runs after the frame hid itself on OK.
    virtual void OnOk() = 0;

private:
    void setupUi();
    MyButtonAlphaBack *MakeButton(const QString &text);

    QGridLayout *m_mainLayout = nullptr;
    QGridLayout *m_middleLayout = nullptr;
    C_WidgetBar *m_topBar = nullptr;
    C_WidgetBar *m_bottomBar = nullptr;
    QWidget *m_leftLine = nullptr;
    QWidget *m_rightLine = nullptr;
    QLabel *m_title = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_close = nullptr;
    QWidget *m_parent = nullptr;
    QString m_titleText;
    QString m_picturePrefix;
    int m_width = 0;
    int m_height = 0;
};
