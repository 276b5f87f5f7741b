#pragma once

#include "data/net/StringMap.h"
#include "legacy/upload/WindowUploadToolFrame.h"

#include <QStringList>

class MainPageUploadToModelLibMenu;
class MyButtonAlphaBack;
class PageUploadToModelLibMenuChoosedDisplay;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// The small window that uploads one 3ds Max model to the user's cloud
// collection (UI id 11): name, .max file, thumbnail, textures from the
// model's folder and a leaf category. On OK the chosen files are staged in a
// private copy (off the GUI thread) and the key map goes to the collections
// driver, which packs and queues the upload.
class WindowUploadModel : public WindowUploadToolFrame
{
    Q_OBJECT

public:
    explicit WindowUploadModel(QWidget *parent);
    ~WindowUploadModel() override;

    // Resets the form for one upload; a non-empty text is the 3ds Max side's
    // hand-over "[x,<version>,<model file>,<thumbnail>]".
    Q_INVOKABLE void ReloadThisUI(QString args);
    void ClearForm();
    void ShowMainPage();
    void ShowCategoryPage();
    void ShowTexturePage();

    const StringMap &KeyMap() const { return keyMap; }
    const QStringList &TextureFiles() const { return textureFiles; }
    bool IsStaging() const { return m_staging; }

    QWidget *formPage() const { return m_formPage; }
    QWidget *categoryPage() const { return m_categoryPage; }
    QWidget *texturePage() const { return m_texturePage; }
    QLabel *thumbPicture() const { return m_thumbPicture; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *modelEdit() const { return m_modelFile; }
    QLineEdit *thumbEdit() const { return m_thumbPath; }
    QLineEdit *categoryEdit() const { return m_category; }
    QPushButton *chooseModelButton() const { return m_chooseModel; }
    QPushButton *addTexturesButton() const { return m_addTextures; }
    QPushButton *chooseThumbButton() const { return m_chooseThumb; }
    QPushButton *chooseCategoryButton() const { return m_chooseCategory; }
    QComboBox *versionBox() const { return m_version; }
    QComboBox *textureIndicator() const { return m_textureIndicator; }
    MainPageUploadToModelLibMenu *chooser() const { return m_chooser; }
    PageUploadToModelLibMenuChoosedDisplay *display() const { return m_display; }
    QListWidget *textureList() const { return m_textureList; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *closeButton() const { return m_close; }

signals:
    // The key map went to the collections driver (after staging).
    void signal_upload_handed_over();

public slots:
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qpb_choose_model_path_clicked();
    void slot_qpb_choose_model_thumb_path_clicked();
    void slot_qpb_choose_model_ctg_clicked();
    void slot_qpb_add_texture_clicked();
    void slot_qpb_page_ctg_ok_clicked();
    void slot_qpb_page_ctg_return_clicked();
    void slot_qpb_page_textures_add_clicked();
    void slot_qpb_page_textures_delete_clicked();
    void slot_qpb_page_textures_ok_clicked();

private:
    void setupUi();
    void BuildFormPage();
    void BuildCategoryPage();
    void BuildTexturePage();
    void SetInnerState();
    void SetLocalState();
    void HandOver(const StringMap &map);

    StringMap keyMap;
    QStringList textureFiles;
    bool m_staging = false;

    QWidget *m_formPage = nullptr;
    QWidget *m_categoryPage = nullptr;
    QWidget *m_texturePage = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_close = nullptr;

    QLabel *m_thumbPicture = nullptr;
    QLineEdit *m_name = nullptr;
    QTextEdit *m_keywords = nullptr;
    QLineEdit *m_modelFile = nullptr;
    QPushButton *m_chooseModel = nullptr;
    QPushButton *m_addTextures = nullptr;
    QLineEdit *m_thumbPath = nullptr;
    QPushButton *m_chooseThumb = nullptr;
    QComboBox *m_version = nullptr;
    QComboBox *m_textureIndicator = nullptr;
    QLineEdit *m_category = nullptr;
    QPushButton *m_chooseCategory = nullptr;
    QLineEdit *m_style = nullptr;

    MainPageUploadToModelLibMenu *m_chooser = nullptr;
    PageUploadToModelLibMenuChoosedDisplay *m_display = nullptr;
    QListWidget *m_textureList = nullptr;
    int m_thumbTicket = 0; // the newest thumbnail chosen
};
