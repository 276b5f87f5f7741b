#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class C_WidgetBar;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;

// The framed popup of the album and tag forms: a top and a bottom picture
// bar, two side bars, and OK and Cancel sitting on the bottom bar. A derived
// form puts its content between the side bars and decides what OK and Cancel
// do.
class MainPageCollectionsBaseForm : public QWidget
{
    Q_OBJECT

public:
    // pictureFolder holds the bars' pictures ("top_…", "bottom_…") and ends in "/".
    MainPageCollectionsBaseForm(int width, int height, QString pictureFolder, QWidget *parent);

    void SetContent(QWidget *content);
    void SetOkButtonHidden(bool hidden);

    MyButtonAlphaBack *OkButton() const { return m_ok; }
    MyButtonAlphaBack *CancelButton() const { return m_cancel; }
    C_WidgetBar *TopBar() const { return m_topBar; }
    C_WidgetBar *BottomBar() const { return m_bottomBar; }

public slots:
    void slot_mbtn_ok_clicked();
    void slot_mbtn_close_clicked();

protected:
    // The grey 12-pixel style of the forms' captions.
    static const char *const kCaptionStyle;
    // A label of the text and style, fixed at the geometry in parent.
    static QLabel *MakeLabel(const QString &text, const char *style, QRect geometry, QWidget *parent);

    virtual void OnOk() = 0;
    virtual void OnClose() = 0;

private:
    void BuildFrame();

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    C_WidgetBar *m_topBar = nullptr;
    C_WidgetBar *m_bottomBar = nullptr;
    QWidget *m_leftSide = nullptr;
    QWidget *m_rightSide = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    QWidget *m_parent = nullptr;
    QString m_pictureFolder;
    int m_width = 0;
    int m_height = 0;
};
