#pragma once

#include <QWidget>

class My_button;
class QGridLayout;
class TopPageIndexCollectionsAlbums;
class TopPageIndexCollectionsObjects;
class TopPageIndexCollections_Searcher;
class TopPageIndexCollections_Top;
class Top_Page_Hot_Tags;

// The album square's top page (UI id 90001, built hidden): "全部相册" with a
// return button, the album keyword box, the hot tags and the albums matching
// the keyword or the chosen tag; an album opens its models page in place of
// the results. The UI hub shows it (SetShown) and searches with it
// (ShowAlbums); every search it is asked for goes to the server's remote log.
class TopPageIndexCollections : public QWidget
{
    Q_OBJECT

public:
    enum { ViewAlbums = 31601, ViewAlbumModels = 31602 };

    explicit TopPageIndexCollections(QWidget *parent);

    // ViewAlbums: the results from page 1, shown; ViewAlbumModels: the models
    // page from its first page, shown.
    void ShowView(int code);
    void ShowResults();

    bool IsFirstShow() const { return m_firstShow; }
    TopPageIndexCollections_Top *TitleStrip() const { return m_top; }
    QWidget *Content() const { return m_content; }
    My_button *ReturnButton() const { return m_return; }
    TopPageIndexCollections_Searcher *Searcher() const { return m_searcher; }
    Top_Page_Hot_Tags *HotTags() const { return m_hotTags; }
    TopPageIndexCollectionsAlbums *Albums() const { return m_albums; }
    QWidget *ModelsHolder() const { return m_modelsHolder; }
    TopPageIndexCollectionsObjects *Objects() const { return m_objects; }

public slots:
    // Hidden for false; shown for true (the first time the hot tags load and
    // the results show).
    void SetShown(bool _is_show);
    // Shown with the albums of the keyword (tag below 1) or of the tag.
    void ShowAlbums(QString keyword, int tagId);
    void Slot_LoadIndexPage(int _creater_id);
    void Slot_LoadListPage(QString _txt);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void Slot_BackToMain();

private:
    // The hot tags once, on the first show.
    void FirstShow();

    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_rowGrid = nullptr;
    QGridLayout *m_contentGrid = nullptr;
    QGridLayout *m_leftGrid = nullptr;
    QGridLayout *m_modelsGrid = nullptr;
    TopPageIndexCollections_Top *m_top = nullptr;
    QWidget *m_content = nullptr;
    My_button *m_return = nullptr;
    TopPageIndexCollections_Searcher *m_searcher = nullptr;
    Top_Page_Hot_Tags *m_hotTags = nullptr;
    TopPageIndexCollectionsAlbums *m_albums = nullptr;
    QWidget *m_modelsHolder = nullptr;
    TopPageIndexCollectionsObjects *m_objects = nullptr;
    QWidget *m_parent = nullptr;
    bool m_firstShow = true;
};
