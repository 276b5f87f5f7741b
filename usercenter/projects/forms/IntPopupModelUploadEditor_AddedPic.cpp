#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic_Item.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

IntPopupModelUploadEditor_AddedPic::IntPopupModelUploadEditor_AddedPic(QWidget *parent)
    : QWidget(parent), owner(parent)
{
    setupUi();
}

void IntPopupModelUploadEditor_AddedPic::setupUi()
{
    setFixedSize(380, 186);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowStretch(0, 0);
    layout->setRowMinimumHeight(0, 25);
    layout->setRowStretch(1, 0);
    layout->setRowStretch(2, 1);

    mbtn_upload_preview = new MyButtonAlphaBack(this, 1, false);
    mbtn_upload_preview->setStyles(
        ".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(228,235,241);border-radius: 4px;}",
        ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(228,235,241);border-radius: 4px;}");
    mbtn_upload_preview->setTextStyle("color: rgb(255,255,255);font:14px;");
    mbtn_upload_preview->setFixedSize(100, 35);
    mbtn_upload_preview->setText(QStringLiteral("上传预览图"));
    layout->addWidget(mbtn_upload_preview, 0, 0);

    tray = new QWidget(this);
    tray->setFixedSize(379, 128);
    ThisWidgetCommon::SetBackgroundColor(tray, 238, 238, 238, 0);
    layout->addWidget(tray, 2, 0);
    tray_layout = new QGridLayout(tray);
    ThisWidgetCommon::ZeroGridLayout(tray_layout);
    tray_layout->setRowStretch(0, 0);
    tray_layout->setRowStretch(1, 1);
    tray_layout->setRowStretch(2, 0);
    for (int column = 0; column <= 6; ++column)
        tray_layout->setColumnStretch(column, column % 2);
    for (int i = 0; i < kSlots; ++i) {
        auto *slot = new IntPopupModelUploadEditor_AddedPic_Item(tray);
        pic_slots.insert(i, slot);
        tray_layout->addWidget(slot, 1, 2 * i + 1);
    }
    mbtn_upload_preview->hide();
}

void IntPopupModelUploadEditor_AddedPic::ClearPictures()
{
    for (IntPopupModelUploadEditor_AddedPic_Item *slot : qAsConst(pic_slots))
        slot->Reset();
}

QString IntPopupModelUploadEditor_AddedPic::GetPicturePaths() const
{
    QStringList paths;
    for (IntPopupModelUploadEditor_AddedPic_Item *slot : pic_slots)
        paths << slot->GetPath();
    return paths.join(QLatin1Char('|'));
}

void IntPopupModelUploadEditor_AddedPic::SetLocalPictures(const QStringList &paths)
{
    for (int i = 0; i < paths.size() && i < pic_slots.size(); ++i) {
        pic_slots.value(i)->SetPicture(paths.at(i));
        pic_slots.value(i)->show();
    }
}

void IntPopupModelUploadEditor_AddedPic::SetWebPictures(const Json::Value &pictures)
{
    if (!pictures.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < pictures.size() && int(i) < pic_slots.size(); ++i) {
        const Json::Value &picture = pictures[i];
        pic_slots.value(int(i))->setUrl(ThisJsonCommon::GetString(picture, "urlPrefix")
                                        + ThisJsonCommon::GetString(picture, "thumb"));
    }
}
