/*
 * Stacks a background, a text and a picture button in one grid cell and shows the parts that suit
 * the item's kind. Mouse presses on a numbered item and clicks of the picture button both end in
 * slot_this_clicked, which sends the stored kind and page. Hovering and setCurrent go through
 * applyLook, which swaps the style sheets of both labels.
 */
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

namespace {

// Both tables are indexed by Look, so their order must match the enum. Normal and Hover share a
// text style; hovering changes the background alone.
const char *const kTextLooks[] = {
    ".QLabel{background:transparent;color:rgb(137,150,163);font:14px;}",
    ".QLabel{background:transparent;color:rgb(137,150,163);font:14px;}",
    ".QLabel{background:transparent;color:white;font:14px;}",
};

const char *const kBackgroundLooks[] = {
    ".QLabel{background:transparent;border:0px solid transparent;}",
    ".QLabel{background: rgb(221,221,221);border:0px solid transparent;border-radius:4px;}",
    ".QLabel{background: rgb(20,172,213);border:0px solid transparent;border-radius: 4px;}",
};

} // namespace

SelectPagesBar_Item::SelectPagesBar_Item(QWidget *bar) : QLabel(nullptr), m_bar(bar)
{
    setFixedSize(43, 35);
    setCursor(Qt::PointingHandCursor);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 4);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 4);
    m_grid->setColumnStretch(2, 0);

    m_background = new QLabel(this);
    m_background->setFixedSize(35, 35);
    // Made after the background, so it is drawn above it in the shared cell.
    m_text = new QLabel(this);
    m_text->setFixedSize(35, 35);
    m_text->setAlignment(Qt::AlignCenter);
    m_button = new My_button(3, this);
    m_button->hide();
    m_grid->addWidget(m_background, 0, 1);
    m_grid->addWidget(m_text, 0, 1);
    m_grid->addWidget(m_button, 0, 1);

    connect(this, &SelectPagesBar_Item::clicked, this, &SelectPagesBar_Item::slot_this_clicked);
    applyLook(Normal);
}

void SelectPagesBar_Item::setPage(int page, int kind)
{
    m_page = page;
    m_kind = kind;
    // Labels hidden by the Previous or Next branch are not shown again here, so an item is
    // expected to keep its kind.
    if (kind == Numbered) {
        m_text->setText(QString::number(page));
        return;
    }
    if (kind == Previous || kind == Next) {
        m_button->setImage(kind == Previous ? ":images/voqvr/main/select_page_prev.png"
                                            : ":images/voqvr/main/select_page_next.png");
        m_background->hide();
        m_text->hide();
        m_button->setFixedSize(35, 35);
        m_button->show();
        // The unique connection lets setPage run again without one click being reported twice.
        connect(m_button, &My_button::clicked, this, &SelectPagesBar_Item::slot_this_clicked, Qt::UniqueConnection);
        return;
    }
    // An ellipsis must stay out of setCurrent: applyLook would replace this picture with a text
    // style.
    if (kind == Ellipsis) {
        m_text->setStyleSheet(QString("background-image:url(%1);").arg(":images/voqvr/main/select_page_ellipsis.png"));
        m_look = -1;  // the text's look is the ellipsis now
        setEnabled(false);
    }
}

void SelectPagesBar_Item::setCurrent(bool current)
{
    m_current = current;
    applyLook(current ? Current : Normal);
}

void SelectPagesBar_Item::applyLook(int look)
{
    // A style sheet set again restyles the labels all the same: a click
    // restyles only the items whose look changed.
    if (look == m_look)
        return;
    m_look = look;
    m_text->setStyleSheet(kTextLooks[look]);
    m_background->setStyleSheet(kBackgroundLooks[look]);
}

void SelectPagesBar_Item::slot_this_clicked()
{
    // Also stops an item that became current between press and release, since the release handler
    // checks only m_pressed.
    if (m_current)
        return;
    emit signal_this_clicked(m_kind, m_page);
}

void SelectPagesBar_Item::mousePressEvent(QMouseEvent *)
{
    if (m_kind != Numbered || m_current)
        return;
    // QLabel's handler is not called, so the event stays accepted and does not travel on to the
    // bar.
    m_pressed = true;
}

void SelectPagesBar_Item::mouseReleaseEvent(QMouseEvent *)
{
    if (m_kind != Numbered || !m_pressed)
        return;
    m_pressed = false;
    emit clicked();
}

void SelectPagesBar_Item::enterEvent(QEvent *)
{
    if (m_kind == Numbered && !m_current)
        applyLook(Hover);
}

void SelectPagesBar_Item::leaveEvent(QEvent *)
{
    if (m_kind == Numbered)
        applyLook(m_current ? Current : Normal);
}

#include "moc_SelectPagesBar_Item.cpp"
