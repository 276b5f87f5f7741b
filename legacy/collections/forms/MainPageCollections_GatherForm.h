#pragma once

#include "legacy/collections/forms/MainPageCollectionsBaseForm.h"

class C_TextButton_A;
class MainPageCollections_GatherForm_ViewTable;
class QGridLayout;
class QLabel;

// "收藏到：": collects the model chosen elsewhere (the cache's gather item)
// into one of the user's albums; the "新建相册" card and link lead to the
// create page of the same popup. The tag popup's chooser is this form with
// its own title, first card and list.
class MainPageCollections_GatherForm : public MainPageCollectionsBaseForm
{
    Q_OBJECT

public:
    explicit MainPageCollections_GatherForm(QWidget *host);

    // Loads the albums again and forgets the choice.
    void Reload();

    int ChosenId() const { return m_chosenId; }
    MainPageCollections_GatherForm_ViewTable *AlbumList() const { return m_list; }
    QWidget *HintRow() const { return m_hintRow; }
    C_TextButton_A *NewAlbumLink() const { return m_newAlbum; }

signals:
    void signal_change_page(int page);

public slots:
    void slot_my_item_clicked(int id);
    void slot_goto_create_album_page();
    void slot_no_result(bool is_no_result);

protected:
    struct Texts
    {
        QString title;
        int titleWidth;
        QString newItemName;  // the link's text and the list's first card
    };
    MainPageCollections_GatherForm(QWidget *host, const Texts &texts,
                                   MainPageCollections_GatherForm_ViewTable *(*makeList)(QWidget *form));

    void OnOk() override;
    void OnClose() override;

private:
    QGridLayout *m_contentGrid = nullptr;
    QGridLayout *m_hintGrid = nullptr;
    QWidget *m_content = nullptr;
    MainPageCollections_GatherForm_ViewTable *m_list = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_hintRow = nullptr;
    QLabel *m_hint = nullptr;
    C_TextButton_A *m_newAlbum = nullptr;
    QWidget *m_host = nullptr;
    int m_chosenId = 0;
};
