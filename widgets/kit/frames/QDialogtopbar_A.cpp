/*
 * Lays out the title bar of a PK_From_A window as one row with a logo, a hidden title and a close
 * button. The owner is both the target of drags, through handDragsTo(), and the receiver of the
 * close button's click. The title text can be set and read back through its label although it is
 * not shown.
 */
#include "widgets/kit/frames/QDialogtopbar_A.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/frames/FrameBody.h"
#include "widgets/kit/frames/PK_From_A.h"

#include <QGridLayout>
#include <QLabel>

QDialogtopbar_A::QDialogtopbar_A(PK_From_A *owner) : DragHandle(owner)
{
    handDragsTo(owner);
    FrameBody::MakeTransparent(this);
    m_left = new QLabel();
    m_close = new My_button(2, nullptr);
    m_close->setPixmapStrip(ThisImageCommon::PixmapOf(QStringLiteral(":/images/dialog_button_min.png")));
    m_close->setHintText(QString::fromUtf8("关闭"));
    m_logo = new My_button(1, nullptr);
    m_logo->setClickable(false);
    m_logo->setPixmapStrip(ThisImageCommon::PixmapOf(QStringLiteral(":/images/logo_text.png")));

    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_layout->setRowStretch(0, 0);
    m_layout->setRowMinimumHeight(0, 25);
    m_layout->setRowStretch(1, 1);
    // Margin, logo, title, gap and close button: 6 + 30 + 0 + 20 + 54 makes at least 110 pixels,
    // and only the title column takes extra width.
    const int minimumWidths[] = {6, 30, 0, 20, 54};
    for (int column = 0; column < 5; ++column) {
        m_layout->setColumnStretch(column, column == 2 ? 1 : 0);
        m_layout->setColumnMinimumWidth(column, minimumWidths[column]);
    }
    m_title = new QLabel();
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFixedHeight(23);
    // The explicit hide() keeps the label hidden when the bar itself is shown.
    m_title->hide();
    m_layout->addWidget(m_left, 0, 0);
    m_layout->addWidget(m_title, 0, 2, Qt::AlignLeft);
    m_layout->addWidget(m_close, 0, 4, Qt::AlignRight | Qt::AlignTop);
    m_layout->addWidget(m_logo, 0, 1, Qt::AlignCenter);

    connect(m_close, &My_button::clicked, owner, &PK_From_A::m_close);
}

void QDialogtopbar_A::setTitle(const QString &title)
{
    m_title->setText(title);
}

void QDialogtopbar_A::setIcon(const QString &)
{
}

#include "moc_QDialogtopbar_A.cpp"
