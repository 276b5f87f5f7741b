/*
 * Shows one brand as a framed logo and reports clicks on it. SetItemData parses the brand's JSON
 * text and starts LoadLogo, which remembers the expected cache path and shows or fetches the
 * picture. A fetched picture comes back through Slot_head_pic_loaded, which accepts only the
 * remembered path.
 */
#include "library/filters/brands/FoldableTagsFilterBrand_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The logo as it is, never enlarged nor cut.
const PictureCacheFile::Fit kLogoFit{false, false, false};

} // namespace

FoldableTagsFilterBrand_RowItem::FoldableTagsFilterBrand_RowItem(QWidget *table)
    : IF_FoldableTagsFilter_RowItem(table)
    , m_table(table)
{
    BuildUi();
}

void FoldableTagsFilterBrand_RowItem::BuildUi()
{
    setFixedSize(106, 54);
    m_logo = new Clickable_QLabel(this);
    m_logo->setFixedSize(80, 40);
    m_frame = new QLabel(this);
    m_frame->setStyleSheet("border:1px solid rgb(225,225,225);");
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
    // The frame covers the whole grid and shares a cell with the logo. Being created later it
    // would lie on top and take the logo's clicks, hence the lower() that follows.
    m_grid->addWidget(m_frame, 0, 0, 3, 2);
    m_frame->lower();
    m_grid->addWidget(m_logo, 1, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    connect(m_logo, &Clickable_QLabel::clicked, this, &FoldableTagsFilterBrand_RowItem::slot_mbtn_album_name_clicked);
}

void FoldableTagsFilterBrand_RowItem::SetItemData(int id, const QString &text)
{
    Json::Value brand;
    // Text that does not parse changes nothing: a new row keeps id 0 and an empty name, and a
    // click reports those.
    if (!ThisJsonCommon::ParseObject(text, &brand))
        return;
    m_id = id;
    m_name = ThisJsonCommon::GetString(brand, "name");
    m_logo->setToolTip(ThisWidgetCommon::PlainToolTip(m_name));
    const QString logo = ThisJsonCommon::GetString(brand, "logo");
    if (!logo.isEmpty())
        LoadLogo(logo);
}

void FoldableTagsFilterBrand_RowItem::LoadLogo(const QString &logo)
{
    // The field may hold several addresses parted by commas and only the first is used: "a.png,
    // b.png" gives "a.png".
    const QString url = logo.section(',', 0, 0).trimmed();
    // Set before the fetch starts, because the finished slot compares against it.
    m_pendingPath = PictureCacheFile::LocalPath(url);
    // Decoded off the GUI thread: a line of brands is built at once.
    PictureCacheFile::ShowOrFetch(this, m_loader, url, m_logo, m_logo->width(), m_logo->height(),
                                  &FoldableTagsFilterBrand_RowItem::Slot_head_pic_loaded, kLogoFit);
}

void FoldableTagsFilterBrand_RowItem::Slot_head_pic_loaded(QString path)
{
    // A late result for an earlier logo, or an empty path, must not replace the picture. The
    // downloader is then left alone as well.
    if (path.isEmpty() || path != m_pendingPath)
        return;
    PictureCacheFile::ShowFitted(m_logo, m_logo->width(), m_logo->height(), path, kLogoFit);
    PictureCacheFile::Release(m_loader);
}

bool FoldableTagsFilterBrand_RowItem::ChooseIfId(int)
{
    // The row has no chosen state, so no id ever matches.
    return false;
}

void FoldableTagsFilterBrand_RowItem::slot_this_clicked()
{
}

void FoldableTagsFilterBrand_RowItem::slot_mbtn_album_name_clicked()
{
    emit signal_this_clicked(m_id, m_name);
}

void FoldableTagsFilterBrand_RowItem::enterEvent(QEvent *)
{
}

void FoldableTagsFilterBrand_RowItem::leaveEvent(QEvent *)
{
}
