#pragma once

#include <QWidget>

class QGridLayout;

// The page host of the main window (UI id 3): the area under the title bar
// in which the top-level pages live, one visible at a time (the UI hub's page
// switch chooses). It builds the scene library page; the user centre page
// comes with its own work, the material centre page is mounted by the UI hub
// at login.
class MainMiddle : public QWidget
{
    Q_OBJECT

public:
    explicit MainMiddle(QWidget *parent);

    // Puts the page into the page cell, hidden.
    void AddPage(QWidget *page);
    // Hides the page and takes it out of the page cell; the page is not deleted.
    void RemovePage(QWidget *page);

public slots:
    void Slot_LoadDetailImage(QString _image_path, QString _name);
    void Slot_ShowCollectionsPopForm(int _page_type = 0);
    void Slot_ShowTagsForm(int _page_type = 0);

private:
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_pageGrid = nullptr;
    QWidget *m_window = nullptr;
};
