/*
 * Supplies the parts in which this form differs from its base: the table of rows, the picture
 * handler and one length and width field. The base calls the overridden methods at fixed points,
 * BuildFormRows, NewImageHandler and ConnectOwnParts while building, ResetSizes and ShowSizes on a
 * reload, and FillSizes when the request is put together.
 */
#include "usercenter/materials/FormUserUploadMat.h"

#include "usercenter/materials/FormUserUploadMat_ImageHandler.h"
#include "usercenter/materials/FormUserUploadMat_Input_Lengh_Width.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QPushButton>

FormUserUploadMat::FormUserUploadMat(QWidget *parent) : FormUserUploadMatBase(parent)
{
    setFixedSize(m_width, m_height);
    // Called here and not in the base constructor, because virtual calls made there would not yet
    // reach the overrides of this class. The size is set first, as setupUi places its parts by
    // m_width and m_height.
    setupUi();
}

FormUserUploadMat_ImageHandler *FormUserUploadMat::imageHandler() const
{
    // The cast holds because NewImageHandler creates exactly this type; it yields null until
    // setupUi has stored the handler.
    return static_cast<FormUserUploadMat_ImageHandler *>(m_imageHandler);
}

QWidget *FormUserUploadMat::BuildFormRows()
{
    // Column 0 takes the red mark, 1 the label, 2 is an 18 pixel gap and 3 the input, which is why
    // AddFormRows is given 1 and 3 below.
    QWidget *rows = NewFormRows({29, 56, 18}, 7);
    // Has to run before the category pair and the table, since both use the field pointers it
    // sets.
    BuildSharedFields(rows, {rows, "浏览", QSize(70, 35),
                             "QPushButton{background-color: rgb(241, 241, 241);border: 1px solid "
                             "rgb(228,235,241);border-radius: 0px;color:rgb(154,156,158);font:12px;}QPushButton:hover, "
                             "QPushButton:pressed {background-color: rgb(235, 235, 235);border: 1px solid "
                             "rgb(228,235,241);border-radius: 0px;}",
                             242});
    m_materialSize = new FormUserUploadMat_Input_Lengh_Width(rows);
    m_materialSize->setFixedSize(242, 35);
    QWidget *categories = BuildCategoryPair(rows);
    AddFormRows(rows,
                {{0, "上传到", true, m_groups},           {2, "材质分类", true, categories},
                 {4, "材质风格", true, m_styles},         {6, "材质名称", true, m_name},
                 {8, "材质编号", false, m_number},        {10, "材质长宽", false, m_materialSize},
                 {12, "上传贴图", true, m_choosePicture}, {14, "品      牌", false, m_brand},
                 {16, "商品价格", false, m_price},        {18, "详情链接", false, m_link}},
                1, 3);
    return rows;
}

FormUserUploadMat_V3_ImageHandler *FormUserUploadMat::NewImageHandler()
{
    return new FormUserUploadMat_ImageHandler(this);
}

void FormUserUploadMat::ConnectOwnParts()
{
    // setupUi calls this after NewImageHandler, so the handler exists by now.
    connect(imageHandler(), QOverload<QString>::of(&FormUserUploadMat_ImageHandler::Signal_SelectImageChanged), this,
            &FormUserUploadMat::Slot_SelectImageChanged);
}

void FormUserUploadMat::ResetSizes()
{
    m_materialSize->Clear();
}

void FormUserUploadMat::ShowSizes(const QMap<QString, QString> &detail)
{
    // A key missing from the detail gives an empty text.
    m_materialSize->SetLengthWidth(detail.value("length"), detail.value("width"));
}

void FormUserUploadMat::FillSizes()
{
    // One size, the material's own, as typed: no "spec_" field.
    m_request.insert("mat_length", m_materialSize->GetLength());
    m_request.insert("mat_width", m_materialSize->GetWidth());
}

void FormUserUploadMat::Slot_SelectImageChanged(QString path)
{
    // The sizes stay as the user typed them.
    m_picturePath->setText(path);
    FormUserUploadMat_V3_ImageHandler::ShowCropIn(m_pictureBox, PictureBoxSide, path);
}
