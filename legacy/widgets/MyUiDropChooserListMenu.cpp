/*
 * Shows one text button per entry in a popup and reports the clicked entry's id together with the
 * chooser's id. The frame is built first and the entries are added after it, because the final
 * height depends on how many there are.
 */
#include "legacy/widgets/MyUiDropChooserListMenu.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QVBoxLayout>

MyUiDropChooserListMenu::MyUiDropChooserListMenu(int chooserId, QWidget *parent,
                                                 const QMap<int, TagItemDataModel> &entries)
    : QWidget(parent, Qt::Popup), m_parent(parent), m_chooserId(chooserId)
{
    setupUi();
    FillItems(entries);
}

void MyUiDropChooserListMenu::setupUi()
{
    // A provisional size; FillItems replaces it once the entries are known.
    setFixedSize(106, 106);
    ThisWidgetCommon::SetBackgroundColor(this, 92, 180, 217, 0);
    ThisImageCommon::SetRoundedMask(this, 3);
    m_panel = new QWidget(this);
    m_panel->setFixedSize(100, 100);
    m_panel->setStyleSheet("QWidget{background:white;border: 0px solid black; border-radius: 5px;}");
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_layout->addWidget(m_panel, 0, 0, Qt::AlignCenter);
    m_entryLayout = new QVBoxLayout(m_panel);
}

void MyUiDropChooserListMenu::FillItems(const QMap<int, TagItemDataModel> &entries)
{
    // A QMap iterates in ascending key order, which fixes the order of the buttons from top to
    // bottom.
    for (const TagItemDataModel &entry : entries) {
        auto *button = new C_TextButton(this);
        button->setStyleSheet("color:rgb(58,58,58);font:14px;");
        button->setId(entry.Get_Id());
        button->setText(entry.Get_Name());
        m_entryLayout->addWidget(button);
        connect(button, &C_TextButton::Dclicked, this, &MyUiDropChooserListMenu::slot_cbtn_clicked);
    }
    const int n = entries.size();
    // Each entry adds 30 px: three give a 106 x 106 window around a 100 x 100 panel, leaving 3 px
    // on each side.
    setFixedSize(106, 30 * n + 16);
    m_panel->setFixedSize(100, 30 * n + 10);
    // The mask from setupUi was made for the provisional size, so it is set again for the final
    // one.
    ThisImageCommon::SetRoundedMask(this, 3);
}

void MyUiDropChooserListMenu::slot_cbtn_clicked(int entryId)
{
    // Hidden before the signal, so the popup is already gone while receivers handle the choice.
    hide();
    emit signal_btn_clicked(m_chooserId, entryId);
}
