/*
 * Turns a press and release on the widget into a popup list and the picked entry into a title and
 * a signal. The release emits clicked, which opens the list; the list answers through
 * slot_click_after, which updates the title and then reports the choice. Both the list and the
 * title lookup work from the entries given at construction, so later changes to the caller's map
 * have no effect.
 */
#include "legacy/widgets/MyUiDropChooser.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/widgets/MyUiDropChooserListMenu.h"

#include <QGridLayout>
#include <QLabel>

#include <iostream>

namespace {

const char *kGrey = "color:rgb(51,51,51);font:14px;";
const char *kBlue = "color:rgb(0,98,157);font:14px;";

} // namespace

MyUiDropChooser::MyUiDropChooser(QWidget *parent, int chooserId, const QMap<int, TagItemDataModel> &entries,
                                 const QString &title)
    : QWidget(parent), m_parent(parent), m_chooserId(chooserId), m_entries(entries), m_titleText(title)
{
    setupUi();
}

void MyUiDropChooser::setupUi()
{
    setFixedSize(86, 20);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/voq/main/btn_drop_chooser.png", 0, false);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);  // entry names come from the server
    m_title->setStyleSheet(kGrey);
    m_title->setText(m_titleText);
    m_list = new MyUiDropChooserListMenu(m_chooserId, this, m_entries);
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    // Column 0 keeps 10 px free on the left and column 3 keeps 3 px on the right, so the title in
    // column 1 takes the rest. Row 1 holds 1 px below it.
    m_layout->setColumnStretch(0, 0);
    m_layout->setColumnMinimumWidth(0, 10);
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(2, 0);
    m_layout->setColumnStretch(3, 0);
    m_layout->setColumnMinimumWidth(3, 3);
    m_layout->setRowStretch(0, 1);
    m_layout->setRowStretch(1, 0);
    m_layout->setRowMinimumHeight(1, 1);
    m_layout->addWidget(m_title, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &MyUiDropChooser::clicked, this, &MyUiDropChooser::slot_clicked_btn_drop_down);
    connect(m_list, &MyUiDropChooserListMenu::signal_btn_clicked, this, &MyUiDropChooser::slot_click_after);
    ResetTitleStyle();
}

void MyUiDropChooser::ShowChoice(int id)
{
    if (id < 0) {
        m_title->setText(m_titleText);
        m_title->setStyleSheet(kGrey);
        return;
    }
    // An id of zero or more that no entry has leaves the title blank, since NameOfId then returns
    // an empty string.
    m_title->setText(NameOfId(id));
    m_title->setStyleSheet(kBlue);
}

QString MyUiDropChooser::NameOfId(int id) const
{
    // Compares each entry's own id, not the map key, so the two may differ.
    for (const TagItemDataModel &entry : m_entries) {
        if (entry.Get_Id() == id)
            return entry.Get_Name();
    }
    return QString();
}

void MyUiDropChooser::ResetTitleStyle()
{
    m_title->setStyleSheet(kGrey);
}

void MyUiDropChooser::slot_click_after(int chooserId, int entryId)
{
    // The title changes first, so receivers of the signal already see the new choice. Negative ids
    // are emitted too, and so is an entry picked twice in a row.
    ShowChoice(entryId);
    emit signal_choose_new(chooserId, entryId);
}

void MyUiDropChooser::slot_clicked_btn_drop_down()
{
    // The popup is a window of its own and needs screen coordinates. It is 106 wide against 86
    // here, so 10 px to the left centres it; with the corner at (200, 100) it opens at (190, 125),
    // 5 px below the chooser.
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_list->move(corner.x() - 10, corner.y() + 25);
    m_list->show();
}

void MyUiDropChooser::slot_change_title_name_show(int id)
{
    // Emits nothing, so a caller can set the title without triggering a new choice.
    ShowChoice(id);
}

void MyUiDropChooser::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressed = true;
}

void MyUiDropChooser::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    // Cleared before the signal, so the flag is already reset if a slot throws.
    m_pressed = false;
    // Directly connected slots run inside the emit; their exceptions are stopped here because Qt
    // does not support throwing through its event loop.
    try {
        emit clicked();
    } catch (...) {
        std::cout << "catch_error" << std::endl;
    }
}

void MyUiDropChooser::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/voq/main/btn_drop_chooser_hover.png", 0, false);
}

void MyUiDropChooser::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/voq/main/btn_drop_chooser.png", 0, false);
}
