#pragma once

#include "library/scenes/FormSceneItemDetailBase.h"

class Button_PriceOrFree;
class Clickable_QLabel;
class My_button;
class QGridLayout;
class QLabel;
class SceneItemDetail_SmallThumbGroup;

// The detail popup of one VR scene (popup key "FormSceneItemDetail"): the
// large picture with a strip of the scene's further pictures, the name, style
// and space tags, package size, download count, author and price, and one
// button that downloads the scene or opens it. Each show refills it from the
// caller's scene JSON and one scene-detail request; "/ReadOnly/" + JSON shows
// a scene without its button.
class FormSceneItemDetail_V1 : public FormSceneItemDetailBase
{
    Q_OBJECT

public:
    enum { PopupWidth = 700, PopupHeight = 600, StripHeight = 113 };

    explicit FormSceneItemDetail_V1(QWidget *parent);

    using FormSceneItemDetailBase::DetailUrl;
    using FormSceneItemDetailBase::ExpectedHeadPicture;
    using FormSceneItemDetailBase::HasHeadPictureDownloader;
    Clickable_QLabel *BigPicture() const { return m_bigPicture; }
    Clickable_QLabel *NameLabel() const { return m_name; }
    QLabel *StyleTag() const { return m_styleTag; }
    QLabel *SpaceTag() const { return m_spaceTag; }
    QLabel *SizeLabel() const { return m_size; }
    QLabel *DownloadCountLabel() const { return m_downloadCount; }
    QLabel *AuthorLabel() const { return m_author; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    SceneItemDetail_SmallThumbGroup *ThumbStrip() const { return m_strip; }

    using FormSceneItemDetailBase::Slot_head_pic_loaded;
    using FormSceneItemDetailBase::slot_detail_url_clicked;

public slots:
    void Slot_show_thumb_item_pic(QString _item_pic_url);

protected:
    void ClearScene() override;
    void ShowScene(const Json::Value &scene) override;
    void ShowHeadPictureFile(const QString &path) override;

private:
    void SetPopupHeight(int height);

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_infoGrid = nullptr;
    QGridLayout *m_tagGrid = nullptr;
    My_button *m_close = nullptr;
    Clickable_QLabel *m_bigPicture = nullptr;
    Clickable_QLabel *m_name = nullptr;
    QLabel *m_styleTag = nullptr;
    QLabel *m_spaceTag = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_downloadCount = nullptr;
    QLabel *m_author = nullptr;
    My_button *m_operation = nullptr;
    Button_PriceOrFree *m_price = nullptr;
    SceneItemDetail_SmallThumbGroup *m_strip = nullptr;
    int m_width = PopupWidth;
    int m_height = PopupHeight;
};
