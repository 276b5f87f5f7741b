#pragma once

#include "data/net/StringMap.h"
#include "legacy/collections/shared/ModelGridPage.h"

#include <QList>
#include <QPair>

#include <functional>

namespace Json {
class Value;
}

class AlbumModels_ViewTable;
class MyButtonAlphaBack;
class MyQLineEdit_Switchable;
class QGridLayout;
class UI_Qrcode_Avatar;
class Ui_LongTxtEditer;

// One album's page: the link back to the album list, the album's title and
// description, its QR code in the top right corner and a paged grid of its
// models. The public album's page and the user's own album's page are this
// page; they differ in what the links say and what may be edited.
class AlbumModelsPage : public ModelGridPage
{
    Q_OBJECT

public:
    // What the two forms of the page show differently.
    struct Look
    {
        bool titleNoHint;
        int backWidth;
        QString backText;
        QString briefTitle;
        int briefWidth;
        QString briefEditLink;
        QString briefShowLink;
        bool briefReadOnly;
        QString briefSample;
    };

    QLabel *SlashLabel() const { return m_slash; }
    Ui_LongTxtEditer *BriefBox() const { return m_brief; }
    UI_Qrcode_Avatar *QrCode() const { return m_qrcode; }
    QLabel *QrCaption() const { return m_qrcodeCaption; }
    QLabel *NoResultPicture() const { return m_noResult; }

public slots:
    void slot_ql_project_name_changed(QString text);
    void slot_ql_project_introduce_changed(QString text);

private:
    QLabel *m_slash = nullptr;
    QWidget *m_line = nullptr;
    UI_Qrcode_Avatar *m_qrcode = nullptr;
    QLabel *m_qrcodeCaption = nullptr;

protected:
    // The look of the page's text links (the back link, a creator's name): no
    // border, at rest or hovered.
    static constexpr char LinkStyle[] = ".MyButtonAlphaBack{border:0px;}";

    // Builds the title, the slash and the back link; the page's own widgets
    // of the top line follow, then BuildBody and LayOut.
    AlbumModelsPage(QWidget *parent, int downloadCode, const Look &look);

    // The separator line, the description, the QR code and its caption, the
    // grid (made by makeGrid), the no-result picture and the page bar.
    void BuildBody(const Look &look, const std::function<AlbumModels_ViewTable *()> &makeGrid);
    // The top line from its widgets left to right, then the page: the
    // description, the tag row (when there is one) and the grid.
    void LayOut(const QList<QPair<QWidget *, Qt::Alignment>> &topLine, QWidget *tagRow);
    // Shows the album's title, description, QR code and its creator's name on
    // nameLink (shortened to nameChars); a text that does not parse changes
    // nothing and gives false.
    bool ShowAlbum(const QString &albumJson, MyButtonAlphaBack *nameLink, int nameChars, Json::Value *album,
                   Json::Value *creator);
    // Saves the fields of the current album, then shows what the server kept.
    void SaveAlbumFields(const StringMap &fields);

    void resizeEvent(QResizeEvent *event) override;

    QGridLayout *m_pageGrid = nullptr;
    QWidget *m_titleHolder = nullptr;
    MyQLineEdit_Switchable *m_title = nullptr;
    MyButtonAlphaBack *m_back = nullptr;
    Ui_LongTxtEditer *m_brief = nullptr;
};
