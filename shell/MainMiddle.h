#pragma once

#include <QWidget>

class MainMiddleTop;
class MainPageUserCenter;
class MainPageVRSceneLib;
class QGridLayout;
class SlicedBuild;

// The page host of the main window (UI id 3): the area under the title bar
// in which the top-level pages live, one visible at a time (the UI hub's page
// switch chooses). It makes the VR scene library page (shown first) and the
// user centre page; the UI hub mounts the material centre page at each login.
class MainMiddle : public QWidget
{
    Q_OBJECT

public:
    // With a build, the pages are made and placed (and the host registered)
    // as its steps; else at once.
    explicit MainMiddle(QWidget *parent, SlicedBuild *build = nullptr);

    // Puts the page into the page cell, hidden.
    void AddPage(QWidget *page);
    // Hides the page and takes it out of the page cell; the page is not deleted.
    void RemovePage(QWidget *page);
    // The older pages' title strip over the pages, made on first use (the
    // running pages have none), shows the text: the category the mini
    // window's menu chose.
    Q_INVOKABLE void SetTitle(const QString &text);
    MainMiddleTop *TitleStrip() const { return m_titleStrip; }

public slots:
    void Slot_LoadDetailImage(QString _image_path, QString _name);
    void Slot_ShowCollectionsPopForm(int _page_type = 0);
    void Slot_ShowTagsForm(int _page_type = 0);

public:
    MainPageVRSceneLib *sceneLibPage() const { return m_sceneLib; }
    MainPageUserCenter *userCenterPage() const { return m_userCenter; }

private:
    void PlacePages();

    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_pageGrid = nullptr;
    MainPageVRSceneLib *m_sceneLib = nullptr;
    MainPageUserCenter *m_userCenter = nullptr;
    MainMiddleTop *m_titleStrip = nullptr;
    QWidget *m_window = nullptr;
};
