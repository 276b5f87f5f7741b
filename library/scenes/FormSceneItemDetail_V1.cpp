/*
 * Builds the detail popup of a scene once and refills the same widgets on each show. ShowScene
 * takes what it can from the caller's scene JSON, asks the scene driver for the rest, and then
 * decides from the number of distinct pictures whether the thumbnail strip shows and how tall the
 * popup is. It also keeps the cover and large picture URLs, which Slot_show_thumb_item_pic needs
 * later to tell a click on the cover from one on another thumbnail. The name label and the two
 * buttons are handed to the base class, which drives them together with this class's overrides.
 */
#include "library/scenes/FormSceneItemDetail_V1.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/scenes/SceneItemDetail_SmallThumbGroup.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

using namespace ThisJsonCommon;

namespace {

namespace FILE_LOCAL {
const char kDownloadPicture[] = ":images/voqvr/item/v1_160721/btn_download_2.png";
const char kOpenPicture[] = ":images/voqvr/item/v1_160721/btn_open_2.png";
} // namespace FILE_LOCAL

const char kReadOnlyPicture[] = ":images/voqvr/item/v1_160721/btn_download_3.png";
const int kBigW = 700;
const int kBigH = 397;

QLabel *InfoLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // the author's name comes from the server
    label->setFixedHeight(16);
    label->setStyleSheet(".QLabel{color:rgb(188,188,188);font: 12px;}");
    label->setText(text);
    return label;
}

QLabel *TagLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // tag names from the server
    label->setStyleSheet(".QLabel{background:rgb(233,233,233);color:rgb(128,128,128);font:12px;border-radius: 4px}");
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(10, 4, 10, 4);
    label->setFixedHeight(20);
    label->setText(text);
    return label;
}

} // namespace

FormSceneItemDetail_V1::FormSceneItemDetail_V1(QWidget *parent)
    : FormSceneItemDetailBase(parent, {FILE_LOCAL::kDownloadPicture, FILE_LOCAL::kOpenPicture, kReadOnlyPicture})
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedSize(m_width, m_height);
    ThisImageCommon::SetRoundedMask(this, 3);

    m_close = new My_button(1, this);
    m_close->setImage(":images/voqvr/item/v1_160721/btn_close.png");
    m_bigPicture = new Clickable_QLabel(this);
    m_bigPicture->setFixedSize(kBigW, kBigH);
    m_bigPicture->setAlignment(Qt::AlignCenter);
    m_name = new Clickable_QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a scene name from the server
    m_name->setFixedHeight(16);
    // A leading dot in a Qt style sheet matches the class itself and not its subclasses, so the
    // ".QLabel" rule of the helpers above would not reach this label.
    m_name->setStyleSheet(".Clickable_QLabel{color:rgb(128,128,128);font:bold 14px;}");
    m_name->setText(QStringLiteral("名称"));
    m_styleTag = TagLabel(this, QStringLiteral("风格"));
    m_spaceTag = TagLabel(this, QStringLiteral("空间"));
    m_size = InfoLabel(this, QStringLiteral("场景大小"));
    m_downloadCount = InfoLabel(this, QStringLiteral("下载次数"));
    m_author = InfoLabel(this, QStringLiteral("作者"));
    m_operation = new My_button(2, this);
    SetCommonParts(m_close, m_operation, m_name);
    m_price = new Button_PriceOrFree(this);
    m_strip = new SceneItemDetail_SmallThumbGroup(this);
    m_strip->setFixedSize(kBigW, 108);

    m_mainGrid = new QGridLayout(this);
    // Made without a parent: addLayout below hands this grid and the tag grid to the main one.
    m_infoGrid = new QGridLayout();
    m_tagGrid = new QGridLayout();
    for (QGridLayout *grid : {m_mainGrid, m_infoGrid, m_tagGrid})
        ThisWidgetCommon::ZeroGridLayout(grid);
    // Even rows are gaps and odd rows hold content. With a tag row 20 high, rows 0 to 5 take 28 +
    // 16 + 12 + 20 + 14 + 397 = 487, which leaves 113 of the 600: 108 for the strip and 5 for the
    // stretching row 6. That 113 is StripHeight, so a change to a height here has to be carried
    // over to the header's enum.
    m_mainGrid->setRowMinimumHeight(0, 28);
    m_mainGrid->addLayout(m_infoGrid, 1, 0);
    m_mainGrid->setRowMinimumHeight(2, 12);
    m_mainGrid->addLayout(m_tagGrid, 3, 0);
    m_mainGrid->setRowMinimumHeight(4, 14);
    m_mainGrid->addWidget(m_bigPicture, 5, 0);
    m_mainGrid->setRowMinimumHeight(5, kBigH);
    m_mainGrid->setRowStretch(6, 1);
    m_mainGrid->addWidget(m_strip, 7, 0);

    m_infoGrid->setColumnMinimumWidth(0, 40);
    m_infoGrid->addWidget(m_name, 0, 1);
    m_infoGrid->setColumnMinimumWidth(2, 20);
    m_infoGrid->addWidget(m_size, 0, 3);
    m_infoGrid->setColumnMinimumWidth(4, 20);
    m_infoGrid->addWidget(m_downloadCount, 0, 5);
    m_infoGrid->setColumnMinimumWidth(6, 20);
    m_infoGrid->addWidget(m_author, 0, 7);
    m_infoGrid->setColumnStretch(8, 1);

    m_tagGrid->setColumnMinimumWidth(0, 40);
    m_tagGrid->addWidget(m_price, 0, 1);
    m_tagGrid->setColumnMinimumWidth(2, 10);
    m_tagGrid->addWidget(m_styleTag, 0, 3);
    m_tagGrid->setColumnMinimumWidth(4, 10);
    m_tagGrid->addWidget(m_spaceTag, 0, 5);
    m_tagGrid->setColumnStretch(6, 1);

    // The close and operation buttons are in no grid. They sit at fixed coordinates and are raised
    // so that no sibling covers them.
    m_close->move(m_width - m_close->width() - 15, 13);
    m_close->raise();
    m_operation->move(560, 34);
    m_operation->raise();
    // By now each widget that ClearScene writes to exists, so a reset that reaches it meets no
    // null pointer.
    Reset();

    connect(m_name, &Clickable_QLabel::clicked, this, &FormSceneItemDetail_V1::slot_detail_url_clicked);
    connect(m_bigPicture, &Clickable_QLabel::clicked, this, &FormSceneItemDetail_V1::slot_detail_url_clicked);
    connect(m_strip, &SceneItemDetail_SmallThumbGroup::signal_current_pic, this,
            &FormSceneItemDetail_V1::Slot_show_thumb_item_pic);
}

void FormSceneItemDetail_V1::SetPopupHeight(int height)
{
    m_height = height;
    setFixedSize(m_width, m_height);
    // The mask is cut for one size, so it is set again after the resize.
    ThisImageCommon::SetRoundedMask(this, 3);
}

void FormSceneItemDetail_V1::ClearScene()
{
    ThisImageCommon::SetLabelSquarePicture(m_bigPicture, kBigW, kBigH, PlaceholderPicture());
    // The cast gives the braced list a single element type; with Clickable_QLabel and QLabel
    // pointers mixed, the loop would not compile.
    for (QLabel *label : {static_cast<QLabel *>(m_name), m_styleTag, m_spaceTag, m_size, m_downloadCount})
        label->clear();
}

// Needs m_sceneId to be set already, as the detail request goes by that id and not by anything in
// the scene JSON.
void FormSceneItemDetail_V1::ShowScene(const Json::Value &scene)
{
    m_detailUrl = GetString(scene, "roomUrl");

    m_styleTag->setText(StyleNames(scene).join(','));
    m_spaceTag->setText(GetString(scene, "classifyName"));
    // Read as a double and then narrowed to 64 bits, so a package above 2147483647 bytes keeps its
    // size; a double holds whole numbers exactly up to 2^53.
    m_size->setText(QStringLiteral("大小： ") + ThisStringCommon::FormatByteSize(qint64(GetDouble(scene, "ue4Length"))));

    // A failed request leaves the detail empty: no count, no author, the cover alone.
    Json::Value detail;
    // The reply is read on the very next line, so the call has to have filled it by the time it
    // returns.
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneDetail(m_sceneId, detail);
    // The type is tested first because JsonCpp's isMember fails on a value such as an array or a
    // string.
    const bool hasCount = detail.isObject() && detail.isMember("downloadCount");
    // A missing count hides the label instead of claiming 0, while a negative one is shown as 0.
    m_downloadCount->setVisible(hasCount);
    if (hasCount)
        m_downloadCount->setText(QStringLiteral("下载量： %1").arg(qMax<qint64>(0, GetInt64(detail, "downloadCount"))));
    const QString author = GetString(detail, "createdName");
    m_author->setText(QStringLiteral("作者： %1").arg(author));
    // An author made of blanks alone counts as none.
    m_author->setVisible(!author.simplified().isEmpty());

    // Of the card's picture list only the first entry is the cover.
    m_coverUrl = GetString(scene, "pic").split(',').value(0);
    m_largeUrl = GetString(scene, "picture");
    QStringList pictures;
    if (!m_coverUrl.isEmpty())
        pictures << m_coverUrl;
    const Json::Value &images = Member(detail, "imageContentList");
    // The array test makes a missing list, or one of another type, count as no pictures.
    for (Json::ArrayIndex i = 0; images.isArray() && i < images.size(); ++i) {
        const QString image = GetString(images[i], "image");
        if (!image.isEmpty())
            pictures << image;
    }
    // The first of equal entries stays, so the cover keeps its place at the front. A cover a.jpg
    // with detail images a.jpg and b.jpg gives a.jpg, b.jpg and a visible strip; with a.jpg alone
    // one entry is left, the strip hides and the popup shrinks to 600 - 113 = 487.
    pictures.removeDuplicates();
    if (pictures.size() > 1) {
        m_strip->SetPictures(pictures);
        m_strip->show();
        SetPopupHeight(PopupHeight);
    } else {
        m_strip->hide();
        SetPopupHeight(PopupHeight - StripHeight);
    }
    ShowHeadPicture(m_coverUrl, m_largeUrl);

    if (!m_readOnly)
        ShowLoadedState();
    m_price->setPrice(int(GetDouble(scene, "price")), 4);
    m_price->move(540, 24);
    m_price->raise();
}

void FormSceneItemDetail_V1::ShowHeadPictureFile(const QString &path)
{
    // Read and decoded off the GUI thread; what shows stays until it comes.
    LabelPictureLoader::Show(m_bigPicture, kBigW, kBigH, path, LabelPictureLoader::Fitted(false, true, false));
}

// Compares against the URLs of the last ShowScene, so the strip has to hold that scene's pictures.
// With cover c.jpg and large picture L.jpg, choosing c.jpg loads L.jpg and choosing b.jpg loads
// b.jpg; without a large picture the cover itself is loaded.
void FormSceneItemDetail_V1::Slot_show_thumb_item_pic(QString _item_pic_url)
{
    // The cover's thumbnail stands for the scene's large picture.
    if (_item_pic_url == m_coverUrl && !m_largeUrl.isEmpty())
        _item_pic_url = m_largeUrl;
    LoadHeadPicture(_item_pic_url);
}
