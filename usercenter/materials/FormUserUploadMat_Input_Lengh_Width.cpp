/*
 * Builds a one-row editor of two number fields with a multiplication sign between them and a unit
 * picture after them. Values go in and come out as text without being parsed, so turning them into
 * numbers or rejecting them is left to the caller.
 */
#include "usercenter/materials/FormUserUploadMat_Input_Lengh_Width.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/materials/UploadSizeField.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>

namespace {

QWidget *Picture(const QString &path, QWidget *parent)
{
    auto *picture = new QWidget(parent);
    ThisWidgetCommon::SetBackgroundPixmap(picture, path, 0, true);
    return picture;
}

} // namespace

FormUserUploadMat_Input_Lengh_Width::FormUserUploadMat_Input_Lengh_Width(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_length = NewWholeSizeField(QString::fromUtf8("    请输入长度"), this);
    m_width = NewWholeSizeField(QString::fromUtf8("    请输入宽度"), this);
    m_grid->addWidget(m_length, 0, 0);
    m_grid->setColumnMinimumWidth(1, 30);
    m_grid->addWidget(Picture(":images/voqvr/item/v1_160707/ic_multiplication_sign.png", this), 0, 1, Qt::AlignCenter);
    m_grid->addWidget(m_width, 0, 2);
    m_grid->setColumnMinimumWidth(3, 7);
    // The unit picture is a strip of two frames; the first shows.
    auto *unit = new My_button(2, this);
    unit->setImage(":images/voqvr/item/v1_160707/ic_unit_mm.png");
    m_grid->addWidget(unit, 0, 4, Qt::AlignLeft | Qt::AlignBottom);
    // The empty last column takes all spare width, so the fields and the unit stay together at the
    // left when the row is widened.
    m_grid->setColumnStretch(5, 1);
}

void FormUserUploadMat_Input_Lengh_Width::Clear()
{
    m_length->clear();
    m_width->clear();
}

QString FormUserUploadMat_Input_Lengh_Width::GetLength() const
{
    // An untouched or cleared field comes back as an empty string, not as zero.
    return m_length->text().simplified();
}

QString FormUserUploadMat_Input_Lengh_Width::GetWidth() const
{
    return m_width->text().simplified();
}

void FormUserUploadMat_Input_Lengh_Width::SetLengthWidth(const QString &length, const QString &width)
{
    m_length->setText(length);
    m_width->setText(width);
}
