#include "shell/news/HotNewsWindow_Head.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/news/HotNewsWindow.h"
#include "shell/news/Welcome_Nick.h"
#include "widgets/kit/buttons/My_button.h"

#include <QMutexLocker>

HotNewsWindow_Head::HotNewsWindow_Head(HotNewsWindow *parent)
    : DragHandle(parent)
{
    handDragsTo(parent);
    setFixedSize(800, 90);
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/voq/hotnews/bg_head.png"), 0, false);

    m_btnMini = new My_button(2, this);
    m_btnMini->setImage(QStringLiteral(":images/voq/common/btn_mini_window_2.png"));
    m_btnMini->setGeometry(734, 1, 31, 24);
    m_btnClose = new My_button(2, this);
    m_btnClose->setImage(QStringLiteral(":images/voq/common/btn_close_window_2.png"));
    m_btnClose->setGeometry(767, 1, 31, 24);
    connect(m_btnMini, &My_button::clicked, parent, &HotNewsWindow::slot_btn_window_minimize_clicked);
    connect(m_btnClose, &My_button::clicked, parent, &HotNewsWindow::slot_btn_window_close_clicked);

    m_nick = new Welcome_Nick(this);
    m_nick->setGeometry(210, 20, 108, 26);

    for (int i = 1; i <= 6; ++i) {
        auto *button = new My_button(3, this);
        button->setKey(i);
        button->setImage(QStringLiteral(":images/voq/hotnews/menu/btn_menu_%1.png").arg(i));
        button->setGeometry(4 + 82 * (i - 1), 67, 80, 22);
        m_menus.insert(i, button);
        connect(button, &My_button::Iclicked, parent, &HotNewsWindow::slot_btn_menus_clicked);
        if (i == 6)
            break;
        auto *line = new QWidget(this);
        ThisWidgetCommon::SetBackgroundPixmap(line, QStringLiteral(":images/voq/hotnews/menu/bg_line.png"), 0, false);
        line->setGeometry(81 + 82 * (i - 1), 66, 2, 14);
    }
}

void HotNewsWindow_Head::SelectMenu(int index)
{
    QMutexLocker guard(&m_menusMutex);
    for (auto it = m_menus.begin(); it != m_menus.end(); ++it) {
        const bool chosen = it.key() == index;
        it.value()->setClickable(!chosen);
        it.value()->setState(chosen ? 3 : 1);
    }
}

void HotNewsWindow_Head::SetNick(const QString &nick)
{
    m_nick->SetNick(nick);
}

My_button *HotNewsWindow_Head::ChannelButton(int index)
{
    QMutexLocker guard(&m_menusMutex);
    return m_menus.value(index);
}
