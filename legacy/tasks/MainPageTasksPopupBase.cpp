/*
 * Builds the shared frame in two steps. The constructor fixes the size and makes the bars and
 * borders; the subclass then creates its body and calls Assemble once, which lays everything out
 * and creates the prompt and buttons. Saving is left to the subclass through the virtual
 * slot_mbtn_ok_clicked, while closing only hides the window, so the same object can be shown
 * again.
 */
#include "legacy/tasks/MainPageTasksPopupBase.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/C_WidgetBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

MyButtonAlphaBack *PopupButton(QWidget *parent, const QString &text, int x, int y)
{
    auto *button = new MyButtonAlphaBack(parent, 1, true);
    button->setShadowOffset(1, 1);
    button->setText(text);
    button->setFixedSize(70, 26);
    button->setStyles(".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid rgb(150,149,146);"
                      "border-radius: 3px;}",
                      ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);"
                      "border-radius: 3px;}");
    button->setTextStyle("color: rgb(51,51,51);");
    button->move(x, y);
    button->raise();
    return button;
}

QWidget *PopupBorder(QWidget *parent)
{
    auto *border = new QWidget(parent);
    border->setFixedWidth(1);
    border->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(border, 178, 178, 178, 0);
    return border;
}

} // namespace

// Qt::Popup makes this a window of its own that closes when the user clicks outside it; the owner
// is still its parent and deletes it.
MainPageTasksPopupBase::MainPageTasksPopupBase(QWidget *owner, int width, int height)
    : QWidget(owner, Qt::Popup)
    , m_owner(owner)
{
    setFixedSize(width, height);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    ThisImageCommon::SetRoundedMask(this, 3);
    m_top = new C_WidgetBar(":images/voq/tasks/popup/top_", width, 30, this);
    m_bottom = new C_WidgetBar(":images/voq/tasks/popup/bottom_", width, 40, this);
    m_left = PopupBorder(this);
    m_right = PopupBorder(this);
}

void MainPageTasksPopupBase::Assemble(QWidget *body, Qt::Alignment bodyAlignment, const Layout &layout)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Rows 0 and 2 match the 30 and 40 pixel bars, and the body gets the rest: a pop-up 105 high
    // leaves 35 for it.
    m_grid->setRowMinimumHeight(0, 30);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowMinimumHeight(2, 40);
    m_grid->addWidget(m_top, 0, 0);
    m_grid->addWidget(m_bottom, 2, 0);
    m_middleGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_middleGrid);
    m_middleGrid->setColumnStretch(1, 1);
    m_middleGrid->addWidget(m_left, 0, 0);
    m_middleGrid->addWidget(body, 0, 1, bodyAlignment);
    m_middleGrid->addWidget(m_right, 0, 2);
    m_grid->addLayout(m_middleGrid, 1, 0);

    m_prompt = new QLabel(layout.prompt, this);
    m_prompt->setStyleSheet("color:rgb(68,68,68);font:12px;");
    // Prompt and buttons are placed by coordinates, outside the grid, so they can lie on top of
    // the bars; raise() keeps them above.
    m_prompt->setGeometry(layout.promptX, 5, 100, 20);
    m_prompt->raise();
    m_save = PopupButton(this, QStringLiteral("保存"), layout.saveX, layout.buttonsY);
    m_close = PopupButton(this, QStringLiteral("关闭"), layout.closeX, layout.buttonsY);

    // The slot is virtual, so the pointer to the base's member still reaches the subclass's
    // override.
    connect(m_save, &MyButtonAlphaBack::clicked, this, &MainPageTasksPopupBase::slot_mbtn_ok_clicked);
    connect(m_close, &MyButtonAlphaBack::clicked, this, &MainPageTasksPopupBase::slot_mbtn_close_clicked);
}

void MainPageTasksPopupBase::slot_mbtn_close_clicked()
{
    hide();
}
