#include "usercenter/projects/cards/MyProjectListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "usercenter/projects/cards/MyProjectListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectListView_ViewTable::MyProjectListView_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    // One card a turn: a page built at once held the window when its list came.
    m_cardPage.inSlices = true;
}

MyProjectListView_ViewTable::~MyProjectListView_ViewTable()
{
    close_loads();
}

bool MyProjectListView_ViewTable::SetKeywords(const QString &text)
{
    if (params.contains(QStringLiteral("keywords")) && params.value(QStringLiteral("keywords")) == text)
        return false;
    params.clear();
    params.insert(QStringLiteral("keywords"), text);
    return true;
}

bool MyProjectListView_ViewTable::SetTag(int id)
{
    const QString tag = QString::number(id);
    if (params.contains(QStringLiteral("tag")) && params.value(QStringLiteral("tag")) == tag)
        return false;
    params.clear();
    params.insert(QStringLiteral("tag"), tag);
    return true;
}

void MyProjectListView_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, count, page, kPageSize);
        return true;
    });
}

void MyProjectListView_ViewTable::BuildRows()
{
    BuildCardPage();
}

QWidget *MyProjectListView_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new MyProjectListView_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void MyProjectListView_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}
