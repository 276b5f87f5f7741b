/*
 * Builds a fixed grid of twelve picture buttons from one table and forwards their clicks as a
 * single signal that carries the button's key. The constructor also files each button under its
 * key, and the later lookups by key and the switch of the chosen button go through that map, under
 * the same mutex.
 */
#include "legacy/mini/MiniMainMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QMutexLocker>

namespace {

// One button's grid cell and key. Rows and columns are odd because the even ones are the gaps.
struct MenuEntry {
    int row;
    int column;
    int key;
};

// Picture n of the menu folder sits in entry n.
const MenuEntry kEntries[12] = {
    {1, 1, 316}, {1, 3, 303}, {1, 5, 304}, {3, 1, 305}, {3, 3, 306}, {3, 5, 307},
    {5, 1, 308}, {5, 3, 301}, {5, 5, 309}, {7, 1, 310}, {7, 3, 302}, {7, 5, 400},
};

} // namespace

MiniMainMenu::MiniMainMenu()
    : QWidget(nullptr)
{
    setFixedWidth(280);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Index i * 2 gives the gaps 0, 2, 4 and 6 their sizes; row 8 and column 7 take what space is
    // left, so the buttons stay at the top left.
    const int rowHeights[4] = {20, 18, 18, 18};
    for (int i = 0; i < 4; ++i)
        m_grid->setRowMinimumHeight(i * 2, rowHeights[i]);
    m_grid->setRowStretch(8, 1);
    const int columnWidths[4] = {15, 18, 18, 11};
    for (int i = 0; i < 4; ++i)
        m_grid->setColumnMinimumWidth(i * 2, columnWidths[i]);
    m_grid->setColumnStretch(7, 1);

    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < 12; ++i) {
        const MenuEntry &entry = kEntries[i];
        auto *button = new My_button(2, this);
        button->setImage(QString(":images/voq/mini/menu/btn_menu%1.png").arg(i));
        button->setKey(entry.key);
        m_grid->addWidget(button, entry.row, entry.column);
        connect(button, &My_button::Iclicked, this, &MiniMainMenu::signal_btn_tab_clicked);
        m_buttons[i] = button;
        m_byKey.insert(entry.key, button);
    }
}

MiniMainMenu::~MiniMainMenu() = default;

void MiniMainMenu::SelectTabButton(int key)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_byKey.cbegin(); it != m_byKey.cend(); ++it) {
        // With key 303 that button gets state 2 and the other eleven state 1. A key without a
        // button puts all twelve back to rest.
        const bool chosen = it.key() == key;
        it.value()->setState(chosen ? 2 : 1);
        it.value()->setClickable(!chosen);
    }
}

My_button *MiniMainMenu::Button(int key)
{
    QMutexLocker lock(&m_mutex);
    return m_byKey.value(key, nullptr);
}
