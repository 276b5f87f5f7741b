#pragma once

#include <QWidget>

class MainPageUploadToModelLibMenu;
class MyButtonAlphaBack;
class MyCheckBox;
class PageUploadToModelLibMenuChoosedDisplay;
class PageUploadToModelLib_Doing;
class QLineEdit;

// The batch model upload page (UI id 317): a folder, whether its sub-folders
// count, a leaf category, and a start that covers the page with the progress
// overlay. The upload itself is not part of the page.
class MainPageUploadToModelLib : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageUploadToModelLib(QWidget *parent = nullptr);

    QLineEdit *directoryEdit() const { return m_directory; }
    MyCheckBox *subFolderBox() const { return m_subFolders; }
    MainPageUploadToModelLibMenu *chooser() const { return m_chooser; }
    PageUploadToModelLibMenuChoosedDisplay *display() const { return m_display; }
    PageUploadToModelLib_Doing *overlay() const { return m_doing; }
    MyButtonAlphaBack *chooseDirButton() const { return m_chooseDir; }
    MyButtonAlphaBack *clearButton() const { return m_clear; }
    MyButtonAlphaBack *startButton() const { return m_start; }

public slots:
    void slot_refresh_ctg_list();
    void slot_btn_choose_dir_clicked();
    void slot_btn_clear_set_clicked();
    void slot_btn_do_upload();
    void slot_check_is_need_sub_dir(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();

    MyButtonAlphaBack *m_chooseDir = nullptr;
    QLineEdit *m_directory = nullptr;
    MyCheckBox *m_subFolders = nullptr;
    MainPageUploadToModelLibMenu *m_chooser = nullptr;
    PageUploadToModelLibMenuChoosedDisplay *m_display = nullptr;
    QWidget *m_topSeparator = nullptr;
    QWidget *m_bottomSeparator = nullptr;
    MyButtonAlphaBack *m_clear = nullptr;
    MyButtonAlphaBack *m_start = nullptr;
    PageUploadToModelLib_Doing *m_doing = nullptr;
};
