// The first older widget kit in the gallery: the framed windows (through
// small subclasses that fill their content), the file rows and table parts,
// the selection box, the row busy mask and the tray demo. What the classes
// report (clicks, the selection box's square, the tray demo's balloons) is
// printed as GBK lines on standard output, for tools/legacy-road.sh.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "platform/TrayIcon.h"
#include "widgets/kit/frames/PK_From.h"
#include "widgets/kit/frames/PK_From_A.h"
#include "widgets/kit/loading/SyncFolder_ViewTable_ItemRow_Mask.h"
#include "widgets/kit/pictures/PK_MoveBox.h"
#include "widgets/kit/tables/C_IconText.h"
#include "widgets/kit/tables/C_TBar.h"
#include "widgets/kit/tables/C_Table_Item.h"
#include "widgets/kit/tables/PK_tableBar.h"
#include "widgets/kit/tray/PK_QSystemTrayIcon.h"
#include "widgets/kit/tray/Window.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QHBoxLayout>
#include <QTextCodec>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

// Builds sample windows around the widget kit's frames, file rows, tables, selection box and tray
// icons, and registers a maker function for each under a class name. A maker takes the entry's
// argument list and returns a new top-level widget. Signals and overridden handlers turn what the
// user does into printed lines, so the output follows the clicks and drags. The registration at
// the end runs during static initialisation and stores only functions, so no widget is created
// there. This declaration stays outside the unnamed namespace, because inside it would name a
// different function and fail to link.
void VoqInitResources();

namespace {

// A missing argument and a non-number both end in the fallback: value() gives an empty string past
// the end of the list, and toInt then clears ok. With fallback 1, "2" gives 2 while "abc" or no
// argument gives 1.
int IntArg(const QStringList &args, int index, int fallback)
{
    bool ok = false;
    const int value = args.value(index).toInt(&ok);
    return ok ? value : fallback;
}

// ----- framed windows ----------------------------------------------------------

class GalleryFrame : public PK_From
{
public:
    // Type 2 is the narrow panel, 240 wide; other types get 420. The height is 300 for both.
    GalleryFrame(int type, QWidget *parent) : PK_From(type == 2 ? 240 : 420, 300, parent, type)
    {
        setTitle(type == 2 ? QString::fromUtf8("侧边面板") : QString::fromUtf8("旧版框架窗口"));
        // Called here because a base class constructor cannot reach this override while the
        // subclass is still unbuilt.
        reloadUi();
    }
    void reloadUi() override
    {
        // A widget holds one layout at a time, so the old one must go before the next is
        // installed. On the first call there may be none, and deleting null does nothing.
        delete contentWidget()->layout();
        auto *column = new QVBoxLayout(contentWidget());
        const char *help = type() == 2 ? "面板不能拖动；关闭按钮把它收回，标题栏上的两个按钮切换视图。"
                                       : "拖动标题栏移动窗口；松开时窗口顶边若在屏幕之上，窗口回到屏幕顶端。";
        column->addWidget(gallery::WrappedText(QString::fromUtf8(help), contentWidget()));
        column->addStretch(1);
    }
    // The two title bar handlers only print their name, so the content stays the same whichever
    // one is called.
    void showA() override { gallery::Print("PK_From: showA"); }
    void showB() override { gallery::Print("PK_From: showB"); }
};

class GalleryFrameA : public PK_From_A
{
public:
    GalleryFrameA() : PK_From_A(420, 300, nullptr)
    {
        setTitle(QString::fromUtf8("带标志的框架窗口"));
        connect(this, &PK_From_A::signalclose, [] { gallery::Print("PK_From_A: signalclose"); });
        reloadUi();
    }
    void reloadUi() override
    {
        auto *column = new QVBoxLayout(contentWidget());
        column->addWidget(gallery::WrappedText(QString::fromUtf8("标题栏左侧是标志，右侧是关闭按钮。"), contentWidget()));
        column->addStretch(1);
    }
};

// A type-2 panel's parent: it slides the panel out from its right edge by
// the fold value.
class PanelHost : public QWidget
{
    Q_OBJECT

public:
    // The panel gets this widget as its parent but is not added to the column, so the layout never
    // moves it; its place comes from m_FTPlistREF alone.
    PanelHost()
    {
        resize(520, 360);
        auto *column = new QVBoxLayout(this);
        column->addWidget(gallery::WrappedText(QString::fromUtf8("面板从右侧滑出；面板的关闭按钮把它收回。"), this));
        column->addStretch(1);
        m_panel = new GalleryFrame(2, this);
    }

public slots:
    // Places the panel for the current fold value and hides it at 0. The signature has to match
    // what the panel's parent is expected to offer, and being a slot of a Q_OBJECT class it can
    // also be called by name.
    void m_FTPlistREF()
    {
        const int value = m_panel->foldValue();
        // The larger the fold value, the further left the panel starts, in screen coordinates.
        // With the host 520 wide, a value of 200 puts its left edge at 520 - 200 - 20 = 300 and
        // its top at 40, both counted from the host's corner.
        m_panel->move(mapToGlobal(QPoint(width() - value - 20, 40)));
        m_panel->setVisible(value > 0);
        // Only the values 0 and 200 are printed, so the steps between them do not fill the output.
        if (value == 0 || value == 200)
            gallery::Print(QString("PK_From: fold %1").arg(value));
    }

protected:
    void showEvent(QShowEvent *) override
    {
        // A widget can be shown more than once, and toggleFold reverses the state. The check opens
        // the panel only when it is fully folded and at rest, so a later show does not close an
        // open panel or disturb a running slide.
        if (m_panel->foldValue() == 0 && !m_panel->isFolding())
            m_panel->toggleFold();
    }

private:
    // Set on the constructor's last line and used unchecked afterwards, so neither the slot nor
    // showEvent may run before that.
    GalleryFrame *m_panel = nullptr;
};

QWidget *MakeFrame(const QStringList &args)
{
    // Without an argument the type is 1, a free-standing frame. Type 2 needs a parent to slide out
    // from, so the host is returned in its place.
    const int type = IntArg(args, 0, 1);
    if (type == 2)
        return new PanelHost();
    auto *frame = new GalleryFrame(type, nullptr);
    frame->move(200, 150);
    return frame;
}

// ----- file rows and table parts -----------------------------------------------

C_IconText *FileRow(int mode, const QString &name, const QString &size, const QString &detail)
{
    // The row is made without a parent; the caller has to place it in a layout, a cell or a page,
    // which then takes it over.
    auto *row = new C_IconText(mode);
    row->setName(name);
    row->setSize(size);
    row->setDetail(detail);
    row->setIconFile(":/images/voq/download_item/bg_skp_file.png");
    // Mode and name are captured by value because the lambda outlives this call. The name is
    // filled in last, so a percent sign followed by a digit in a file name is not taken for a
    // placeholder.
    QObject::connect(row, &C_IconText::clicked,
                     [mode, name] { gallery::Print(QString("C_IconText %1: clicked %2").arg(mode).arg(name)); });
    return row;
}

QWidget *MakeFileRows(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(360, 260);
    auto *column = new QVBoxLayout(page);
    struct Row {
        int mode;
        const char *name;
    };
    const Row rows[] = {
        {0, "客厅与餐厅一体的现代简约风格样板间.skp"},
        {1, "北欧风格卧室.max"},
        {1, "新中式书房与茶室的完整模型及贴图.skp"},
        {2, "材质说明"},
    };
    for (const Row &r : rows) {
        C_IconText *row = FileRow(r.mode, QString::fromUtf8(r.name), "12.8M", QString::fromUtf8("2026-12-01 上传"));
        // Only the two mode 1 rows can be checked; the rows of modes 0 and 2 keep their default.
        if (r.mode == 1)
            row->setCheckable(true);
        row->setItemWidth(300);
        column->addWidget(row);
    }
    column->addStretch(1);
    return page;
}

QWidget *MakeTableBars(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(300, 200);
    auto *column = new QVBoxLayout(page);
    for (int kind = 0; kind < 4; ++kind) {
        auto *bar = new PK_tableBar(kind);
        bar->setText(QString::fromUtf8("  表格栏 %1").arg(kind));
        bar->setFixedHeight(30);
        // The kind is copied into each lambda, so every bar prints its own number, 0 to 3, and not
        // the loop's final value.
        QObject::connect(bar, &PK_tableBar::clicked,
                         [kind] { gallery::Print(QString("PK_tableBar %1: clicked").arg(kind)); });
        column->addWidget(bar);
    }
    column->addStretch(1);
    return page;
}

// A tab bar whose owner selects the clicked tab, as the tab expects.
QWidget *MakeTabs(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(480, 120);
    auto *row = new QHBoxLayout(page);
    row->setSpacing(2);
    // One list shared by all four handlers. Each handler holds a reference to it, so it outlives
    // this function, and a tab connected early still sees those appended later. It does not own
    // the tabs; the page does.
    auto tabs = std::make_shared<QList<C_TBar *>>();
    const char *names[] = {"全部文件", "上传中", "下载中", "已完成"};
    for (int i = 0; i < 4; ++i) {
        auto *tab = new C_TBar(i);
        tab->setText(QString::fromUtf8(names[i]));
        tab->setFixedSize(110, 30);
        // The click handler finds the selected tab by comparing index(), so each tab needs a
        // distinct index equal to its position.
        tab->setIndex(i);
        tab->setState(i == 0 ? 2 : 0);
        QObject::connect(tab, &C_TBar::Dclicked, [tabs](int index) {
            // State 2 marks the selected tab and 0 the rest. A click on tab 2 sets tabs 0, 1 and 3
            // to 0 and tab 2 to 2, which keeps exactly one selected.
            for (C_TBar *t : *tabs)
                t->setState(t->index() == index ? 2 : 0);
            gallery::Print(QString("C_TBar: selected %1").arg(index));
        });
        tabs->append(tab);
        row->addWidget(tab, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    return page;
}

QWidget *MakeTable(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(520, 170);
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(0);
    const char *files[] = {"现代简约客厅与餐厅一体的样板间.skp", "北欧卧室.max", "新中式书房与茶室完整模型.skp"};
    const char *kinds[] = {"场景模型", "单体模型", "场景模型"};
    for (int r = 0; r < 3; ++r) {
        auto *file = new C_Table_Item(r, 1);
        file->setWidget(FileRow(1, QString::fromUtf8(files[r]), "", ""), 2);
        // The three cell widths add up to 240 + 120 + 140 = 500, which with no horizontal spacing
        // leaves 20 of the page's 520 for the margins.
        file->setCellWidth(240);
        auto *kind = new C_Table_Item(r, 1);
        kind->setWidget(new QLabel(QString::fromUtf8(kinds[r])), 1);
        kind->setCellWidth(120);
        auto *path = new C_Table_Item(r, 0);
        path->setWidget(new QLabel(QString::fromUtf8("/home/designer/VOQVR_Data/models/很长的文件夹名称/")), 1);
        path->setCellWidth(140);
        grid->addWidget(file, r, 0);
        grid->addWidget(kind, r, 1);
        grid->addWidget(path, r, 2);
    }
    return page;
}

QWidget *MakeRowMask(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(540, 100);
    auto *row = FileRow(0, QString::fromUtf8("正在同步的文件夹"), "3.2G", QString::fromUtf8("同步中"));
    // The parent comes before the geometry, since setParent moves a widget to 0,0 in its new
    // parent.
    row->setParent(page);
    row->setGeometry(20, 30, 500, 40);
    row->setItemWidth(500);
    auto *mask = new SyncFolder_ViewTable_ItemRow_Mask(row);
    // The mask becomes the row's sibling, so its position now counts from the page. That is why it
    // is then moved to the row's own position, 20,30; this must follow setParent, which resets the
    // position and hides the widget until it is shown again.
    mask->setParent(page);
    mask->setupUi();
    mask->move(row->pos());
    mask->showMask();
    return page;
}

// ----- selection box ---------------------------------------------------------------

QWidget *MakeMoveBox(const QStringList &)
{
    auto *page = new QWidget();
    // The picture takes the upper 400 pixels and the remaining 30 hold the report line, which runs
    // from 404 to 426.
    page->setFixedSize(400, 430);
    auto *picture = new QLabel(page);
    picture->setGeometry(0, 0, 400, 400);
    picture->setPixmap(QPixmap(":/images/voqvr/other/bg_no_pic.png"));
    auto *box = new PK_MoveBox(picture);
    box->setGeometry(0, 0, 100, 100);
    auto *report = new QLabel(page);
    report->setGeometry(8, 404, 384, 22);
    // The same text goes to the label and the output. A box at 10,20 measuring 100 by 100 reads
    // "PK_MoveBox: overmove 10,20 100x100".
    QObject::connect(box, &PK_MoveBox::overmove, [box, report] {
        const QRect r = box->boxRect();
        const QString line = QString("PK_MoveBox: overmove %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        report->setText(line);
        gallery::Print(line);
    });
    return page;
}

// ----- tray ------------------------------------------------------------------------

// The desktop's tray icon, printing each balloon it shows.
class PrintingTrayIcon : public TrayIcon
{
public:
    // The wrapped icon receives the real activations, so its signal is passed on as this object's
    // own; without this, listeners on the wrapper would hear nothing.
    PrintingTrayIcon() { connect(&m_icon, &TrayIcon::activated, this, &TrayIcon::activated); }
    void SetIcon(const QIcon &icon) override { m_icon.SetIcon(icon); }
    void SetContextMenu(QMenu *menu) override { m_icon.SetContextMenu(menu); }
    void SetToolTip(const QString &text) override { m_icon.SetToolTip(text); }
    void Show() override { m_icon.Show(); }
    void Hide() override { m_icon.Hide(); }
    bool IsVisible() const override { return m_icon.IsVisible(); }
    void ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                     int milliseconds) override
    {
        // Printed before the balloon is requested, so the line appears even if the desktop shows
        // no balloon. Title and message are filled in together, so a "%2" inside the title stays
        // as it is.
        gallery::Print(QString::fromUtf8("balloon: %1 | %2").arg(title, message));
        m_icon.ShowMessage(title, message, icon, milliseconds);
    }

private:
    DesktopTrayIcon m_icon;
};

QWidget *MakeTrayDemo(const QStringList &)
{
    // The factory has to be in place before the window is built, so that a tray icon requested
    // during its construction is already the printing one.
    Tray::SetFactory([] { return new PrintingTrayIcon(); });
    return new Window();
}

QWidget *MakeOlderTrayIcon(const QStringList &)
{
    auto *page = new QWidget();
    page->resize(260, 80);
    // The page has no layout, so the text is placed by hand.
    gallery::WrappedText(QString::fromUtf8("托盘区里有这个旧版托盘图标。"), page)->setGeometry(10, 10, 240, 60);
    auto *icon = new PK_QSystemTrayIcon(page);
    icon->setIcon(QIcon(":/images/pavrik.ico"));
    icon->setToolTip("PK_QSystemTrayIcon");
    icon->show();
    return page;
}

// The lambda is called at once, and the bool exists only to make that happen at start-up. Several
// names share a maker, as a part such as the title bar is shown inside the window that holds it.
const bool olderKitIRegistered = [] {
    // The pictures are compiled into a static library; registering them here
    // keeps them whether or not the gallery's start-up does it too.
    VoqInitResources();
    gallery::Register({"PK_From", "a framed window; [2] a sliding panel in its parent", MakeFrame});
    gallery::Register({"QDialogtopbar", "the framed window's title bar, in its window; [2] a panel's", MakeFrame});
    gallery::Register({"PK_From_A", "a framed window with the logo in its title bar",
                       [](const QStringList &) -> QWidget * { return new GalleryFrameA(); }});
    gallery::Register({"QDialogtopbar_A", "the logo title bar, in its window",
                       [](const QStringList &) -> QWidget * { return new GalleryFrameA(); }});
    gallery::Register({"C_IconText", "file item rows in their three modes", MakeFileRows});
    gallery::Register({"PK_Label", "the file rows' texts that hand their clicks to the row", MakeFileRows});
    gallery::Register({"PK_tableBar", "table bar labels of the four kinds", MakeTableBars});
    gallery::Register({"C_TBar", "a tab bar of four tab items", MakeTabs});
    gallery::Register({"C_Table_Item", "table cells holding file rows and texts", MakeTable});
    gallery::Register({"SyncFolder_ViewTable_ItemRow_Mask", "the busy mask over a file row", MakeRowMask});
    gallery::Register({"PK_MoveBox", "the square selection box on a 400 x 400 picture", MakeMoveBox});
    gallery::Register({"Window", "the tray demo window; its balloons are printed", MakeTrayDemo});
    gallery::Register({"PK_QSystemTrayIcon", "the older tray icon class in the tray", MakeOlderTrayIcon});
    return true;
}();

} // namespace

#include "OlderKitI.moc"
