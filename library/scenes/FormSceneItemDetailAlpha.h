#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QPropertyAnimation>

class Button_PriceOrFree;
class Clickable_QLabel;
class My_button;
class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;

// The earlier large detail popup of a VR scene (key "FormSceneItemDetail"):
// the scene's picture over the whole width, a white card with its name,
// style, space, size, detail link, price and the download / open button.
// Every show fades the popup in.
class FormSceneItemDetailAlpha : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    enum { PopupWidth = 930, PopupHeight = 630, FadeMs = 500 };

    explicit FormSceneItemDetailAlpha(QWidget *parent);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal value);

    int SceneId() const { return m_sceneId; }
    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    QString PackageUrl() const { return m_packageUrl; }
    QString DetailUrl() const { return m_detailUrl; }
    QString ExpectedHeadPicture() const { return m_expectedHeadPic; }
    QString ShownPicture() const { return m_shownPicture; }
    bool HasHeadPictureDownloader() const { return m_headLoader != nullptr; }
    QString OperationPicture() const { return m_operationPicture; }
    QLabel *Picture() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *StyleLabel() const { return m_style; }
    QLabel *SpaceLabel() const { return m_space; }
    QLabel *SizeLabel() const { return m_size; }
    Clickable_QLabel *DetailLabel() const { return m_detail; }
    QWidget *Card() const { return m_card; }
    My_button *OperationButton() const { return m_operation; }
    My_button *CloseButton() const { return m_close; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    QGraphicsOpacityEffect *OpacityEffect() const { return m_effect; }
    // The running fade-in; null once it stopped.
    QPropertyAnimation *Fade() const { return m_fade; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_operation_clicked();
    void slot_detail_url_clicked();
    void Slot_ItemDownloadFinished(int _id, bool _is_result_ok);
    void Slot_head_pic_loaded(QString _head_pic);

private:
    void Reset();
    void SetDetailUrl(const QString &url);
    void SetOperationPicture(const QString &path);
    void ShowHeadPicture(const QString &coverUrl, const QString &largeUrl);
    void LoadHeadPicture(const QString &url);
    void ShowPictureFile(const QString &path);
    void FadeIn();

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_infoGrid = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_style = nullptr;
    QLabel *m_space = nullptr;
    QLabel *m_size = nullptr;
    Clickable_QLabel *m_detail = nullptr;
    My_button *m_prev = nullptr;
    My_button *m_next = nullptr;
    GN_QLabel *m_card = nullptr;
    QLabel *m_priceCaption = nullptr;
    Button_PriceOrFree *m_price = nullptr;
    My_button *m_operation = nullptr;
    int m_width = PopupWidth;
    int m_height = PopupHeight;
    int m_sceneId = 0;
    bool m_loaded = false;
    bool m_readOnly = false;
    QString m_packageUrl;
    QString m_detailUrl;
    QString m_coverUrl;
    QString m_largeUrl;
    QString m_expectedHeadPic;
    QPointer<UtilityLoopDownloader> m_headLoader;
    QString m_keyName = QStringLiteral("FormSceneItemDetail");
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    qreal m_opacity = 1.0;
    QString m_shownPicture;
    QString m_operationPicture;
};
