#pragma once

#include "data/net/StringMap.h"

#include <QWidget>

class MyButtonAlphaBack;
class MyQLineEdit_Switchable;
class PageIndexCollectionsObjects_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;
class UI_Qrcode_Avatar;
class Ui_LongTxtEditer;

// One album of another user in the album square: the links back to all
// albums and to the creator's albums, the title and description (read-only),
// the album's QR code and a paged grid of its models. A creator name that is
// a mobile number shows masked.
class MainPageIndexCollectionsObjects : public QWidget
{
    Q_OBJECT

public:
    // parent: the page container (its Slot_LoadIndexPage(int) gets the links).
    explicit MainPageIndexCollectionsObjects(QWidget *parent);

    // Fills the page from the album's JSON; a text that does not parse
    // changes nothing.
    void LoadAlbum(QString albumJson);
    // Page 1 of the models again.
    void Reset();
    // Saves the fields of the current album, then shows what the server kept.
    void SaveAlbumFields(const StringMap &fields);

    int CreatorId() const { return m_creatorId; }
    MyQLineEdit_Switchable *TitleDisplay() const { return m_title; }
    MyButtonAlphaBack *BackButton() const { return m_back; }
    MyButtonAlphaBack *CreatorButton() const { return m_creator; }
    QLabel *SlashLabel() const { return m_slash; }
    Ui_LongTxtEditer *BriefBox() const { return m_brief; }
    UI_Qrcode_Avatar *QrCode() const { return m_qrcode; }
    QLabel *QrCaption() const { return m_qrcodeCaption; }
    PageIndexCollectionsObjects_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultPicture() const { return m_noResult; }
    SelectPagesBar *PageBar() const { return m_pageBar; }

signals:
    void signal_LoadIndexPage(int creatorId);

public slots:
    void slot_item_clicked(int id, QString skpUrl);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_no_result(bool empty);
    void Slot_mbtn_return_back_clicked();
    void Slot_mbtn_other_album_clicked();
    void slot_remove_collection(int _key_id);
    void slot_ql_project_name_changed(QString text);
    void slot_ql_project_introduce_changed(QString text);
    void Slot_SelectBarNeedChange(int page, int pageCount);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_topGrid = nullptr;
    QWidget *m_titleHolder = nullptr;
    MyQLineEdit_Switchable *m_title = nullptr;
    QLabel *m_slash = nullptr;
    MyButtonAlphaBack *m_back = nullptr;
    MyButtonAlphaBack *m_creator = nullptr;
    QWidget *m_line = nullptr;
    Ui_LongTxtEditer *m_brief = nullptr;
    UI_Qrcode_Avatar *m_qrcode = nullptr;
    QLabel *m_qrcodeCaption = nullptr;
    PageIndexCollectionsObjects_ViewTable *m_grid = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_parent = nullptr;
    int m_creatorId = 0;
};
