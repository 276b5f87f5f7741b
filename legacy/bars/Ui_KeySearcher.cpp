/*
 * Takes a keyword from the user and signals that a search is wanted, then shows the counts in a
 * popup once slot_show_result_list is called. The button and the Enter key share one slot, which
 * rejects blank input and asks m_guard before it emits. The signal carries no keyword, so the
 * receiver has to obtain the text separately. Clicks in the popup are passed on unchanged as this
 * widget's own signal.
 */
#include "legacy/bars/Ui_KeySearcher.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/SearchResultList.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QGridLayout>

Ui_KeySearcher::Ui_KeySearcher(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedSize(262, 27);

    auto *inner = new QWidget(this);
    inner->setFixedSize(262, 27);
    m_rootGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_rootGrid);
    m_rootGrid->addWidget(inner, 0, 0);

    m_button = new My_button(2, inner);
    m_button->setImage(":images/voq/mini/btn_search_ok.png");
    m_edit = new MyQLineEdit_B(inner);
    m_edit->setFixedSize(233, 27);
    m_edit->setStyleSheet(
        ".MyQLineEdit_B{background:transparent;background-image: url(:images/voq/mini/bg_search.png);"
        "border: 1px solid rgb(47,61,83);border-right:0px;border-top-left-radius: 2.5px;"
        "border-bottom-left-radius: 2.5px;}");
    m_edit->setPlaceholderText(QStringLiteral("搜模型"));

    m_innerGrid = new QGridLayout(inner);
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    const int stretches[] = {0, 1, 0, 0, 0};
    for (int column = 0; column < 5; ++column)
        m_innerGrid->setColumnStretch(column, stretches[column]);
    m_innerGrid->addWidget(m_edit, 0, 1, Qt::AlignCenter);
    m_innerGrid->addWidget(m_button, 0, 3, Qt::AlignCenter);

    m_resultList = new SearchResultList(this);
    m_resultList->hide();

    connect(m_button, &My_button::clicked, this, &Ui_KeySearcher::Slot_click_btn_ok);
    // textEdited fires for user edits but not for changes made in code, so ClearKeyword does not
    // emit signal_search_key_changed.
    connect(m_edit, &QLineEdit::textEdited, this, &Ui_KeySearcher::signal_search_key_changed);
    connect(m_edit, &QLineEdit::returnPressed, this, &Ui_KeySearcher::Slot_click_btn_ok);
    connect(m_resultList, &SearchResultList::signal_click_btn_search_result, this,
            &Ui_KeySearcher::signal_result_btn_clicked);
}

void Ui_KeySearcher::ClearKeyword()
{
    m_edit->clear();
}

void Ui_KeySearcher::SetClock(Clock clock)
{
    m_guard.SetClock(std::move(clock));
}

void Ui_KeySearcher::Slot_click_btn_ok()
{
    // Trims the ends and reduces inner whitespace to single spaces, so "  red   sofa " is checked
    // as "red sofa" and input of spaces alone counts as empty. The edit field keeps what was
    // typed.
    const QString keyword = m_edit->text().simplified();
    if (keyword.isEmpty()) {
        MessageQuestion question;
        question.icon = MessageQuestion::Question;
        question.title = QStringLiteral("提示");
        question.text = QStringLiteral("请输入合适的搜索关键字");
        question.buttons = QStringList{QStringLiteral("确定")};
        MessageAsker::Ask(question);
        return;
    }
    if (m_guard.Runs(keyword))
        emit signal_click_btn_ok();
}

void Ui_KeySearcher::slot_show_result_list(int modelCount, int textureCount)
{
    m_resultList->ShowCounts(modelCount, textureCount);
    // The popup is a window of its own, so it needs screen coordinates. With this widget at (100,
    // 200) it opens at (105, 235), 8 px below the 27 px high field.
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_resultList->setGeometry(corner.x() + 5, corner.y() + 35, 250, 20);
    m_resultList->show();
}
