/*
 * Takes a material's size either as length and width or as one area value. Both sets of fields
 * exist from the start in the same grid cell, and SetLengthWidthMode decides which is seen.
 * Switching does not clear the hidden fields, so a caller has to ask IsLengthWidthMode before
 * choosing which getters to use.
 */
#include "usercenter/materials/FormUserUploadMat_V3_Input_Lengh_Width.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Millimetres: a whole number without a leading zero, or 0, with up to two
// decimals. While typing, a shorter text that can still become one is allowed.
FormMyDialog_LineEdit_C *V3InputSizeField(int width, int maxLength, const QString &placeholder, QWidget *parent)
{
    auto *field = new FormMyDialog_LineEdit_C(width, 35, parent);
    // The field is made the validator's parent because setValidator does not take ownership; this
    // way both are deleted together.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression("([1-9]\\d*|0)(\\.\\d{1,2})"), field));
    // The limit counts the decimal point as well: with 8 characters "12345.67" just fits, with 10
    // "1234567.89" does.
    field->setMaxLength(maxLength);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace

FormUserUploadMat_V3_Input_Lengh_Width::FormUserUploadMat_V3_Input_Lengh_Width(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    m_lengthWidthBox = new QWidget(this);
    auto *lw = new QGridLayout(m_lengthWidthBox);
    ThisWidgetCommon::ZeroGridLayout(lw);
    m_length = V3InputSizeField(90, 8, QString::fromUtf8("    长"), m_lengthWidthBox);
    m_width = V3InputSizeField(90, 8, QString::fromUtf8("    宽"), m_lengthWidthBox);
    auto *times = new QWidget(m_lengthWidthBox);
    ThisWidgetCommon::SetBackgroundPixmap(times, ":images/voqvr/item/v1_160707/ic_multiplication_sign.png", 0, true);
    auto *unit = new My_button(2, m_lengthWidthBox);
    unit->setImage(":images/voqvr/item/v1_160707/ic_unit_mm.png");
    lw->setColumnMinimumWidth(1, 90);
    lw->setColumnMinimumWidth(2, 30);
    lw->setColumnMinimumWidth(3, 90);
    lw->setColumnMinimumWidth(4, 7);
    // The last column takes the spare width, which keeps the fields and the unit together at the
    // left when the row grows.
    lw->setColumnStretch(5, 1);
    lw->addWidget(m_length, 0, 1);
    lw->addWidget(times, 0, 2, Qt::AlignCenter);
    lw->addWidget(m_width, 0, 3);
    lw->addWidget(unit, 0, 5, Qt::AlignLeft | Qt::AlignBottom);

    m_areaBox = new QWidget(this);
    auto *ab = new QGridLayout(m_areaBox);
    ThisWidgetCommon::ZeroGridLayout(ab);
    m_area = V3InputSizeField(198, 10, QString::fromUtf8("    每桶可用面积"), m_areaBox);
    m_areaUnit = new QLabel(QString::fromUtf8("㎡/桶"), m_areaBox);
    m_areaUnit->setFixedSize(35, 13);
    m_areaUnit->setStyleSheet("color:rgb(123,126,129);font:12px;");
    ab->setColumnMinimumWidth(1, 198);
    ab->setColumnMinimumWidth(2, 7);
    ab->setColumnStretch(3, 1);
    ab->addWidget(m_area, 0, 1);
    ab->addWidget(m_areaUnit, 0, 3, Qt::AlignLeft | Qt::AlignBottom);

    // Sharing cell 0,0 makes one box replace the other in place. Without the mode call that
    // follows, the two would be drawn on top of each other.
    m_grid->addWidget(m_lengthWidthBox, 0, 0);
    m_grid->addWidget(m_areaBox, 0, 0);
    SetLengthWidthMode(true);
}

void FormUserUploadMat_V3_Input_Lengh_Width::Reset()
{
    m_length->clear();
    m_width->clear();
    m_area->clear();
    SetLengthWidthMode(true);
}

void FormUserUploadMat_V3_Input_Lengh_Width::SetLengthWidthMode(bool lengthWidth)
{
    // The mode has a flag of its own because isVisible() also turns false when a parent is hidden,
    // and so could not tell which box was chosen.
    m_lengthWidth = lengthWidth;
    m_lengthWidthBox->setVisible(lengthWidth);
    m_areaBox->setVisible(!lengthWidth);
}

QString FormUserUploadMat_V3_Input_Lengh_Width::GetLength() const
{
    // simplified() strips outer blanks and folds inner ones, so a field holding only spaces reads
    // as empty.
    return m_length->text().simplified();
}

QString FormUserUploadMat_V3_Input_Lengh_Width::GetWidth() const
{
    return m_width->text().simplified();
}

QString FormUserUploadMat_V3_Input_Lengh_Width::GetArea() const
{
    return m_area->text().simplified();
}

void FormUserUploadMat_V3_Input_Lengh_Width::SetLengthWidth(const QString &length, const QString &width)
{
    // setText does not hold the text to the validator, so the caller must pass a well-formed
    // number. The length limit still applies: of "123456789" the first eight characters are kept.
    m_length->setText(length);
    m_width->setText(width);
}

void FormUserUploadMat_V3_Input_Lengh_Width::SetArea(const QString &area)
{
    m_area->setText(area);
}
