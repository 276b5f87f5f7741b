#include "widgets/kit/tables/C_Table_Item.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/tables/C_IconText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

namespace {

enum Kind { TextLabel = 1, FileRow = 2 };

} // namespace

C_Table_Item::C_Table_Item(int tag, int centred) : QWidget(nullptr), m_centred(centred), m_tag(tag)
{
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
}

bool C_Table_Item::setWidget(QWidget *widget, int kind)
{
    m_kind = kind;
    delete m_widget;
    m_widget = widget;
    const bool left = m_centred == 0 || kind == FileRow;
    m_layout->addWidget(widget, 0, 0, left ? Qt::AlignLeft : Qt::AlignCenter);
    if (auto *label = qobject_cast<QLabel *>(widget); label && kind == TextLabel)
        m_fullText = label->text();
    return true;
}

void C_Table_Item::setCellWidth(int width)
{
    setFixedWidth(width);
    if (auto *label = qobject_cast<QLabel *>(m_widget); label && m_kind == TextLabel) {
        const QFontMetrics metrics(QApplication::font());
        label->setText(metrics.elidedText(m_fullText, Qt::ElideRight, width - 10));
    } else if (auto *row = qobject_cast<C_IconText *>(m_widget); row && m_kind == FileRow) {
        row->setItemWidth(width);
    }
}

#include "moc_C_Table_Item.cpp"
