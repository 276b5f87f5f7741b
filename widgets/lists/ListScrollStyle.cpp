#include "widgets/lists/ListScrollStyle.h"

#include <QScrollArea>

namespace {

struct Look
{
    QString groove;      // the bar's background, border and width
    QString handle;      // the handle's background, border and radius
    QString hoverExtra;  // what the hovered handle keeps besides its colour
    QString page;        // add-page, sub-page and arrow background
};

QString BarSheet(const Look &look)
{
    const QString bar = "QScrollArea QScrollBar";
    QString s;
    s += bar + ":vertical{margin:13px 0px 13px 0px;" + look.groove + "}";
    s += bar + "::handle:vertical{" + look.handle + "width:10px;min-height:50px;}";
    s += bar + "::handle:vertical:hover{background:rgb(158,158,158);" + look.hoverExtra + "}";
    s += bar + "::add-line:vertical{subcontrol-origin:margin;subcontrol-position:bottom;border:none;height:13px;"
         "background:" + look.page + ";}";
    s += bar + "::sub-line:vertical{subcontrol-origin:margin;subcontrol-position:top;border:none;height:13px;"
         "background:" + look.page + ";}";
    s += bar + "::up-arrow:vertical{image:url(:/images/control_common/icon_drop_down_2.png);"
         "subcontrol-origin:margin;height:13px;background:" + look.page + ";}";
    s += bar + "::down-arrow:vertical{image:url(:/images/control_common/icon_drop_down.png);"
         "subcontrol-origin:margin;height:13px;background:" + look.page + ";}";
    s += bar + "::up-arrow:vertical:hover," + bar + "::down-arrow:vertical:hover{background:rgb(255,255,255);}";
    s += bar + "::add-page:vertical," + bar + "::sub-page:vertical{background:" + look.page + ";}";
    return s;
}

const QString kTransparentArea = "QScrollArea {background-color:transparent;}";

Look Grey()
{
    return {"background:rgb(238,238,238);border:none;width:15px;", "background:rgb(200,200,200);border-radius:0px;",
            "", "rgb(238,238,238)"};
}

Look Thin()
{
    return {"background:rgb(245,245,245);border:1px solid rgb(229,229,229);width:10px;",
            "background:rgb(90,90,90);border-radius:4px;", "border-radius:4px;", "rgb(238,238,238)"};
}

Look Clear()
{
    return {"background:transparent;border:0px solid rgb(47,55,68);width:10px;",
            "background:rgb(90,90,90);border:1px solid transparent;border-radius:4px;", "border-radius:4px;",
            "transparent"};
}

} // namespace

QString ListScrollStyle::Sheet(Family family, int style)
{
    if (style == 1)
        return BarSheet(Grey());
    if (style == 2)
        return BarSheet(Thin());
    if (family == VerticalTable && style == 3)
        return kTransparentArea + BarSheet(Clear());
    if (family == VerticalTable && style == 4)
        return BarSheet(Clear());
    if (family == FlowFastReloadTable && style == 3)
        return kTransparentArea + BarSheet(Thin());
    return QString();
}

QString ListScrollStyle::ViewportSheet(Family family, int style)
{
    if (style == 3 && family != FlowTable)
        return "background-color:transparent;";
    if (style == 4 && family == VerticalTable)
        return ".QWidget{background-color:transparent;}";
    return QString();
}

void ListScrollStyle::Apply(QScrollArea *area, Family family, int style)
{
    const QString sheet = Sheet(family, style);
    if (!sheet.isEmpty())
        area->setStyleSheet(sheet);
    const QString viewport = ViewportSheet(family, style);
    if (!viewport.isEmpty())
        area->viewport()->setStyleSheet(viewport);
}
