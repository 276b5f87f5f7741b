#include "legacy/buttons/Ui_GroupButton.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

namespace {

// The two declarations of each sheet are separated by seven tabs and a blank,
// as the sheets have always been written.
const QString kGap = QString(7, QChar('\t')) + QChar(' ');

QString EnterSheet(const QString &side)
{
    return ".MyButtonAlphaBack{background: rgba(54,178,230,180);" + kGap + "border:1px solid lightgray;border-top-" +
           side + "-radius: 3px;border-bottom-" + side + "-radius: 3px;}";
}

QString LeaveSheet(const QString &side)
{
    return ".MyButtonAlphaBack{background:rgb(198,198,198);border:1px solid lightgray;" + kGap + "border-top-" + side +
           "-radius: 3px;border-bottom-" + side + "-radius: 3px;}";
}

} // namespace

Ui_GroupButton::Ui_GroupButton(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    m_first = new MyButtonAlphaBack(this, 1, true);
    m_second = new MyButtonAlphaBack(this, 1, true);
    m_first->setStyles(EnterSheet("left"), LeaveSheet("left"));
    m_second->setStyles(EnterSheet("right"), LeaveSheet("right"));
    SetTexts(QStringLiteral("软装"), QStringLiteral("硬装"));
    for (MyButtonAlphaBack *button : {m_first, m_second}) {
        button->setTextStyle("color:rgb(248,248,248);");
        button->setFixedSize(35, 22);
    }

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnStretch(3, 1);
    m_grid->addWidget(m_first, 0, 1);
    m_grid->addWidget(m_second, 0, 2);

    connect(m_first, &MyButtonAlphaBack::clicked, this, &Ui_GroupButton::slot_first_btn_clicked);
    connect(m_second, &MyButtonAlphaBack::clicked, this, &Ui_GroupButton::slot_second_btn_clicked);
    // A selected button must still take a click: each click sends its index.
    m_first->setClickableWhenSelected(true);
    m_second->setClickableWhenSelected(true);
    Select(1);
}

void Ui_GroupButton::SetTexts(QString first, QString second)
{
    m_first->setText(first);
    m_second->setText(second);
}

void Ui_GroupButton::Select(int index)
{
    m_first->setSelected(index == 1);
    m_second->setSelected(index != 1);
}

void Ui_GroupButton::slot_first_btn_clicked()
{
    m_index = 1;
    Select(m_index);
    emit signal_btn_clicked(m_index);
}

void Ui_GroupButton::slot_second_btn_clicked()
{
    m_index = 2;
    Select(m_index);
    emit signal_btn_clicked(m_index);
}
