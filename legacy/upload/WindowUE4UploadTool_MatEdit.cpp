/*
 * Keeps a set of materials in two places that must agree: m_mats maps each id to its full JSON
 * text, and the list shows one row per id with that text collapsed to one line. A row carries its
 * id under Qt::UserRole, which leads from a selected row back to the map. Adding and editing go
 * through one input form, created on first use, whose signal_change ends in slot_item_change; that
 * slot alone inserts or replaces entries. Deleting and resetting change both places together.
 */
#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/upload/WindowUE4UploadTool_MatInput.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

WindowUE4UploadTool_MatEdit::WindowUE4UploadTool_MatEdit(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 0, 0, 0, 200, 0);
    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    m_panel = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 255, 255, 255, 0);
    // The outer rows and columns 0 and 2 form a margin of 30 pixels around the stretching centre,
    // so in a 567 x 400 window the panel gets 507 x 340.
    for (int i : {0, 2}) {
        m_outer->setColumnMinimumWidth(i, 30);
        m_outer->setRowMinimumHeight(i, 30);
    }
    m_outer->setColumnStretch(1, 1);
    m_outer->setRowStretch(1, 1);
    m_outer->addWidget(m_panel, 1, 1);

    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_back = new QPushButton(QStringLiteral("返回上传工具首页"), m_panel);
    m_title = new QLabel(QStringLiteral(" / 编辑MAT"), m_panel);
    m_countLabel = new QLabel(QStringLiteral("单材质包含层数(1-999): "), m_panel);
    m_countEdit = new QLineEdit(QStringLiteral("1"), m_panel);
    m_countEdit->setFixedWidth(30);
    // Bounds what can be typed to the range named in the label; the validator belongs to the edit
    // and goes with it.
    m_countEdit->setValidator(new QIntValidator(1, 999, m_countEdit));
    m_add = new QPushButton(QStringLiteral("新增"), m_panel);
    m_delete = new QPushButton(QStringLiteral("删除"), m_panel);
    m_edit = new QPushButton(QStringLiteral("编辑"), m_panel);
    m_list = new QListWidget(m_panel);
    // Several rows can be selected; delete and edit take the topmost.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *titleRow = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(titleRow);
    titleRow->setColumnMinimumWidth(0, 50);
    titleRow->setColumnStretch(2, 1);
    titleRow->addWidget(m_back, 0, 0);
    titleRow->addWidget(m_title, 0, 1);
    auto *countRow = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(countRow);
    countRow->setColumnStretch(2, 1);
    countRow->addWidget(m_countLabel, 0, 0);
    countRow->addWidget(m_countEdit, 0, 1);
    auto *buttonRow = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(buttonRow);
    buttonRow->addWidget(m_add, 0, 0);
    buttonRow->addWidget(m_delete, 0, 2);
    buttonRow->addWidget(m_edit, 0, 4);
    // The buttons sit in columns 0, 2 and 4, the odd columns are the gaps, and column 6 takes the
    // spare width.
    for (int gap : {1, 3, 5})
        buttonRow->setColumnMinimumWidth(gap, 30);
    buttonRow->setColumnStretch(6, 1);

    m_panelGrid->addLayout(titleRow, 0, 0);
    m_panelGrid->addLayout(countRow, 1, 0);
    m_panelGrid->addWidget(Separator(m_panel), 2, 0);
    m_panelGrid->addLayout(buttonRow, 3, 0);
    m_panelGrid->addWidget(Separator(m_panel), 4, 0);
    m_panelGrid->addWidget(m_list, 6, 0);
    m_panelGrid->addWidget(Separator(m_panel), 7, 0);
    m_panelGrid->setRowMinimumHeight(0, 30);
    m_panelGrid->setRowMinimumHeight(1, 30);
    m_panelGrid->setRowMinimumHeight(2, 10);
    m_panelGrid->setRowMinimumHeight(3, 30);
    m_panelGrid->setRowMinimumHeight(4, 10);
    m_panelGrid->setRowStretch(6, 1);
    m_panelGrid->setRowMinimumHeight(7, 5);

    connect(m_back, SIGNAL(clicked()), this, SLOT(slot_click_back_index()));
    connect(m_add, SIGNAL(clicked()), this, SLOT(slot_click_add_new()));
    connect(m_delete, SIGNAL(clicked()), this, SLOT(slot_click_delete()));
    connect(m_edit, SIGNAL(clicked()), this, SLOT(slot_click_modify()));
}

// The returned line belongs to the given parent; the caller only has to place it in a layout.
QWidget *WindowUE4UploadTool_MatEdit::Separator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(2);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("border-top:1px solid rgb(213,213,213);border-bottom:1px solid rgb(250,250,250);"));
    return line;
}

// List and map are cleared together, since a row without its map entry could no longer be edited.
// The input form is left as it is.
void WindowUE4UploadTool_MatEdit::Reset()
{
    m_countEdit->setText(QStringLiteral("1"));
    m_list->clear();
    m_mats.clear();
}

// Hands over the text as it stands in the field, with no conversion to a number.
QString WindowUE4UploadTool_MatEdit::GetLayerCountText() const
{
    return m_countEdit->text();
}

// Called before each use of m_input. The early return also keeps the signal connected only once; a
// second connection would run slot_item_change twice for one confirmation. The form takes the
// page's size at the moment of its creation.
void WindowUE4UploadTool_MatEdit::EnsureInput()
{
    if (m_input)
        return;
    m_input = new WindowUE4UploadTool_MatInput(this);
    connect(m_input, SIGNAL(signal_change(QString,QString)), this, SLOT(slot_item_change(QString,QString)));
    m_input->setGeometry(0, 0, width(), height());
    m_input->raise();
}

// Returns null when no row is selected. With rows 2 and 4 selected it returns row 2, whichever was
// clicked first.
QListWidgetItem *WindowUE4UploadTool_MatEdit::FirstSelected() const
{
    // The selected row nearest the top.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            return m_list->item(row);
    }
    return nullptr;
}

void WindowUE4UploadTool_MatEdit::slot_click_back_index()
{
    // Only hides the page: the materials stay in m_mats, where the upload tool collects them
    // later.
    hide();
}

void WindowUE4UploadTool_MatEdit::slot_click_add_new()
{
    EnsureInput();
    m_input->show();
}

void WindowUE4UploadTool_MatEdit::slot_click_delete()
{
    QListWidgetItem *item = FirstSelected();
    if (!item)
        return;
    // The id has to be read before the row goes, because the row is what holds it. takeItem passes
    // ownership to the caller, hence the delete.
    m_mats.remove(item->data(Qt::UserRole).toString());
    delete m_list->takeItem(m_list->row(item));
}

void WindowUE4UploadTool_MatEdit::slot_click_modify()
{
    EnsureInput();
    if (QListWidgetItem *item = FirstSelected()) {
        // Loads the full text from the map and not the row's own text, in which runs of white
        // space are already collapsed.
        m_input->SetData(m_mats.value(item->data(Qt::UserRole).toString()));
        // The id is the map key: with it fixed, confirming the form replaces this entry instead of
        // adding another under a new id.
        m_input->LockId();
    }
    m_input->show();
}

// A known id updates its row and map entry in place; a new id appends a row. Rows thus stand in
// the order they were added, while the map is ordered by id.
void WindowUE4UploadTool_MatEdit::slot_item_change(QString id, QString json)
{
    if (m_mats.contains(id)) {
        // The row is found by its displayed text, which is the simplified form of the stored JSON.
        // The lookup must come before the insert below, which overwrites the old text it depends
        // on. Both places that set a row's text have to keep using simplified() for this match to
        // work.
        const QList<QListWidgetItem *> rows = m_list->findItems(m_mats.value(id).simplified(), Qt::MatchExactly);
        // Without a matching row the map is left unchanged too.
        if (rows.isEmpty())
            return;
        rows.first()->setText(json.simplified());
        m_mats.insert(id, json);
        return;
    }
    m_mats.insert(id, json);
    // Passing the list as parent already appends the row.
    auto *row = new QListWidgetItem(json.simplified(), m_list);
    row->setData(Qt::UserRole, id);  // the row's key; its tool tip shows it as text
    row->setToolTip(ThisWidgetCommon::PlainToolTip(id));
}
