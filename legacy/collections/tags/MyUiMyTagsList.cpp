/*
 * Shows the user's tags as rows whose identity is their position, not their tag id. ReloadTags
 * copies the driver's tags, fills or creates one row for each, hides the surplus and fits the
 * height to the count. A row's click comes back through slot_this_clicked, which moves the choice
 * and then passes position and tag id on. m_rowsMutex guards the row map and is not recursive, so
 * it is held in short scopes.
 */
#include "legacy/collections/tags/MyUiMyTagsList.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used for the height sum in ReloadTags; the rows are not given this height here.
const int kRowHeight = 24;
const int kMostHeight = 385;

const char *const kScrollStyle =
    "QScrollArea{background:transparent;}"
    "QScrollArea>QWidget>QWidget{background:transparent;}"
    "QScrollArea>QWidget{background:transparent;}"
    "QScrollBar:vertical{margin:13px 0px 13px 0px;background:transparent;width:10px;border:0px;}"
    "QScrollBar::handle:vertical{background:rgb(90,90,90);border-radius:4px;min-height:50px;}"
    "QScrollBar::handle:vertical:hover{background:rgb(158,158,158);}"
    "QScrollBar::sub-line:vertical{height:13px;subcontrol-position:top;subcontrol-origin:margin;"
    "border-image:url(:/images/control_common/icon_drop_down_2.png);}"
    "QScrollBar::sub-line:vertical:hover{background:white;}"
    "QScrollBar::add-line:vertical{height:13px;subcontrol-position:bottom;subcontrol-origin:margin;"
    "border-image:url(:/images/control_common/icon_drop_down.png);}"
    "QScrollBar::add-line:vertical:hover{background:white;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}";

} // namespace

MyUiMyTagsList::MyUiMyTagsList(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(280);
    // The list takes up no height until a reload finds tags.
    setFixedHeight(0);

    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_line, 64, 75, 93, 0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAutoFillBackground(true);
    // Rows are added after the content widget is set, so the scroll area has to keep resizing it;
    // otherwise the content would not grow with them.
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(kScrollStyle);
    m_content = new QWidget(m_scroll);
    m_rowsBox = new QVBoxLayout(m_content);
    ThisWidgetCommon::ZeroBoxLayout(m_rowsBox);
    m_scroll->setWidget(m_content);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    for (int r = 0; r <= 2; ++r)
        m_grid->setRowStretch(r, 0);
    m_grid->setRowStretch(3, 1);
    m_grid->setColumnMinimumWidth(0, 25);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_line, 1, 1);
    m_grid->addWidget(m_scroll, 2, 1);
}

// Defined here because deleting the items in m_items needs the full MenuItemDataModel type, which
// the header only declares.
MyUiMyTagsList::~MyUiMyTagsList() = default;

void MyUiMyTagsList::ReloadTags()
{
    Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    if (!m_loaded) {
        albums->ApiGetMyTags();
        m_loaded = true;
    }
    QMap<int, QString> tags;
    albums->GetMyTagList(tags);

    int i = 0;
    // QMap runs in ascending key order, so tags 12 and 7 get positions 1 and 0. A tag added with a
    // lower id moves the later ones down, and existing rows then show other tags.
    for (auto tag = tags.cbegin(); tag != tags.cend(); ++tag, ++i) {
        auto item = std::make_unique<MenuItemDataModel>();
        item->Set_Type(0);
        item->Set_Id(tag.key());
        item->Set_Name(tag.value());
        MyUiMyTagsList_Row *row = nullptr;
        {
            // This lock ends before the row is created, because the insert below takes the same
            // mutex again and would deadlock.
            QMutexLocker lock(&m_rowsMutex);
            row = m_rows.value(i, nullptr);
        }
        if (!row) {
            row = new MyUiMyTagsList_Row(m_content);
            row->SetItemData(i, item.get());
            // The row's signal also carries the item; the slot takes two arguments, so Qt drops
            // the third.
            connect(row, &MyUiMyTagsList_Row::signal_this_clicked, this, &MyUiMyTagsList::slot_this_clicked);
            // The 32 is a stretch factor, not a height: being equal for all rows, it shares spare
            // room evenly.
            m_rowsBox->addWidget(row, 32);
            QMutexLocker lock(&m_rowsMutex);
            m_rows.insert(i, row);
        } else {
            row->SetItemData(i, item.get());
            // An earlier reload with fewer tags may have hidden this row.
            row->show();
        }
        // The row's previous item goes only now that the row no longer
        // points at it.
        m_items[i] = std::move(item);
    }
    {
        QMutexLocker lock(&m_rowsMutex);
        for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row) {
            // Positions start at 0: with five rows and three tags, rows 3 and 4 are hidden and
            // kept for a later, longer list.
            if (row.key() >= tags.size())
                row.value()->hide();
        }
    }
    // Ten tags give 240 pixels and sixteen give 384; seventeen would need 408, so the height stops
    // at 385 and the list scrolls. No tags give 0.
    const int height = std::min(kRowHeight * tags.size(), kMostHeight);
    setFixedHeight(height);
    m_scroll->setFixedHeight(height);
}

void MyUiMyTagsList::ChooseRow(int position)
{
    // The lock is held while the rows are called, so nothing they trigger on this thread may call
    // Rows, RowCount, Row or ChooseRow.
    QMutexLocker lock(&m_rowsMutex);
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row) {
        if (row.key() == position)
            row.value()->SetChoosed();
        else
            row.value()->UnChooseIfId(row.key());
    }
}

void MyUiMyTagsList::ClearChoice()
{
    // No row has position -1, so each one takes the un-choosing branch.
    ChooseRow(-1);
}

QList<MyUiMyTagsList_Row *> MyUiMyTagsList::Rows()
{
    QMutexLocker lock(&m_rowsMutex);
    return m_rows.values();
}

int MyUiMyTagsList::RowCount()
{
    QMutexLocker lock(&m_rowsMutex);
    int shown = 0;
    // isHidden looks at the row's own state, so shown rows still count while the list or its
    // parent is off screen.
    for (MyUiMyTagsList_Row *row : qAsConst(m_rows))
        shown += row->isHidden() ? 0 : 1;
    return shown;
}

MyUiMyTagsList_Row *MyUiMyTagsList::Row(int position)
{
    QMutexLocker lock(&m_rowsMutex);
    return m_rows.value(position, nullptr);
}

void MyUiMyTagsList::slot_this_clicked(int _type, int _key)
{
    // _type holds the row's position, not a kind of item. The choice is updated before listeners
    // hear of the click.
    ChooseRow(_type);
    emit signal_btn_Iclicked(_type, _key);
}
