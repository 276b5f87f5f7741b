/*
 * Builds a titled row of text buttons from one filter list and keeps track of the chosen id.
 * LoadOnce calls BuildItems, which parses the list, sizes and places a button for each object in
 * it and connects them all to slot_my_item_clicked. That slot handles the highlighting, m_chosenId
 * and the signal. SetCanCancelChoose belongs before LoadOnce, since BuildItems reads the flag to
 * decide whether to choose the first tag itself.
 */
#include "library/filters/tags/TagsSimpleFilter.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>

#include <string>

namespace {

// The leading dot limits the rule to QLabel itself, without its subclasses.
const char kTitleStyle[] = ".QLabel{color:rgb(98,98,98);font:14px;}";

StringMap ButtonStyles()
{
    StringMap styles;
    styles["enter_style"] = ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                            "rgb(20,172,213);border-radius: 3.5px;}";
    styles["leave_style"] = ".MainPageVRSceneLiButtonHottest{background: transparent;border:0px solid "
                            "rgb(20,172,213);border-radius: 3.5px;}";
    styles["enter_txt_style"] = "color: rgb(253,253,253);font:14px;";
    styles["leave_txt_style"] = "color: rgb(138,150,166);font:14px;";
    styles["enter_style_disabled"] = ".MainPageVRSceneLiButtonHottest{background: rgb(245,245,245);border:1px "
                                     "solid rgb(245,245,245);border-radius: 3.5px;}";
    // Enter and leave share one sheet here and the same text colour below, so the look given for a
    // disabled button does not depend on hovering.
    styles["leave_style_disabled"] = styles["enter_style_disabled"];
    styles["enter_txt_style_disabled"] = "color: rgb(188,200,223);font:14px;";
    styles["leave_txt_style_disabled"] = "color: rgb(188,200,223);font:14px;";
    return styles;
}

} // namespace

TagsSimpleFilter::TagsSimpleFilter(int listKey, QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_listKey(listKey)
{
    m_title = new QLabel(QStringLiteral("风格:"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(kTitleStyle);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_buttonGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_buttonGrid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 55);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowMinimumHeight(0, 3);
    m_grid->setRowStretch(1, 1);
    m_grid->addWidget(m_title, 1, 0, Qt::AlignTop);
    // The buttons span both rows while the title starts in row 1, so the title begins at least 3
    // pixels below their top edge.
    m_grid->addLayout(m_buttonGrid, 0, 1, 2, 1);
}

void TagsSimpleFilter::LoadOnce()
{
    if (m_loaded)
        return;
    // Set before building, so a list that fails to parse is not asked for again by a later call.
    m_loaded = true;
    // BuildItems is virtual; calling it here and not in the constructor lets an override in a
    // derived class take effect.
    BuildItems();
}

void TagsSimpleFilter::SetTitle(const QString &text, int minimumWidth)
{
    m_title->setText(text);
    if (minimumWidth > 0)
        m_grid->setColumnMinimumWidth(0, minimumWidth);
}

int TagsSimpleFilter::ButtonWidth(const QString &name)
{
    // A name of 4 bytes gives 4 * 14 / 2 + 10 = 38 pixels and one of 3 bytes gives 31: 7 for each
    // byte and 10 to spare.
    return ThisStringCommon::Local8BitLength(name) * 14 / 2 + 10;
}

void TagsSimpleFilter::BuildItems()
{
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(m_listKey, text);
    Json::Value list;
    if (!ThisJsonCommon::Parse(text, &list) || !list.isArray())
        return;
    int firstId = 0;
    int n = 0;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // A skipped element leaves no gap in the row, because the columns follow n and not i.
        if (!list[i].isObject())
            continue;
        const int id = ThisJsonCommon::GetInt(list[i], "id");
        const QString name = ThisJsonCommon::GetString(list[i], "name");
        MainPageVRSceneLiButtonHottest *button = CreateButton();
        button->setId(id);
        button->setText(name);
        button->setFixedWidth(ButtonWidth(name));
        // Button n sits in column 2n + 1, behind a 20-pixel gap in column 2n. Three buttons take
        // columns 1, 3 and 5, and column 6 gets the spare width after the loop.
        m_buttonGrid->setColumnStretch(2 * n, 0);
        m_buttonGrid->setColumnMinimumWidth(2 * n, 20);
        m_buttonGrid->setColumnStretch(2 * n + 1, 0);
        m_buttonGrid->addWidget(button, 0, 2 * n + 1, Qt::AlignTop);
        connect(button, &MyButtonAlphaBack::Iclicked, this, &TagsSimpleFilter::slot_my_item_clicked);
        m_buttons.insert(id, button);
        if (n == 0)
            firstId = id;
        ++n;
    }
    m_buttonGrid->setColumnStretch(2 * n, 1);
    // When a choice cannot be cancelled, the first tag goes through the same slot as a user's
    // click. An empty list chooses nothing.
    if (!m_canCancel && n > 0)
        slot_my_item_clicked(firstId);
}

MainPageVRSceneLiButtonHottest *TagsSimpleFilter::CreateButton()
{
    // The button is made a child of this widget, which therefore owns and deletes it; m_buttons
    // only refers to it.
    auto *button = new MainPageVRSceneLiButtonHottest(ButtonStyles(), this);
    button->setFixedHeight(28);
    return button;
}

void TagsSimpleFilter::slot_my_item_clicked(int id)
{
    qDebug().noquote() << "TagsSimpleFilter::slot_my_item_clicked:" << id;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setSelected(it.key() == id);
    if (id == m_chosenId) {
        if (!m_canCancel)
            return;
        // With cancelling allowed, a click on the tag that is already chosen stores and reports -1
        // in place of its id.
        id = -1;
    }
    m_chosenId = id;
    emit signals_clicked_tag_changed(id);
    qDebug().noquote() << "signals_clicked_tag_changed(_id)=" << id;
}

void TagsSimpleFilter::slot_no_result(bool)
{
}
