/*
 * Builds a keyword field and a search button on two nested grids, the outer one for the margins
 * above and below, the inner one for those at the sides. Typing is forwarded from signal to
 * signal, while Return and the button share one slot that asks the guard before it emits. The
 * search signal carries no text, so a receiver fetches it with LastText().
 */
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QGridLayout>

TopPageIndexCollections_Searcher::TopPageIndexCollections_Searcher(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedHeight(60);
    ThisWidgetCommon::SetBackgroundColor(this, 245, 245, 245, 0);

    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    // The fixed height of 60 splits into 13 above, 34 for the box and 13 below.
    m_outer->setRowMinimumHeight(0, 13);
    m_outer->setRowMinimumHeight(2, 13);
    m_outer->setRowStretch(1, 1);
    auto *holder = new QWidget(this);
    m_outer->addWidget(holder, 1, 0);

    m_inner = new QGridLayout(holder);
    ThisWidgetCommon::ZeroGridLayout(m_inner);
    m_inner->setColumnMinimumWidth(0, 45);
    m_inner->setColumnMinimumWidth(4, 45);
    m_inner->setColumnStretch(1, 1);
    m_inner->setColumnStretch(2, 0);
    m_inner->setColumnStretch(3, 0);

    m_box = new MyQLineEdit_B(holder);
    m_box->setFixedHeight(34);
    m_box->setStyleSheet(".MyQLineEdit_B{background: white;border: 1px solid rgb(61,63,75);"
                         "border-top-left-radius: 2px;border-bottom-left-radius: 2px;}");
    m_box->setPlaceholderText(QStringLiteral("请输入相册的关键字"));
    m_inner->addWidget(m_box, 0, 1);

    m_button = new My_button(1, holder);
    m_button->setImage(":images/voq/collections/btn_searcher.png");
    m_inner->addWidget(m_button, 0, 3);

    // textEdited fires for the user's typing only, so SetText() and Clear() do not emit
    // signal_search_key_changed.
    connect(m_box, &QLineEdit::textEdited, this, &TopPageIndexCollections_Searcher::signal_search_key_changed);
    connect(m_box, &QLineEdit::returnPressed, this, &TopPageIndexCollections_Searcher::Slot_click_btn_ok);
    connect(m_button, &My_button::clicked, this, &TopPageIndexCollections_Searcher::Slot_click_btn_ok);
}

void TopPageIndexCollections_Searcher::SetText(QString text)
{
    m_box->setText(text);
}

void TopPageIndexCollections_Searcher::Clear()
{
    m_box->clear();
}

void TopPageIndexCollections_Searcher::SetCompact()
{
    // These rows and columns hold no widget, so their minimum is what keeps them open. The fixed
    // height of 60 stays; a caller that wants the box alone sets the height itself.
    m_outer->setRowMinimumHeight(0, 0);
    m_outer->setRowMinimumHeight(2, 0);
    m_inner->setColumnMinimumWidth(0, 0);
    m_inner->setColumnMinimumWidth(4, 0);
}

void TopPageIndexCollections_Searcher::SetClock(Clock clock)
{
    m_guard.SetClock(std::move(clock));
}

void TopPageIndexCollections_Searcher::Slot_click_btn_ok()
{
    // The text is simplified before the comparison, so " a  b " and "a b" count as the same
    // search.
    if (m_guard.Runs(m_box->text().simplified()))
        emit signal_click_btn_ok();
}
