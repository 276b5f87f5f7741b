/*
 * Builds a fixed-size popup around one name field and wires its buttons. The constructor makes and
 * connects every part; a derived form then works on the title, field and error line through the
 * protected pointers and supplies the slot behind the ok button. Cancel, the corner button and
 * slot_btn_window_close_clicked all end in signal_close_clicked, so the popup never closes itself
 * but leaves that to whoever listens.
 */
#include "usercenter/common/FormUserNameFieldBase.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "login/LoginErrorInfo.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const int kWidth = 400;
const int kHeight = 240;

MyButtonAlphaBack *NameFieldButton(QWidget *parent, const QString &style, const char *text)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(style, style);
    button->setTextStyle("color: rgb(255,255,255);font:18px;");
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(140, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FormUserNameFieldBase::FormUserNameFieldBase(QWidget *parent, const QString &keyName, Qt::Alignment okAlignment)
    : QWidget(parent)
    , m_keyName(keyName)
{
    setFixedSize(kWidth, kHeight);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    // The fixed rows take 30+40+22+13+40+40+25 = 210 of the 240 px. Row 5, the only one that
    // stretches, gets the other 30 for the error line, so showing or hiding that line does not
    // shift the buttons.
    const int heights[] = {30, 40, 22, 13, 40, 0, 40, 25};
    for (int row = 0; row < 8; ++row) {
        grid->setRowMinimumHeight(row, heights[row]);
        grid->setRowStretch(row, row == 5 ? 1 : 0);
    }
    // Two margins of 40 px leave 320 of the 400 px, which is the width given to the name field
    // below.
    grid->setColumnMinimumWidth(0, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 40);

    auto *titleBar = new QWidget(this);
    titleBar->setFixedSize(kWidth, 30);
    ThisWidgetCommon::SetBackgroundColor(titleBar, 20, 172, 213, 0);
    m_title = new QLabel(this);
    m_title->setStyleSheet("color:rgb(137,150,163);font:16px;");
    m_name = new FormMyDialog_LineEdit(320, 40, this);
    m_error = new LoginErrorInfo(this);
    m_error->hide();
    m_ok = NameFieldButton(this,
                      ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}",
                      "确定");
    m_cancel = NameFieldButton(
        this, ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}",
        "取消");

    grid->addWidget(titleBar, 0, 0, 1, 3);
    grid->addWidget(m_title, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_name, 4, 1);
    grid->addWidget(m_error, 5, 1, Qt::AlignVCenter);
    grid->addWidget(m_cancel, 6, 1, Qt::AlignLeft);
    // Both buttons share this cell and only their alignment keeps them apart: with Qt::AlignRight,
    // two 140 px buttons in 320 px leave a gap of 40.
    grid->addWidget(m_ok, 6, 1, okAlignment);

    m_close = new My_button(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_close->setCursor(Qt::PointingHandCursor);
    // Outside the grid, so placed by hand 5 px from the top and right edges, then raised over the
    // strip that covers the same corner.
    m_close->move(kWidth - 5 - m_close->width(), 5);
    m_close->raise();

    // The slot is pure virtual here; the call is resolved at the click, so the derived form's
    // version runs.
    connect(m_ok, &MyButtonAlphaBack::clicked, this, &FormUserNameFieldBase::slot_btn_window_mbtn_ok_clicked);
    connect(m_close, &My_button::clicked, this, &FormUserNameFieldBase::signal_close_clicked);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &FormUserNameFieldBase::signal_close_clicked);
    // QLineEdit sends textEdited for the user's edits but not for setText, so a name set by code
    // leaves the error line as it is.
    connect(m_name, &QLineEdit::textEdited, this, &FormUserNameFieldBase::slot_qle_group_name_edited);
}

void FormUserNameFieldBase::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormUserNameFieldBase::slot_qle_group_name_edited(QString)
{
    m_error->hide();
}
