#include "library/materials/MatCtgFilter.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/materials/MatCtgFilter_ViewTable.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QScrollArea>

#include <list>

namespace {

const char kEnterStyle[] = ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(20,172,213);"
                           "border-%2:0px;border-top-%1-radius: 4px;border-bottom-%1-radius: 4px;}";
const char kLeaveStyle[] = ".MyButtonAlphaBack{background: rgb(52,57,61);border:1px solid rgb(137,151,164);"
                           "border-%2:0px;border-top-%1-radius: 4px;border-bottom-%1-radius: 4px;}";

MyButtonAlphaBack *TopLevelButton(QWidget *parent, int id, const char *side, const char *other)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setId(id);
    button->setTextStyle("color: rgb(221,221,221);font:18px;");
    button->setFixedSize(88, 40);
    button->setStyles(QString(kEnterStyle).arg(side, other), QString(kLeaveStyle).arg(side, other));
    return button;
}

// Every layer of a list that may fill its background: the scroll area fills
// too, and under the program's style sheet the rows' transparent backing
// shows it below the rows.
void PaintList(ListTableCore *list, int red, int green, int blue)
{
    for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(list->scroll_area()), list->inner_widget(),
                       list->filler_widget()}) {
        if (w)
            ThisWidgetCommon::SetBackgroundColor(w, red, green, blue, 0);
    }
}

} // namespace

MatCtgFilter::MatCtgFilter(QWidget *parent) : QWidget(parent), m_host(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 52, 57, 61, 0);
    m_first = TopLevelButton(this, 0, "left", "right");
    m_second = TopLevelButton(this, 1, "right", "left");
    m_first->setSelected(true);
    m_second->setSelected(false);
    m_level2 = new MatCtgFilter_ViewTable(this, m_listArgument);
    m_level3 = new MatCtgFilter_ViewTable_2(this, m_listArgument);
    // The lists' own widgets below their rows take the panel's colours.
    PaintList(m_level2, 52, 57, 61);
    PaintList(m_level3, 41, 46, 49);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 80);
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnMinimumWidth(0, 110);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_first, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_second, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_level2, 1, 0);
    m_grid->addWidget(m_level3, 1, 1);

    connect(m_first, &MyButtonAlphaBack::Iclicked, this, &MatCtgFilter::slot_btn_ctg_level_1_clicked);
    connect(m_second, &MyButtonAlphaBack::Iclicked, this, &MatCtgFilter::slot_btn_ctg_level_1_clicked);
}

void MatCtgFilter::LoadTreeOnce()
{
    if (m_loaded)
        return;
    m_root = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMatCtgRoot();
    std::list<MenuItemDataModel *> tops;
    if (m_root)
        m_root->GetChildren(tops);
    if (tops.size() >= 2) {
        m_firstTop = tops.front();
        m_lastTop = tops.back();
        m_first->setText(m_firstTop->GetName());
        m_second->setText(m_lastTop->GetName());
        m_currentTop = m_firstTop;
        ShowTopLevel(m_firstTop);
    }
    if (m_currentSub)
        m_choosedId = m_currentSub->GetId();
    m_loaded = true;
}

bool MatCtgFilter::ShowTopLevel(MenuItemDataModel *top)
{
    m_level2->SetParentNode(top);
    if (!top || top->GetChildCount() < 2)
        return false;
    std::list<MenuItemDataModel *> children;
    top->GetChildren(children);
    m_currentSub = children.front();
    m_level3->SetParentNode(m_currentSub);
    return true;
}

void MatCtgFilter::SelectButton(int index)
{
    if (index != 0 && index != 1)
        return;
    m_first->setSelected(index == 0);
    m_second->setSelected(index == 1);
    m_currentTop = index == 0 ? m_firstTop : m_lastTop;
}

void MatCtgFilter::ResetToFirst()
{
    if (!m_firstTop)
        return;
    SelectButton(0);
    if (ShowTopLevel(m_currentTop))
        m_choosedId = m_currentSub->GetId();
}

void MatCtgFilter::slot_my_item_clicked(int)
{
}

void MatCtgFilter::slot_btn_ctg_level_1_clicked(int index)
{
    // Without a tree there is nothing to show or pick.
    if (!m_firstTop)
        return;
    SelectButton(index);
    if (!ShowTopLevel(m_currentTop))
        return;
    m_choosedId = m_currentSub->GetId();
    emit signals_clicked_tag_changed(m_choosedId);
}

void MatCtgFilter::slot_level_2_item_clicked(int, int id, MenuItemDataModel *node)
{
    m_currentSub = node;
    m_level3->SetParentNode(node);
    m_choosedId = node ? node->GetId() : id;
    emit signals_clicked_tag_changed(m_choosedId);
}

void MatCtgFilter::slot_level_3_item_clicked(int, int id, MenuItemDataModel *node)
{
    Q_UNUSED(node);
    if (id != 0) {
        m_allPicked = false;
        m_choosedId = id;
    } else {
        m_allPicked = true;
        m_choosedId = m_currentSub ? m_currentSub->GetId() : 0;
    }
    emit signals_clicked_tag_changed(m_choosedId);
}
