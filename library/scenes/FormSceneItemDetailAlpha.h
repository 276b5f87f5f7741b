#pragma once

#include <QPointer>

#include "library/scenes/FormSceneItemDetailBase.h"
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
class FormSceneItemDetailAlpha : public FormSceneItemDetailBase
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    enum { PopupWidth = 930, PopupHeight = 630, FadeMs = 500 };

    explicit FormSceneItemDetailAlpha(QWidget *parent);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal value);

    using FormSceneItemDetailBase::DetailUrl;
    using FormSceneItemDetailBase::ExpectedHeadPicture;
    using FormSceneItemDetailBase::HasHeadPictureDownloader;
    QLabel *Picture() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *StyleLabel() const { return m_style; }
    QLabel *SpaceLabel() const { return m_space; }
    QLabel *SizeLabel() const { return m_size; }
    Clickable_QLabel *DetailLabel() const { return m_detail; }
    QWidget *Card() const { return m_card; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    QGraphicsOpacityEffect *OpacityEffect() const { return m_effect; }
    // The running fade-in; null once it stopped.
    QPropertyAnimation *Fade() const { return m_fade; }

    using FormSceneItemDetailBase::Slot_head_pic_loaded;
    using FormSceneItemDetailBase::slot_detail_url_clicked;

protected:
    void ShowScene(const Json::Value &scene) override;
    void ShowHeadPictureFile(const QString &path) override { ShowPictureFile(path); }

private:
    void SetDetailUrl(const QString &url);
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
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    qreal m_opacity = 1.0;
};
