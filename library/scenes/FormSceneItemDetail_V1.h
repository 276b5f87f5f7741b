#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "data/transfers/UtilityLoopDownloader.h"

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
class FormSceneItemDetail_V1 : public QWidget
{
    Q_OBJECT

public:
    enum { PopupWidth = 700, PopupHeight = 600, StripHeight = 113 };

    explicit FormSceneItemDetail_V1(QWidget *parent);

    int SceneId() const { return m_sceneId; }
    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    QString PackageUrl() const { return m_packageUrl; }
    QString DetailUrl() const { return m_detailUrl; }
    QString ExpectedHeadPicture() const { return m_expectedHeadPic; }
    bool HasHeadPictureDownloader() const { return m_headLoader != nullptr; }
    Clickable_QLabel *BigPicture() const { return m_bigPicture; }
    Clickable_QLabel *NameLabel() const { return m_name; }
    QLabel *StyleTag() const { return m_styleTag; }
    QLabel *SpaceTag() const { return m_spaceTag; }
    QLabel *SizeLabel() const { return m_size; }
    QLabel *DownloadCountLabel() const { return m_downloadCount; }
    QLabel *AuthorLabel() const { return m_author; }
    My_button *OperationButton() const { return m_operation; }
    My_button *CloseButton() const { return m_close; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    SceneItemDetail_SmallThumbGroup *ThumbStrip() const { return m_strip; }
    // The picture file the operation button shows (for the read-only look).
    QString OperationPicture() const { return m_operationPicture; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_operation_clicked();
    void slot_detail_url_clicked();
    void Slot_ItemDownloadFinished(int _id, bool _is_result_ok);
    void Slot_head_pic_loaded(QString _head_pic);
    void Slot_show_thumb_item_pic(QString _item_pic_url);

private:
    void Reset();
    void SetOperationPicture(const QString &path);
    void SetPopupHeight(int height);
    // Shows the large picture, else the cover at once and the large one later.
    void ShowHeadPicture(const QString &coverUrl, const QString &largeUrl);
    void LoadHeadPicture(const QString &url);
    void ShowBigPictureFile(const QString &path);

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
    int m_sceneId = 0;
    QString m_packageUrl;
    bool m_loaded = false;
    bool m_readOnly = false;
    QString m_detailUrl;
    QString m_expectedHeadPic;
    QString m_coverUrl;
    QString m_largeUrl;
    QString m_keyName = QStringLiteral("FormSceneItemDetail");
    QPointer<UtilityLoopDownloader> m_headLoader;
    QString m_operationPicture;
};
