// The side-bar category menu in the gallery, over the category tree the hub
// keeps for "我的模型" (page 314): 客厅 > 沙发 > 布艺沙发 and more. What it
// reports is printed as GBK lines on standard output, for
// tools/legacy-road.sh: "picked TYPE ID NAME" for every report, and after
// the build and after every click a "layout N" block with "row NAME at X,Y"
// (window coordinates of each row shown) and "height NAME H" of each upper
// row and "chosen NAME" for each row with the chosen look.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/UiDriverManager.h"
#include "tools/category-tree/MyModelCategoryTree.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QFont>
#include <QLabel>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>

namespace {

void LoadDemoTree()
{
    LoadMyModelCategoryTree({{1, 0, "客厅"},     {2, 1, "沙发"},     {3, 2, "布艺沙发"}, {4, 2, "皮沙发"},  {5, 1, "茶几"},
                             {6, 0, "卧室"},     {7, 6, "床"},       {8, 0, "厨房"},     {9, 2, "转角沙发"}, {10, 2, "单人沙发"},
                             {11, 1, "电视柜"}, {12, 7, "双人床"}, {13, 7, "儿童床"}, {14, 6, "衣柜"},   {15, 0, "灯具"}});
}

class SideMenuDemo : public QWidget
{
public:
    SideMenuDemo()
    {
        setFixedSize(296, 520);
        ThisWidgetCommon::SetBackgroundColor(this, 47, 55, 68, 0);
        QFont font = this->font();
        font.setPixelSize(12);
        setFont(font);
        LoadDemoTree();
        menu = new SideBarFilterMenu(314, this, 0);
        menu->setGeometry(10, 10, 276, 500);
        QObject::connect(menu, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked, this,
                         [](int type, int id, MenuItemDataModel *node) {
                             gallery::Print(QString("SideBarFilterMenu: picked %1 %2 %3")
                                       .arg(type)
                                       .arg(id)
                                       .arg(node ? node->GetName() : QString()));
                         });
        QObject::connect(menu->View(), &FatherTableFastReload::signal_reload, this, [this] {
            QTimer::singleShot(300, this, [this] {
                WatchRows();
                PrintLayout();
            });
        });
        menu->Reload();
    }

private:
    // Every click of a row, its fold button or a leaf prints the new layout
    // once the rows have their new heights and places.
    void WatchRows()
    {
        const auto later = [this] { QTimer::singleShot(250, this, [this] { PrintLayout(); }); };
        for (QWidget *widget : AllRows()) {
            QObject::connect(static_cast<ListRowCore *>(widget), &ListRowCore::clicked, this, later);
            if (auto *row = qobject_cast<SideBar_ViewTable_RowItem *>(widget))
                QObject::connect(row->FoldButton(), &My_button::clicked, this, later);
        }
    }

    QList<QWidget *> AllRows() const
    {
        QList<QWidget *> all;
        for (QWidget *top : menu->View()->row_list()) {
            all << top;
            auto *row = qobject_cast<SideBar_ViewTable_RowItem *>(top);
            for (QWidget *second : row ? row->ChildRows() : QList<QWidget *>()) {
                all << second;
                auto *secondRow = qobject_cast<SideBar_ViewTable_RowItem *>(second);
                all << (secondRow ? secondRow->ChildRows() : QList<QWidget *>());
            }
        }
        return all;
    }

    void PrintLayout()
    {
        gallery::Print(QString("SideBarFilterMenu: layout %1").arg(++layouts));
        for (QWidget *widget : AllRows()) {
            QString name;
            bool chosen = false;
            if (auto *row = qobject_cast<SideBar_ViewTable_RowItem *>(widget)) {
                name = row->GetName();
                chosen = row->IsChoosed();
                gallery::Print(QString("SideBarFilterMenu: height %1 %2").arg(name).arg(row->height()));
            } else if (auto *leaf = qobject_cast<SideBar_ViewTable_RowItem_Son *>(widget)) {
                name = leaf->NameLabel()->text();
                chosen = leaf->IsChoosed();
            }
            if (chosen)
                gallery::Print(QString("SideBarFilterMenu: chosen %1").arg(name));
            if (!widget->isVisible())
                continue;
            const QPoint at = widget->mapTo(this, QPoint(widget->width() / 2, 10));
            gallery::Print(QString("SideBarFilterMenu: row %1 at %2,%3").arg(name).arg(at.x()).arg(at.y()));
        }
        gallery::Print(QString("SideBarFilterMenu: end of layout %1").arg(layouts));
    }

    SideBarFilterMenu *menu = nullptr;
    int layouts = 0;
};

const bool sideMenuRegistered = gallery::Register(
    {"SideBarFilterMenu", "the side-bar category menu over the categories of page 314",
     [](const QStringList &) -> QWidget * { return new SideMenuDemo; }});

} // namespace
