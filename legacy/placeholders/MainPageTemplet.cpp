/*
 * Cycles through four stacked picture buttons by keeping one visible and hiding the rest. Each
 * button's key comes back with its click, so the page stores no current position.
 */
#include "legacy/placeholders/MainPageTemplet.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

MainPageTemplet::MainPageTemplet(int uiId, int value)
    : QWidget(nullptr)
    , m_value(value)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    for (int key = 1; key <= 4; ++key) {
        // Keys run from 1 to 4 and grid rows from 0 to 3.
        auto *button = new My_button(1, this);
        button->setImage(QString(":images/voq/bogus/task/bg_task_%1.png").arg(key));
        m_grid->addWidget(button, key - 1, 0);
        m_buttons[key - 1] = button;
        m_pictures.insert(key, button);
        button->setKey(key);
        connect(button, &My_button::Iclicked, this, &MainPageTemplet::Slot_btn_clicked);
    }
    ShowOnly(3);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, uiId);
}

void MainPageTemplet::ShowOnly(int key)
{
    for (auto it = m_pictures.constBegin(); it != m_pictures.constEnd(); ++it)
        it.value()->setVisible(it.key() == key);
}

void MainPageTemplet::Slot_btn_clicked(int key)
{
    // Key 3 leads to 4, and key 4 wraps round to 1.
    ShowOnly(key >= 4 ? 1 : key + 1);
}
