#include "library/scenes/FormSceneItemDetail.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QGridLayout>
#include <QLabel>

using namespace ThisJsonCommon;

namespace {

namespace FILE_LOCAL {
const char kCaptionStyle[] = "color:rgb(137,150,163);font:18px;";
const int kPictureW = 519;
const int kPictureH = 414;
} // namespace FILE_LOCAL

const char kValueStyle[] = ".QLabel{color:rgb(60,68,74);font:bold 18px;}";

} // namespace

FormSceneItemDetail::FormSceneItemDetail(QWidget *parent)
    : FormSceneItemDetailBase(parent, EarlierPictures())
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedSize(m_width, m_height);

    // A strip of two frames: at rest and hovered.
    m_close = new My_button(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_picture = new QLabel(this);
    m_picture->setFixedSize(FILE_LOCAL::kPictureW, FILE_LOCAL::kPictureH);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet("background:rgb(255,255,255);border:1px solid rgb(203,203,203);");
    m_name = NewValue(this, QStringLiteral("名称"), kValueStyle);
    m_style = NewValue(this, QStringLiteral("风格"), kValueStyle);
    m_space = NewValue(this, QStringLiteral("空间"), kValueStyle);
    m_size = NewValue(this, QStringLiteral("场景大小"), kValueStyle);
    // Shown only: this popup reads no detail page.
    m_detail = new QLabel(QStringLiteral("查看详情"), this);
    m_detail->setStyleSheet(".QLabel{color:rgb(21,170,212);font:bold 18px;}");
    m_prev = NewHiddenArrow(this, ":images/voqvr/item/btn_prev.png");
    m_next = NewHiddenArrow(this, ":images/voqvr/item/btn_next.png");
    m_operation = new My_button(2, this);
    SetCommonParts(m_close, m_operation, m_name);
    SetEarlierParts(m_picture, QSize(FILE_LOCAL::kPictureW - 2, FILE_LOCAL::kPictureH - 2),
                    {m_name, m_style, m_space, m_size});

    m_mainGrid = new QGridLayout(this);
    m_infoGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    ThisWidgetCommon::ZeroGridLayout(m_infoGrid);
    m_mainGrid->setColumnMinimumWidth(0, 60);
    m_mainGrid->setRowMinimumHeight(0, 46);
    m_mainGrid->addWidget(m_picture, 1, 1, Qt::AlignTop);
    m_mainGrid->setColumnMinimumWidth(2, 60);
    m_mainGrid->addLayout(m_infoGrid, 1, 3, Qt::AlignTop);
    m_mainGrid->setColumnStretch(4, 1);
    m_mainGrid->setRowStretch(2, 1);

    const QStringList captions = EarlierCaptions();
    const QList<QLabel *> values = {m_name, m_style, m_space, m_size, m_detail};
    for (int i = 0; i < captions.size(); ++i) {
        m_infoGrid->setRowMinimumHeight(2 * i, 44);
        m_infoGrid->addWidget(NewCaption(this, captions[i], FILE_LOCAL::kCaptionStyle), 2 * i, 0);
        m_infoGrid->addWidget(values[i], 2 * i, 2);
        m_infoGrid->setRowMinimumHeight(2 * i + 1, 8);
    }
    m_infoGrid->setColumnMinimumWidth(1, 14);
    m_infoGrid->setColumnStretch(2, 1);

    m_close->move(m_width - m_close->width() - 5, 5);
    m_close->raise();
    m_operation->move(705, 305);
    m_operation->raise();

    Reset();
}

void FormSceneItemDetail::ShowScene(const Json::Value &scene)
{
    m_style->setText(StyleNames(scene).join(QStringLiteral("，")));
    m_space->setText(GetString(scene, "classifyName"));
    m_size->setText(ThisStringCommon::FormatByteSize(GetInt64(scene, "ue4Length")));

    // Only a cover already in the picture cache is shown; nothing is fetched.
    const QString cover = PictureCacheFile::LocalPath(GetString(scene, "pic").split(',').value(0));
    ShowPictureFile(cover, QString(kDefaultAlbumPicture));

    if (!m_readOnly)
        ShowLoadedState();
}
