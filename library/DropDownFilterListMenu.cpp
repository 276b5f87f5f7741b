/*
 * Keeps a column of clickable labels in step with the id and name pairs behind them. Refresh is
 * the way in: when the public UI version has grown it has BuildEntries reread the driver's JSON
 * and remake entries and labels together, so position i means the same row in both lists. A click
 * travels as a position through ChooseEntryAt, which turns it into an id and name for
 * slot_my_item_clicked. Looks are derived from the chosen id, so ApplyLooks has to follow each
 * change of that id or of the labels.
 */
#include "library/DropDownFilterListMenu.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <json/json.h>

namespace {

const char kNormalLook[] = "color:rgb(158,158,158);font:14px;";
const char kChosenLook[] = "color:rgb(20,172,213);font:14px;";

} // namespace

DropDownFilterListMenu::DropDownFilterListMenu(int listKey, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_owner(parent), m_listKey(listKey)
{
    m_panel = new QWidget(this);
    m_panel->setObjectName("qw_panel_back");
    m_panel->setStyleSheet(
        "#qw_panel_back{background: rgb(255,255,255);border:1px solid rgb(206,206,206);border-radius: 5px;}");
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget();
    inner->setStyleSheet("background: transparent;");
    m_rows = new QVBoxLayout(inner);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays last and takes up the spare height, so rows inserted before it stay packed
    // at the top.
    m_rows->addStretch(1);
    m_scroll->setWidget(inner);
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->addWidget(m_scroll, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
}

void DropDownFilterListMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ThisImageCommon::SetRoundedMask(this, 5);
    m_panel->resize(size());
    // Two pixels less each way leave room for the panel's 1px border, matching the grid's margins
    // of 1.
    m_scroll->setFixedSize(width() - 2, height() - 2);
}

void DropDownFilterListMenu::Refresh()
{
    const int version = MMSCMibSingleton<UiDriverManager>::instance()->GetUiVersion("UiVer_Public");
    // The loaded version starts at -1, so version 0 still loads once; after that an equal version
    // returns here and keeps the choice.
    if (version <= m_loadedVersion)
        return;
    BuildEntries();
    m_chosenId = 0;
    m_loaded = true;
    m_loadedVersion = version;
    ApplyLooks();
}

void DropDownFilterListMenu::BuildEntries()
{
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(m_listKey, text);
    Json::Value values;
    QList<QPair<int, QString>> entries;
    // Elements without an integral id and a string name are skipped one by one; the rest of the
    // list still loads.
    if (Json::Reader().parse(text, values) && values.isArray()) {
        for (const Json::Value &value : values) {
            if (value.isObject() && value["id"].isIntegral() && value["name"].isString())
                entries.append({value["id"].asInt(), QString::fromStdString(value["name"].asString())});
        }
    } else if (!text.empty()) {
        LogWarn(QStringLiteral("DropDownFilterListMenu::Refresh:%1 no list").arg(m_listKey));
    }
    // With the all-entry in front, driver value n sits at position n + 1: three values give four
    // rows, 0 to 3.
    entries.prepend({0, m_allText});
    // Deleting a label also takes it out of the layout, which leaves the stretch alone, so
    // inserting at i below puts the new rows in order ahead of it.
    for (Clickable_QLabel *label : qAsConst(m_labels))
        delete label;
    m_labels.clear();
    m_entries = entries;
    for (int i = 0; i < entries.size(); ++i) {
        auto *label = new Clickable_QLabel(m_rows->parentWidget());
        label->setFixedHeight(36);
        label->setAlignment(Qt::AlignCenter);
        label->setText(entries[i].second);
        label->SetIndex(i);
        connect(label, &Clickable_QLabel::Iclicked, this, &DropDownFilterListMenu::ChooseEntryAt);
        m_rows->insertWidget(i, label);
        m_labels.append(label);
    }
}

void DropDownFilterListMenu::ApplyLooks()
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setStyleSheet(m_entries[i].first == m_chosenId ? kChosenLook : kNormalLook);
}

void DropDownFilterListMenu::ChooseEntryAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    slot_my_item_clicked(m_entries[index].first, m_entries[index].second);
}

void DropDownFilterListMenu::ClearAndHide()
{
    m_chosenId = 0;
    ApplyLooks();
    hide();
}

void DropDownFilterListMenu::SetAllItemText(QString text)
{
    m_allText = text;
}

void DropDownFilterListMenu::slot_my_item_clicked(int id, QString name)
{
    if (id == m_chosenId)
        return;
    // Stored before the signal, so a receiver that asks for chosenId() already gets the new
    // choice.
    m_chosenId = id;
    ApplyLooks();
    emit signals_clicked_tag_changed(id, name);
    hide();
}
