/*
 * Shows one material in a white or a dark look, with its picture, a link and a collect button.
 * Slot_ReloadThisUI drives it: it clears the last material, reads id and collect state from the
 * card's JSON, asks the driver for the detail, fills the labels and last of all looks for the
 * picture. The texts are set before the slot returns, while the picture may come later through
 * callbacks; m_pictureLook tells a cache lookup whether it is still the latest one. Clicks on the
 * collect button and the link use the id and address kept from that reload.
 */
#include "library/materials/FormMatItemDetail.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QUrl>

using namespace ThisJsonCommon;

namespace {

const char kCollectPicture[] = ":images/voqvr/item/btn_favor_2.png";
const char kCollectedPicture[] = ":images/voqvr/item/btn_cancel_favor_2.png";

// One set of style sheets for each look. blank and blankLink are for a value the server left
// empty, value and link for one it gave.
struct Looks
{
    const char *caption;
    const char *blank;
    const char *value;
    const char *blankLink;
    const char *link;
    const char *pictureFrame;
};

const Looks kWhite = {
    ".QLabel{color:rgb(137,150,163);font:14px;}",
    ".QLabel{color:rgb(137,150,163);font:14px;}",
    ".QLabel{color:rgb(60,68,74);font:bold 14px;}",
    ".Clickable_QLabel{color:rgb(137,150,163);font:14px;}",
    ".Clickable_QLabel{color:rgb(20,172,213);font:bold 14px;}",
    "background:rgb(255,255,255);border:1px solid rgb(203,203,203);",
};

const Looks kDark = {
    ".QLabel{color:rgb(255,255,255);font:14px;}",
    ".QLabel{color:rgb(203,203,203);font:14px;}",
    ".QLabel{color:rgb(253,253,253);font:bold 14px;}",
    ".Clickable_QLabel{color:rgb(203,203,203);font:14px;}",
    ".Clickable_QLabel{color:rgb(253,253,253);font:bold 14px;}",
    "background:rgb(255,255,255);border:1px solid rgb(137,150,163 );",
};

const Looks &LooksOf(bool dark)
{
    return dark ? kDark : kWhite;
}

} // namespace

FormMatItemDetail::FormMatItemDetail(QWidget *parent)
    : FormMatItemDetail(parent, QStringLiteral("FormMatItemDetail"), false)
{
}

// BuildUi has to come first: Reset writes into the labels it creates, and the connections need its
// buttons.
FormMatItemDetail::FormMatItemDetail(QWidget *parent, const QString &keyName, bool dark)
    : QWidget(parent), m_keyName(keyName), m_dark(dark)
{
    BuildUi();
    Reset();
    connect(m_close, &My_button::clicked, this, &FormMatItemDetail::signal_close_clicked);
    connect(m_collect, &My_button::clicked, this, &FormMatItemDetail::slot_btn_operation_clicked);
    connect(m_detailLink, &Clickable_QLabel::clicked, this, &FormMatItemDetail::slot_detail_url_clicked);
}

FormMatItemDetail::~FormMatItemDetail()
{
    // Slot_head_pic_loaded drops the loader once a picture has come, so there may be none left;
    // one that remains is deleted by the event loop.
    if (m_picLoader)
        m_picLoader->deleteLater();
}

void FormMatItemDetail::BuildUi()
{
    const Looks &looks = LooksOf(m_dark);
    setFixedSize(m_width, m_height);
    if (m_dark)
        ThisWidgetCommon::SetBackgroundColorAlpha(this, 3, 3, 3, 150, 0);
    else
        ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_close = new My_button(m_dark ? 1 : 2, this);
    m_close->setImage(m_dark ? ":images/voqvr/main/v1/btn_close_detail.png" : ":images/voq/common/btn_close_window_2.png");
    const int closeMargin = m_dark ? 3 : 5;
    m_close->move(m_width - m_close->width() - closeMargin, closeMargin);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(PictureSize, PictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(looks.pictureFrame);

    // The dark look gives the rows a panel of their own, which takes m_infoGrid as its layout
    // below; on white the labels are children of the form itself and the grid is nested in the
    // main one.
    m_infoPanel = m_dark ? new QWidget(this) : this;
    const char *captions[] = {"名称:", "编号:", "风格:", "分类:", "规格:", "价格:", "品牌:", "详情:"};
    const char *starts[] = {"材质名称", "材质编号", "材质风格", "材质分类", "材质长宽", "商品价格", "品牌"};
    // Addresses of the members, so that the loop can create each label and store it; the order has
    // to match captions and starts.
    QLabel **values[] = {&m_name, &m_number, &m_style, &m_category, &m_size, &m_price, &m_brand};
    m_infoGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_infoGrid);
    m_infoGrid->setVerticalSpacing(25);
    m_infoGrid->setColumnMinimumWidth(0, 83);
    m_infoGrid->setColumnMinimumWidth(1, 8);
    // There are eight captions but seven value labels: row 7 gets only its caption here and is
    // completed by the link after the loop. The plain text format keeps markup in a server's value
    // from being rendered.
    for (int row = 0; row < 8; ++row) {
        auto *caption = new QLabel(QString::fromUtf8(captions[row]), m_infoPanel);
        caption->setStyleSheet(looks.caption);
        m_infoGrid->setRowMinimumHeight(row, 15);
        m_infoGrid->addWidget(caption, row, 0);
        if (row == 7)
            break;
        *values[row] = new QLabel(QString::fromUtf8(starts[row]), m_infoPanel);
        (*values[row])->setTextFormat(Qt::PlainText);
        (*values[row])->setStyleSheet(looks.value);
        m_infoGrid->addWidget(*values[row], row, 2);
    }
    m_detailLink = new Clickable_QLabel(m_infoPanel);
    m_detailLink->setTextFormat(Qt::RichText);  // our own underline; the address is never shown
    m_detailLink->setText(QStringLiteral("详情网页"));
    m_detailLink->setStyleSheet(looks.link);
    m_infoGrid->addWidget(m_detailLink, 7, 2);
    m_infoGrid->setColumnStretch(3, 1);

    m_prev = new My_button(1, this);
    m_prev->setImage(":images/voqvr/item/btn_prev.png");
    m_prev->setFixedSize(46, 92);
    m_prev->hide();
    m_next = m_dark ? new My_button_Style_B(1, this) : new My_button(1, this);
    m_next->setImage(":images/voqvr/item/btn_next.png");
    m_next->setFixedSize(46, 92);
    // The forward arrow shows only in the dark look, which is also the only one to give it a grid
    // cell below.
    m_next->setVisible(m_dark);

    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    // Equal stretch above and below centres row 1, and column 5 takes the width left over, so the
    // content keeps to the left.
    m_mainGrid->setRowStretch(0, 1);
    m_mainGrid->setRowStretch(2, 1);
    m_mainGrid->setColumnMinimumWidth(0, 60);
    m_mainGrid->addWidget(m_picture, 1, 1);
    m_mainGrid->setColumnMinimumWidth(2, 70);
    if (m_dark) {
        m_infoPanel->setLayout(m_infoGrid);
        // Top-aligned as on the white popup: the collect button at (515, 410)
        // stays below the last row.
        m_mainGrid->addWidget(m_infoPanel, 1, 3, Qt::AlignTop);
        m_mainGrid->addWidget(m_next, 1, 4, Qt::AlignVCenter);
    } else {
        m_mainGrid->addLayout(m_infoGrid, 1, 3, Qt::AlignTop);
    }
    m_mainGrid->setColumnStretch(5, 1);

    m_collect = new My_button(2, this);
    m_collect->setImage(kCollectPicture);
    // Placed by hand outside the grid, so it can overlap grid items and is raised above them; the
    // close button is raised last and stays on top.
    m_collect->move(m_dark ? 515 : 530, m_dark ? 410 : 420);
    m_collect->raise();
    m_close->raise();
}

QList<QLabel *> FormMatItemDetail::ValueLabels() const
{
    // The link is not among them, so Reset has to clear it on its own.
    return {m_name, m_number, m_style, m_category, m_size, m_price, m_brand};
}

void FormMatItemDetail::Reset()
{
    m_materialId = 0;
    // A cache lookup started for the earlier material now finds another number and drops its
    // answer.
    ++m_pictureLook;
    m_shownPicture.clear();
    m_expectedPicture.clear();
    ThisImageCommon::SetLabelSquarePicture(m_picture, PictureSize, PictureSize, kDefaultAlbumPicture);
    for (QLabel *label : ValueLabels()) {
        label->clear();
        label->setToolTip(QString());
    }
    // The link of an earlier material never stays behind a failed request.
    m_detailLink->clear();
    m_detailUrl.clear();
}

void FormMatItemDetail::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    // Done before parsing, so that a broken card leaves an emptied form rather than the last
    // material's data.
    Reset();
    Json::Value card;
    if (!Parse(str_json.toStdString(), &card) || !card.isObject())
        return;
    m_materialId = GetInt(card, "id");
    // isCollected wins when the card has both keys; from_coll hides the button only when the first
    // is missing.
    if (card.isMember("isCollected")) {
        m_collected = GetBool(card, "isCollected");
        SetCollectLook(m_collected);
    } else if (card.isMember("from_coll")) {
        // A row of the user's own group: nothing to collect here.
        m_collect->hide();
    }
    // The loading display spans the request and the filling; a failed answer reaches the closing
    // call as well.
    UiDriverManager::ApiStartLoading();
    QMap<QString, QString> detail;
    const bool ok = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialDetail(m_materialId, &detail);
    FillFromDetail(detail, ok, card);
    UiDriverManager::ApiCloseLoading();
    // After a failed request the address is empty and the default picture stays. file_name may
    // hold several names: "a.png,b.png" gives "a.png" as the fallback.
    ShowPicture(ok ? detail.value("file_url") : QString(), GetString(card, "file_name").split(',').value(0));
}

void FormMatItemDetail::FillFromDetail(const QMap<QString, QString> &detail, bool ok, const Json::Value &)
{
    // Reset has emptied the labels, and after a failed request they stay so.
    if (!ok)
        return;
    SetValue(m_name, detail.value("mat_name"));
    SetValue(m_number, detail.value("mat_number"));
    SetValue(m_style, detail.value("style"));
    SetValue(m_category, detail.value("ctg"));
    SetValue(m_price, detail.value("price"));
    // The plain brand is shown only when the official one is empty.
    const QString official = detail.value("official_brand");
    SetValue(m_brand, official.isEmpty() ? detail.value("brand") : official);
    SetDetailLink(detail.value("click_url"));
    SetSizeValue(detail.value("mat_size"));
}

bool FormMatItemDetail::IsBlankValue(const QString &value) const
{
    // simplified() strips whitespace, so a value of nothing but spaces or line breaks counts as
    // blank too.
    return value.simplified().isEmpty();
}

void FormMatItemDetail::SetValue(QLabel *label, const QString &value)
{
    const Looks &looks = LooksOf(m_dark);
    const bool blank = IsBlankValue(value);
    const QString shown = blank ? QStringLiteral("暂无") : value;
    label->setStyleSheet(blank ? looks.blank : looks.value);
    label->setText(shown);
    label->setToolTip(ThisWidgetCommon::PlainToolTip(shown));
}

void FormMatItemDetail::SetSizeValue(const QString &value)
{
    const Looks &looks = LooksOf(m_dark);
    // Unlike in SetValue, the text is shown as it comes: a "暂无" sent by the server gets the blank
    // look, and an empty value stays empty.
    const bool blank = value.isEmpty() || value == QStringLiteral("暂无");
    m_size->setStyleSheet(blank ? looks.blank : looks.value);
    m_size->setText(value);
    m_size->setToolTip(ThisWidgetCommon::PlainToolTip(value));
}

void FormMatItemDetail::SetDetailLink(const QString &url)
{
    const Looks &looks = LooksOf(m_dark);
    if (url.simplified().isEmpty()) {
        m_detailLink->setStyleSheet(looks.blankLink);
        m_detailLink->setText(QStringLiteral("暂无"));
        // With no address kept, a click on the placeholder text does nothing.
        m_detailUrl.clear();
        return;
    }
    m_detailLink->setStyleSheet(looks.link);
    m_detailLink->setText(QStringLiteral("<u>%1</u>").arg(QStringLiteral("查看")));
    m_detailUrl = url;
}

void FormMatItemDetail::SetCollectLook(bool collected)
{
    m_collect->setImage(collected ? kCollectedPicture : kCollectPicture);
    // A card from the user's own group may have hidden the button earlier.
    m_collect->show();
    m_collect->raise();
}

void FormMatItemDetail::ShowPicture(const QString &pictureUrl, const QString &fallbackUrl)
{
    // No picture address: the default picture stays.
    if (pictureUrl.isEmpty())
        return;
    const QString path = PictureCacheFile::LocalPath(pictureUrl);
    if (path.isEmpty())
        return;
    const QString fallback = fallbackUrl.isEmpty() ? QString() : PictureCacheFile::LocalPath(fallbackUrl);
    m_expectedPicture = path;
    // The number marks this lookup. If the counter stood at 4, Reset made it 5 and this line makes
    // it 6, which the callback keeps. When another material is loaded meanwhile, Reset makes it 7,
    // and the late answer carrying 6 is ignored.
    const int look = ++m_pictureLook;
    // Which of the two the cache holds, the job pool finds out: the picture
    // itself, else the card's one meanwhile and the picture fetched.
    PictureCacheFile::LookForFiles(this, {path, fallback}, [this, look, path, fallback, pictureUrl](const QVector<bool> &there) {
        if (look != m_pictureLook)
            return;
        // The answers stand in the order of the list passed in: 0 is the picture itself, 1 the
        // card's one.
        if (there[0]) {
            ShowPictureFile(path);
            return;
        }
        if (there[1])
            ShowPictureFile(fallback);
        // Connected only on creation: a loader still there from an earlier fetch is used again,
        // and a second connection would run the slot twice for each picture.
        if (!m_picLoader) {
            m_picLoader = PictureCacheFile::NewDownloader(this);
            connect(m_picLoader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
                    &FormMatItemDetail::Slot_head_pic_loaded);
        }
        PictureCacheFile::Fetch(m_picLoader, pictureUrl);
    });
}

void FormMatItemDetail::ShowPictureFile(const QString &path)
{
    // Read and decoded off the GUI thread; what shows stays until it comes.
    m_shownPicture = path;
    LabelPictureLoader::Show(m_picture, PictureSize, PictureSize, path, LabelPictureLoader::Fitted(true, true, false));
}

bool FormMatItemDetail::AcceptsDeliveredPicture(const QString &) const
{
    return true;
}

void FormMatItemDetail::Slot_head_pic_loaded(QString _head_pic)
{
    if (!AcceptsDeliveredPicture(_head_pic))
        return;
    ShowPictureFile(_head_pic);
    // deleteLater, because this slot can be running from the loader's own signal; the null makes
    // the next fetch create a new loader.
    if (m_picLoader) {
        m_picLoader->deleteLater();
        m_picLoader = nullptr;
    }
}

void FormMatItemDetail::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormMatItemDetail::slot_btn_operation_clicked()
{
    // Collecting needs a group, so it is left to the dialog, which gets the id as decimal text;
    // the look here does not change yet.
    if (!m_collected) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
            QStringLiteral("FormMatAddCollection"), QString::number(m_materialId));
        return;
    }
    UiDriverManager::ApiStartLoading();
    // A failed request keeps m_collected true, so the look set below stays the collected one.
    if (MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiUncollectMaterial(m_materialId))
        m_collected = false;
    SetCollectLook(m_collected);
    UiDriverManager::ApiCloseLoading();
}

void FormMatItemDetail::slot_detail_url_clicked()
{
    // Whitespace around the address is dropped; with no address kept, as after Reset, the click
    // ends here.
    const QString text = m_detailUrl.simplified();
    if (text.isEmpty())
        return;
    // The address comes from the server: only a web page goes to the browser.
    ThisWidgetCommon::OpenWebUrl(QUrl(text), m_keyName + QStringLiteral("::slot_detail_url_clicked"));
}

void FormMatItemDetail::Slot_ItemDownloadFinished(int, bool)
{
}
