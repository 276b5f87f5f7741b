#include "library/scenes/MainPageVRSceneLib_Searcher.h"

#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QGridLayout>
#include <QLabel>

MainPageVRSceneLib_Searcher::MainPageVRSceneLib_Searcher(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedSize(208, 32);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("background: white;");
    m_box = new MyQLineEdit_B(this);
    m_box->setFixedHeight(32);
    m_box->setStyleSheet(
        ".MyQLineEdit_B{background: white;border: 1px solid rgb(20,172,213);border-right: 0px;"
        "border-top-left-radius: 4px;border-bottom-left-radius: 4px;padding: 0 5px;"
        "selection-background-color: darkgray;color:rgb(8,8,8);font:14px;}");
    // The hint ends inside the 168-pixel box, left of the search button.
    m_box->setPlaceholder(QStringLiteral("请输入查询内容"), "color:rgb(204,204,204);font:12px;", QRect(10, 7, 158, 20));
    m_button = new My_button(1, this);
    m_button->setImage(":images/voqvr/main/bt_search.png");
    m_buttonFrame = new QLabel(this);
    m_buttonFrame->setFixedSize(m_button->size());
    m_buttonFrame->setStyleSheet(
        "background: transparent;border: 1px solid rgb(20,172,213);border-left: 0px;;border-right: 0px;"
        "border-top-right-radius: 4px;border-bottom-right-radius: 4px;");
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setColumnStretch(0, 1);
    m_grid->addWidget(m_box, 0, 0);
    m_grid->addWidget(m_buttonFrame, 0, 1);
    m_grid->addWidget(m_button, 0, 1);
    m_button->raise();
    connect(m_box, &QLineEdit::textEdited, this, &MainPageVRSceneLib_Searcher::signal_search_key_changed);
    connect(m_box, &QLineEdit::returnPressed, this, &MainPageVRSceneLib_Searcher::Slot_click_btn_ok);
    connect(m_button, &My_button::clicked, this, &MainPageVRSceneLib_Searcher::Slot_click_btn_ok);
}

void MainPageVRSceneLib_Searcher::SetClock(Clock clock)
{
    m_guard.SetClock(std::move(clock));
}

void MainPageVRSceneLib_Searcher::Slot_click_btn_ok()
{
    if (m_guard.Runs(m_box->text().simplified()))
        emit signal_click_btn_ok();
}

void MainPageVRSceneLib_Searcher::Slot_txt_changed(QString)
{
}

void MainPageVRSceneLib_Searcher::ClearSearchKey()
{
    m_box->clear();
    emit signal_search_key_changed(QString());
}
