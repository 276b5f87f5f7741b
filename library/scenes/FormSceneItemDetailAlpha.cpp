#include "library/scenes/FormSceneItemDetailAlpha.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPropertyAnimation>

using namespace ThisJsonCommon;

namespace {

namespace FILE_LOCAL {
const char kCaptionStyle[] = "color:rgb(68,68,68);font:14px;";
const int kPictureW = 830;
const int kPictureH = 460;
} // namespace FILE_LOCAL

const int kCardW = 660;
const int kCardH = 150;

} // namespace

FormSceneItemDetailAlpha::FormSceneItemDetailAlpha(QWidget *parent)
    : FormSceneItemDetailBase(parent, EarlierPictures())
{
    ThisWidgetCommon::SetBackgroundColor(this, 240, 242, 245, 0);
    setFixedSize(m_width, m_height);
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(m_opacity);
    setGraphicsEffect(m_effect);

    m_close = new My_button(1, this);
    m_close->setImage(":images/voqvr/main/v1/btn_close_detail.png");
    m_picture = new QLabel(this);
    m_picture->setFixedSize(FILE_LOCAL::kPictureW, FILE_LOCAL::kPictureH);
    m_picture->setAlignment(Qt::AlignCenter);
    m_prev = NewHiddenArrow(this, ":images/voqvr/item/btn_prev.png");
    m_next = NewHiddenArrow(this, ":images/voqvr/item/btn_next.png");

    m_card = new GN_QLabel(this);
    m_card->setFixedSize(kCardW, kCardH);
    m_card->setStyleSheet(".GN_QLabel{background: white;border:1px solid white;border-radius: 10px;}");
    m_name = NewValue(m_card, QStringLiteral("名称"), FILE_LOCAL::kCaptionStyle);
    m_style = NewValue(m_card, QStringLiteral("风格"), FILE_LOCAL::kCaptionStyle);
    m_space = NewValue(m_card, QStringLiteral("空间"), FILE_LOCAL::kCaptionStyle);
    m_size = NewValue(m_card, QStringLiteral("场景大小"), FILE_LOCAL::kCaptionStyle);
    m_detail = new Clickable_QLabel(m_card);
    m_priceCaption = NewCaption(m_card, QStringLiteral("下载积分:"), FILE_LOCAL::kCaptionStyle);
    m_priceCaption->setGeometry(472, 24, 64, 16);
    m_price = new Button_PriceOrFree(m_card);
    m_operation = new My_button(2, m_card);
    SetCommonParts(m_close, m_operation, m_name);
    SetEarlierParts(m_picture, QSize(FILE_LOCAL::kPictureW, FILE_LOCAL::kPictureH), {m_name, m_style, m_space, m_size});

    m_infoGrid = new QGridLayout(m_card);
    ThisWidgetCommon::ZeroGridLayout(m_infoGrid);
    m_infoGrid->setContentsMargins(30, 14, 0, 14);
    const QStringList captions = EarlierCaptions();
    const QList<QLabel *> values = {m_name, m_style, m_space, m_size, m_detail};
    for (int i = 0; i < captions.size(); ++i) {
        m_infoGrid->addWidget(NewCaption(m_card, captions[i], FILE_LOCAL::kCaptionStyle), i, 0);
        m_infoGrid->addWidget(values[i], i, 2);
        m_infoGrid->setRowMinimumHeight(i, 24);
    }
    m_infoGrid->setColumnMinimumWidth(1, 10);
    m_infoGrid->setColumnMinimumWidth(2, 300);
    m_infoGrid->setColumnStretch(3, 1);

    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    m_mainGrid->setRowMinimumHeight(0, 20);
    m_mainGrid->addWidget(m_picture, 1, 0, Qt::AlignHCenter);
    m_mainGrid->setRowStretch(2, 1);
    m_mainGrid->addWidget(m_card, 3, 0, Qt::AlignHCenter);
    m_mainGrid->setRowMinimumHeight(4, 0);

    m_operation->move(470, 92);
    m_operation->raise();
    m_close->move(m_width - m_close->width() - 5, 5);
    m_close->raise();

    connect(m_detail, &Clickable_QLabel::clicked, this, &FormSceneItemDetailAlpha::slot_detail_url_clicked);
    Reset();
    SetDetailUrl(QString());
}

void FormSceneItemDetailAlpha::setOpacity(qreal value)
{
    m_opacity = value;
    m_effect->setOpacity(value);
}

void FormSceneItemDetailAlpha::SetDetailUrl(const QString &url)
{
    if (url.simplified().isEmpty()) {
        m_detail->setTextFormat(Qt::PlainText);
        m_detail->setText(QStringLiteral("暂无"));
        m_detail->setStyleSheet(".Clickable_QLabel{color:rgb(137,150,163);font:14px;}");
        m_detailUrl.clear();
        return;
    }
    m_detail->setTextFormat(Qt::RichText);
    m_detail->setText(QStringLiteral("<u>%1</u>").arg(QStringLiteral("查看详情")));
    m_detail->setStyleSheet(".Clickable_QLabel{color:rgb(20,172,213);font:14px;}");
    m_detailUrl = url;
}

void FormSceneItemDetailAlpha::ShowScene(const Json::Value &scene)
{
    SetDetailUrl(GetString(scene, "roomUrl"));
    m_style->setText(StyleNames(scene).join(QStringLiteral("，")));
    m_space->setText(GetString(scene, "classifyName"));
    m_size->setText(ThisStringCommon::FormatByteSize(GetInt64(scene, "ue4Length")));

    // Of the card's picture list only the first entry is the cover.
    m_coverUrl = GetString(scene, "pic").split(',').value(0);
    m_largeUrl = GetString(scene, "picture");
    ShowHeadPicture(m_coverUrl, m_largeUrl);

    if (!m_readOnly)
        ShowLoadedState();
    m_price->setPrice(int(GetDouble(scene, "price")), 4);
    m_price->move(540, 24);
    m_price->raise();
    FadeIn();
}

void FormSceneItemDetailAlpha::FadeIn()
{
    // A show while the previous fade still runs starts again from the beginning.
    if (m_fade)
        m_fade->stop();
    m_fade = new QPropertyAnimation(this, "opacity", this);
    m_fade->setDuration(FadeMs);
    m_fade->setStartValue(0.1);
    m_fade->setEndValue(1.0);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

