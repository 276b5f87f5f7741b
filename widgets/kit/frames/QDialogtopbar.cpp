/*
 * Builds the title bar of a PK_From window and ties its close button to the window's close slot.
 * The type given at construction decides the layout: 1 and 2 get a title row, other values only
 * hidden widgets, so the title and the view buttons can stay null. Widgets start without a parent
 * and get one from the layout or from setParent(). The spare buttons get neither, so the bar
 * deletes them itself.
 */
#include "widgets/kit/frames/QDialogtopbar.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/frames/FrameBody.h"
#include "widgets/kit/frames/PK_From.h"

#include <QGridLayout>
#include <QLabel>

namespace {

My_button *PictureButton(int frames, const QString &picture, const QString &hint)
{
    auto *button = new My_button(frames, nullptr);
    button->setPixmapStrip(ThisImageCommon::PixmapOf(picture));
    button->setHintText(hint);
    return button;
}

} // namespace

QDialogtopbar::QDialogtopbar(PK_From *owner, int type) : DragHandle(nullptr)
{
    handDragsTo(owner);
    FrameBody::MakeTransparent(this);
    m_left = new QLabel();
    m_close = PictureButton(3, ":/images/dialog_button_min.png", QString::fromUtf8("关闭"));
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    if (type == 1 || type == 2) {
        BuildTitleRow(type);
    } else {
        // No row to show them in: they stay hidden children of the bar.
        m_left->setParent(this);
        m_left->hide();
        m_close->setParent(this);
        m_close->hide();
    }
    connect(m_close, &My_button::clicked, owner, &PK_From::m_close);
}

QDialogtopbar::~QDialogtopbar()
{
    // Nothing else may delete a spare before the bar does, or it would be deleted twice.
    qDeleteAll(m_spare);
}

// Type 1: margin, title, close button. Type 2 puts its view buttons 2 and 3
// between the title and the close button, which folds the panel.
void QDialogtopbar::BuildTitleRow(int type)
{
    m_layout->setRowStretch(0, 0);
    m_layout->setRowMinimumHeight(0, 25);
    // Row 1 is empty and takes the extra height, which keeps the title row at the top.
    m_layout->setRowStretch(1, 1);
    m_layout->setColumnStretch(0, 0);
    m_layout->setColumnMinimumWidth(0, 6);
    m_layout->setColumnStretch(1, 1);
    m_title = new QLabel();
    m_title->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_left, 0, 0);
    m_layout->addWidget(m_title, 0, 1, Qt::AlignLeft);
    // Type 1 ends at column 2; type 2 fills 2 and 3 with its view buttons, so the close button
    // moves to 4.
    int closeColumn = 2;
    if (type == 2) {
        m_button2 = PictureButton(3, ":/images/dialog_button_view_a.png", QString::fromUtf8("视图一"));
        m_button3 = PictureButton(3, ":/images/dialog_button_view_b.png", QString::fromUtf8("视图二"));
        m_layout->addWidget(m_button2, 0, 2, Qt::AlignLeft | Qt::AlignTop);
        m_layout->addWidget(m_button3, 0, 3, Qt::AlignLeft | Qt::AlignTop);
        closeColumn = 4;
    }
    m_layout->setColumnStretch(closeColumn, 0);
    m_layout->setColumnMinimumWidth(closeColumn, 54);
    m_layout->addWidget(m_close, 0, closeColumn, Qt::AlignLeft | Qt::AlignTop);
}

void QDialogtopbar::setTitle(const QString &title)
{
    // Null unless the type is 1 or 2; the text is then dropped.
    if (m_title)
        m_title->setText(title);
}

My_button *QDialogtopbar::button(int n)
{
    // Case 1 returns null, and so do 2 and 3 unless the bar is of type 2.
    switch (n) {
    case 1: return m_button1;
    case 2: return m_button2;
    case 3: return m_button3;
    default: break;
    }
    // Not remembered by number: calling button(4) twice gives two buttons.
    auto *spare = new My_button(3, nullptr);
    m_spare << spare;
    return spare;
}

#include "moc_QDialogtopbar.cpp"
