#pragma once

#include "data/net/StringMap.h"

#include <QWidget>

class MyButtonAlphaBack;
class MyQLineEdit_Switchable;
class PageCollectionsObjects_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;
class Tags_Show_List;
class UI_Qrcode_Avatar;
class Ui_LongTxtEditer;

// One of the user's own albums: its title (edited in place), its
// description (edited through the long text box), its tags, its QR code, the
// creator's name as the link back to the album list, and a paged grid of its
// models that starts with the upload card and the album's queued uploads.
class MainPageCollectionsObjects : public QWidget
{
    Q_OBJECT

public:
    // host: the collections page (its Slot_LoadIndexPage() gets the back link).
    explicit MainPageCollectionsObjects(QWidget *host);

    // Fills the page from the album's JSON; a text that does not parse
    // changes nothing.
    void SetAlbum(QString albumJson);
    // Page 1 of the grid again.
    void Reload();

    int AlbumId() const { return m_albumId; }
    QString AlbumTags() const { return m_tags; }
    MyQLineEdit_Switchable *TitleEditor() const { return m_title; }
    MyButtonAlphaBack *BackLink() const { return m_back; }
    QLabel *SlashLabel() const { return m_slash; }
    Ui_LongTxtEditer *BriefBox() const { return m_brief; }
    UI_Qrcode_Avatar *QrCode() const { return m_qrcode; }
    QLabel *QrCaption() const { return m_qrcodeCaption; }
    PageCollectionsObjects_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultPicture() const { return m_noResult; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    Tags_Show_List *TagRow() const { return m_tagRow; }

public slots:
    void slot_item_clicked(int id, QString skpUrl);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_remove_collection(int _key_id);
    void slot_no_result(bool empty);
    void slot_ql_project_name_changed(QString text);
    void slot_ql_project_introduce_changed(QString text);
    void Slot_SelectBarNeedChange(int page, int pageCount);
    void slot_ql_tags_clicked();
    void slot_ql_tags_reset(QString tags);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Saves the fields of the current album, then shows what the server kept.
    void SaveAlbumFields(const StringMap &fields);

    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_topGrid = nullptr;
    QWidget *m_titleHolder = nullptr;
    MyQLineEdit_Switchable *m_title = nullptr;
    QLabel *m_slash = nullptr;
    MyButtonAlphaBack *m_back = nullptr;
    QWidget *m_line = nullptr;
    Ui_LongTxtEditer *m_brief = nullptr;
    UI_Qrcode_Avatar *m_qrcode = nullptr;
    QLabel *m_qrcodeCaption = nullptr;
    PageCollectionsObjects_ViewTable *m_grid = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    Tags_Show_List *m_tagRow = nullptr;
    QWidget *m_host = nullptr;
    int m_albumId = 0;
    QString m_tags;
};
