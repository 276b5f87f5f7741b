/*
 * Keeps two whole-number fields in proportion while the lock is on. SetSize fills both and derives
 * m_ratio as length divided by width; the edit slots then compute the other side from that stored
 * ratio. Typing never changes the ratio, so rounding errors do not build up from one keystroke to
 * the next. The lock has no flag of its own: its state is read from the button.
 */
#include "usercenter/materials/FormUserUploadMat_V3_Pic_Lengh_Width.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/materials/UploadSizeField.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>

namespace {

const int kLocked = 2;
const int kUnlocked = 1;

// Halves upwards, as the size rows have always rounded; kept within the
// field's eight digits so a far-off ratio cannot overflow.
int RoundHalfUp(double x)
{
    // Written as a negated test so that NaN, for which every comparison is false, also gives 0
    // along with the negatives. Otherwise 2.5 gives 3 and 2.4 gives 2.
    if (!(x >= 0.0))
        return 0;
    return x >= 99999999.0 ? 99999999 : int(x + 0.5);
}

} // namespace

FormUserUploadMat_V3_Pic_Lengh_Width::FormUserUploadMat_V3_Pic_Lengh_Width(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_length = NewWholeSizeField(QString::fromUtf8("    请输入长度"), this);
    m_width = NewWholeSizeField(QString::fromUtf8("    请输入宽度"), this);
    m_lock = new My_button_Style_B(2, this);
    m_lock->setImage(":images/voqvr/item/v1_160707/btn_is_relation.png");
    m_lock->setCursor(Qt::PointingHandCursor);
    m_lock->setState(kLocked);
    // The unit strip has two frames; the row shows one.
    auto *unit = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(unit, ":images/voqvr/item/v1_160707/ic_unit_mm.png", 0, false);
    unit->setFixedSize(22, 16);

    m_grid->setColumnMinimumWidth(1, 90);
    m_grid->setColumnMinimumWidth(2, 30);
    m_grid->setColumnMinimumWidth(3, 90);
    m_grid->setColumnMinimumWidth(4, 7);
    m_grid->setColumnStretch(5, 1);
    m_grid->addWidget(m_length, 0, 1);
    m_grid->addWidget(m_lock, 0, 2, Qt::AlignCenter);
    m_grid->addWidget(m_width, 0, 3);
    m_grid->addWidget(unit, 0, 5, Qt::AlignLeft | Qt::AlignBottom);

    // textEdited fires for the user's typing and not for setText. That is why one slot can fill
    // the other field without setting off the opposite slot in an endless exchange.
    connect(m_length, &QLineEdit::textEdited, this, &FormUserUploadMat_V3_Pic_Lengh_Width::Slot_l_textEdited);
    connect(m_width, &QLineEdit::textEdited, this, &FormUserUploadMat_V3_Pic_Lengh_Width::Slot_w_textEdited);
    connect(m_lock, &My_button::clicked, this, &FormUserUploadMat_V3_Pic_Lengh_Width::Slot_mbtn_relation_clicked);
}

void FormUserUploadMat_V3_Pic_Lengh_Width::Reset()
{
    m_length->clear();
    m_width->clear();
    m_ratio = 1.0;
    m_lock->setState(kLocked);
}

QString FormUserUploadMat_V3_Pic_Lengh_Width::GetLength() const
{
    return m_length->text().simplified();
}

QString FormUserUploadMat_V3_Pic_Lengh_Width::GetWidth() const
{
    return m_width->text().simplified();
}

void FormUserUploadMat_V3_Pic_Lengh_Width::SetSize(const QString &length, const QString &width)
{
    m_length->setText(length);
    // For example "400" and "300" give 1.333. The width is also tested as a number, since "0.0"
    // sorts above "0" but would divide by zero.
    m_width->setText(width);
    // Text order on purpose: "" and "0" keep the ratio at 1, "05" counts.
    if (length > QLatin1String("0") && width > QLatin1String("0") && width.toDouble() != 0.0)
        m_ratio = length.toDouble() / width.toDouble();
    else
        m_ratio = 1.0;
}

bool FormUserUploadMat_V3_Pic_Lengh_Width::IsLocked() const
{
    return m_lock->state() == kLocked;
}

void FormUserUploadMat_V3_Pic_Lengh_Width::Slot_l_textEdited(QString text)
{
    if (!IsLocked())
        return;
    const QString length = text.simplified();
    if (length.isEmpty()) {
        // Emptying one side empties the other, where converting the empty text would have put a 0
        // there.
        m_width->clear();
        return;
    }
    // A length such as "0.0" passes the text test in SetSize and leaves a ratio of 0, which must
    // not be divided by. With a ratio of 1.333 from 400 x 300, typing 200 gives a width of 150.
    if (m_ratio > 0.0)
        m_width->setText(QString::number(RoundHalfUp(length.toInt() / m_ratio)));
}

void FormUserUploadMat_V3_Pic_Lengh_Width::Slot_w_textEdited(QString text)
{
    if (!IsLocked())
        return;
    const QString width = text.simplified();
    if (width.isEmpty()) {
        m_length->clear();
        return;
    }
    // Multiplying needs no check for zero. With the same 400 x 300 ratio, typing 150 gives a
    // length of 200.
    m_length->setText(QString::number(RoundHalfUp(width.toInt() * m_ratio)));
}

void FormUserUploadMat_V3_Pic_Lengh_Width::Slot_mbtn_relation_clicked()
{
    // Locking again leaves both fields and the ratio alone. A size typed while unlocked is
    // therefore pulled back to the old proportion at the next edit.
    m_lock->setState(IsLocked() ? kUnlocked : kLocked);
}
