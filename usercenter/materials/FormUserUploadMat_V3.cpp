/*
 * Fills in the hooks of the shared upload form: its rows, its two hover hints and its two sizes.
 * The picture size comes from a chosen crop or a loaded material, can be replaced by a later crop,
 * and is read back when the request is filled. The material size is either length by width or an
 * area; the size widget holds that mode, which the parent category or the loaded material sets and
 * which decides the keys that are sent.
 */
#include "usercenter/materials/FormUserUploadMat_V3.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"
#include "usercenter/materials/FormUserUploadMat_V3_Input_Lengh_Width.h"
#include "usercenter/materials/FormUserUploadMat_V3_Pic_Lengh_Width.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QPushButton>

#include <cmath>

namespace {

// Compared with the chosen category's text, so it must match that name character for character.
const char kWallPaint[] = "墙漆";

} // namespace

FormUserUploadMat_V3::FormUserUploadMat_V3(QWidget *parent) : FormUserUploadMatBase(parent)
{
    setFixedSize(m_width, m_height);
    // This must run here and not in the base constructor: setupUi relies on the overrides below,
    // and virtual calls reach them only once the base part is complete.
    setupUi();
}

QString FormUserUploadMat_V3::ToThousandths(const QString &millimetres)
{
    bool ok = false;
    const double value = millimetres.simplified().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return "0";
    // Whole thousandths as plain digits: the server reads an integer, and
    // exponent forms ("1e+06") or six-digit rounding would change the size.
    return QString::number(qint64(std::llround(value * 1000.0)));
}

QWidget *FormUserUploadMat_V3::BuildFormRows()
{
    // The marks' column takes what the 850-pixel form leaves beside the
    // picture: the inputs start at x 108, so the picture button at 229 lies
    // 5 pixels right of the narrow brand field.
    QWidget *rows = NewFormRows({29, 5, 56, 18}, 10);
    // The shared fields have to exist before the row table below, because the table copies their
    // pointers as they are at that moment.
    BuildSharedFields(rows, {rows, "上传贴图", QSize(120, 35),
                             "QPushButton{background-color: rgb(204, 204, 204);border: 1px solid "
                             "rgb(204,204,204);border-radius: 0px;color:rgb(154,156,158);font:14px;}QPushButton:hover, "
                             "QPushButton:pressed {background-color: rgb(235, 235, 235);border: 1px solid "
                             "rgb(204,204,204);border-radius: 0px;}",
                             116});
    m_pictureSize = new FormUserUploadMat_V3_Pic_Lengh_Width(rows);
    m_pictureSize->setFixedSize(242, 35);
    m_materialSize = new FormUserUploadMat_V3_Input_Lengh_Width(rows);
    m_materialSize->setFixedSize(242, 35);
    QWidget *categories = BuildCategoryPair(rows);

    m_pictureSizeInfo = new My_button(1, rows);
    m_pictureSizeInfo->setImage(":images/voqvr/item/v1_160707/btn_info.png");
    m_materialSizeInfo = new My_button(1, rows);
    m_materialSizeInfo->setImage(":images/voqvr/item/v1_160707/btn_info.png");

    AddFormRows(rows,
                {{0, "上传到", true, m_groups},           {2, "材质分类", true, categories},
                 {4, "材质风格", true, m_styles},         {6, "材质名称", true, m_name},
                 {8, "材质编号", false, m_number},        {10, "贴图长宽", false, m_pictureSize},
                 {12, "材质规格", false, m_materialSize}, {14, "品      牌", false, m_brand},
                 {16, "商品价格", false, m_price},        {18, "详情链接", false, m_link}},
                2, 4);
    // Rows 10 and 12 are those of the picture size and the material size in the table above; if a
    // row is renumbered there, its info button must move with it.
    m_formGrid->addWidget(m_pictureSizeInfo, 10, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_formGrid->addWidget(m_materialSizeInfo, 12, 0, Qt::AlignRight | Qt::AlignVCenter);
    return rows;
}

void FormUserUploadMat_V3::BuildHints()
{
    m_pictureSizeHint = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_pictureSizeHint, ":images/voqvr/item/v1_160707/bg_is_relation_info.png", 0,
                                          true);
    // A child made before its parent is first shown would appear together with it, so each hint is
    // hidden explicitly and waits for its info button.
    m_pictureSizeHint->hide();
    m_materialSizeHint = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_materialSizeHint, ":images/voqvr/item/v1_160707/bg_size_info.png", 0, true);
    m_materialSizeHint->hide();
}

FormUserUploadMat_V3_ImageHandler *FormUserUploadMat_V3::NewImageHandler()
{
    return new FormUserUploadMat_V3_ImageHandler(this);
}

void FormUserUploadMat_V3::RaiseLooseParts()
{
    // Beside the brand field at (229, 348) of the form: in the rows' column,
    // which starts below the 33-pixel top row, with the fields it stands by.
    m_choosePicture->move(229, 348 - 33);
    m_choosePicture->raise();
}

void FormUserUploadMat_V3::ConnectOwnParts()
{
    // The slots use the image handler and the info buttons, so this has to come after both have
    // been made.
    connect(m_imageHandler, &FormUserUploadMat_V3_ImageHandler::Signal_SelectImageChanged, this,
            &FormUserUploadMat_V3::Slot_SelectImageChanged);
    connect(m_pictureSizeInfo, &My_button::mouseIn, this, &FormUserUploadMat_V3::Slot_ShowPicSizeIsRelation);
    connect(m_pictureSizeInfo, &My_button::mouseOut, this, &FormUserUploadMat_V3::Slot_HidePicSizeIsRelation);
    connect(m_materialSizeInfo, &My_button::mouseIn, this, &FormUserUploadMat_V3::Slot_ShowMatSizeIsRelation);
    connect(m_materialSizeInfo, &My_button::mouseOut, this, &FormUserUploadMat_V3::Slot_HideMatSizeIsRelation);
}

void FormUserUploadMat_V3::ResetSizes()
{
    m_pictureSize->Reset();
    m_materialSize->Reset();
    // The hints are hidden here too, so one left open when the form was last used does not come
    // back with the next showing.
    m_pictureSizeHint->hide();
    m_materialSizeHint->hide();
}

void FormUserUploadMat_V3::ParentCategoryChosen(const QString &text)
{
    // Only the wall paint category switches to an area; any other text, including an empty one,
    // selects length by width.
    m_materialSize->SetLengthWidthMode(text != QString::fromUtf8(kWallPaint));
}

void FormUserUploadMat_V3::ShowSizes(const QMap<QString, QString> &detail)
{
    m_pictureSize->SetSize(detail.value("length"), detail.value("width"));
    // Only "1" means an area. A detail without spec_type yields an empty string and is therefore
    // shown as length by width. The mode is set before the values so that they go to the fields of
    // that mode.
    const bool lengthWidth = detail.value("spec_type") != "1";
    m_materialSize->SetLengthWidthMode(lengthWidth);
    if (lengthWidth)
        m_materialSize->SetLengthWidth(detail.value("spec_length"), detail.value("spec_width"));
    else
        m_materialSize->SetArea(detail.value("spec_area"));
}

void FormUserUploadMat_V3::FillSizes()
{
    // The picture size and the area are sent as the widgets return them, while the material's
    // length and width are converted: 600 by 1200 goes out as "600000" and "1200000", and an empty
    // field as "0". Just the keys of the current mode are inserted, with spec_type telling which
    // they are.
    m_request.insert("mat_length", m_pictureSize->GetLength());
    m_request.insert("mat_width", m_pictureSize->GetWidth());
    if (m_materialSize->IsLengthWidthMode()) {
        m_request.insert("spec_type", "2");
        m_request.insert("spec_length", ToThousandths(m_materialSize->GetLength()));
        m_request.insert("spec_width", ToThousandths(m_materialSize->GetWidth()));
    } else {
        m_request.insert("spec_type", "1");
        m_request.insert("spec_area", m_materialSize->GetArea());
    }
}

void FormUserUploadMat_V3::Slot_SelectImageChanged(QString path, QRect crop)
{
    m_picturePath->setText(path);
    FormUserUploadMat_V3_ImageHandler::ShowCropIn(m_pictureBox, PictureBoxSide, path);
    // Length comes first and is the crop's height, so a crop 300 wide and 200 high gives
    // SetSize("200", "300"). Each new crop replaces whatever size was in the fields.
    m_pictureSize->SetSize(QString::number(crop.height()), QString::number(crop.width()));
}

void FormUserUploadMat_V3::Slot_ShowPicSizeIsRelation()
{
    // The position is in the form's own coordinates, as the hint is a child of the form and not of
    // the rows. Raising it keeps the overlapping widgets of the form from covering it.
    m_pictureSizeHint->move(21, 172);
    m_pictureSizeHint->show();
    m_pictureSizeHint->raise();
}

void FormUserUploadMat_V3::Slot_HidePicSizeIsRelation()
{
    m_pictureSizeHint->hide();
}

void FormUserUploadMat_V3::Slot_ShowMatSizeIsRelation()
{
    m_materialSizeHint->move(21, 249);
    m_materialSizeHint->show();
    m_materialSizeHint->raise();
}

void FormUserUploadMat_V3::Slot_HideMatSizeIsRelation()
{
    m_materialSizeHint->hide();
}
