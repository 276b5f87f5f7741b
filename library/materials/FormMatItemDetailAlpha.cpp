#include "library/materials/FormMatItemDetailAlpha.h"

#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QDebug>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

using namespace ThisJsonCommon;

namespace {

const char kStoryStart[] = "品牌故事：#V0.3.1###查询场景支持识别用户###在线统计支持-30分钟心跳刷新在线###品牌新规则###"
                           "冒泡通知都改 动画效果 窗体通知###对话框改，确定 取消 位置换换###验证码按钮 都加倒计时###"
                           "客服QQ界面 改";
// The brand whose pictures are small swatches, shown repeated.
const int kTiledBrand = 6;

// Any thread.
QImage Tiled(const QImage &picture)
{
    QImage tiled(picture.width() * 3, picture.height() * 3, QImage::Format_ARGB32_Premultiplied);
    tiled.fill(Qt::transparent);
    QPainter painter(&tiled);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            painter.drawImage(column * picture.width(), row * picture.height(), picture);
    }
    return tiled;
}

} // namespace

FormMatItemDetailAlpha::FormMatItemDetailAlpha(QWidget *parent)
    : FormMatItemDetail(parent, QStringLiteral("FormMatItemDetailAlpha"), true)
{
    m_story = new QLabel(this);
    m_story->setTextFormat(Qt::PlainText);
    m_story->setFixedSize(238, 348);
    m_story->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_story->setWordWrap(true);
    m_story->setStyleSheet("color:rgb(253,253,253);font:14px;");
    m_story->setText(QString::fromUtf8(kStoryStart));
    m_story->hide();
    m_mainGrid->addWidget(m_story, 1, 3, Qt::AlignTop);
    // The panel and the story share the column: it keeps the wider of the
    // two, so the next arrow beside it stays where it is when they swap.
    m_mainGrid->setColumnMinimumWidth(3, m_story->width());
    connect(m_next, &My_button::clicked, this, &FormMatItemDetailAlpha::Slot_btn_pic_next_clicked);
    Reset();
}

void FormMatItemDetailAlpha::Reset()
{
    FormMatItemDetail::Reset();
    m_numberId = 0;
    m_infoPanel->show();
    if (m_story)
        m_story->hide();
}

void FormMatItemDetailAlpha::FillFromDetail(const QMap<QString, QString> &detail, bool ok, const Json::Value &card)
{
    m_numberId = GetInt(card, "number_id");
    if (!ok)
        return;
    SetValue(m_category, detail.value("ctg"));
    SetValue(m_brand, detail.value("official_brand"));
    SetDetailLink(detail.value("click_url"));
    SetSizeValue(detail.value("mat_size"));
    Json::Value number;
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetBrandCustomNumber(m_numberId, &number))
        return;
    const Json::Value &shape = Member(number, "shape");
    m_story->setText(GetString(shape, "story"));
    SetValue(m_name, GetString(shape, "name"));
    SetValue(m_price, GetString(shape, "price"));
    SetValue(m_number, GetString(number, "code"));
    SetValue(m_style, GetString(Member(number, "style"), "name"));
}

bool FormMatItemDetailAlpha::IsBlankValue(const QString &value) const
{
    return value.simplified().isEmpty() || value == QStringLiteral("unknown");
}

bool FormMatItemDetailAlpha::AcceptsDeliveredPicture(const QString &path) const
{
    if (path == m_expectedPicture)
        return true;
    qDebug() << "FormMatItemDetailAlpha::Slot_head_pic_loaded=" << "NOT MATCH!!!";
    return false;
}

void FormMatItemDetailAlpha::ShowPictureFile(const QString &path)
{
    // Read, tiled and scaled off the GUI thread; what shows stays until it
    // comes, and a file that is no picture leaves it.
    const bool tiled = MMSCMibSingleton<Login_DataDriver>::instance()->GetBid() == kTiledBrand;
    LabelPictureLoader::LoadMade(
        m_picture, path, QSize(PictureSize, PictureSize),
        [tiled](const QImage &whole) {
            const QImage picture = tiled ? Tiled(whole) : whole;
            return picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        },
        [this, path](const QImage &picture) {
            if (picture.isNull())
                return;
            m_shownPicture = path;
            m_picture->setPixmap(QPixmap::fromImage(picture));
        });
}

void FormMatItemDetailAlpha::Slot_btn_pic_next_clicked()
{
    if (m_numberId < 1)
        return;
    const bool storyShown = !m_story->isHidden();
    if (!storyShown)
        m_mainGrid->setColumnMinimumWidth(3, qMax(m_story->width(), m_infoPanel->width()));
    m_infoPanel->setVisible(storyShown);
    m_story->setVisible(!storyShown);
}
