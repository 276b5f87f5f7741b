// The second older widget kit in the gallery: the icon labels and cards, the
// captioned image button, the popup user menu, the reporting menu and its
// keyed actions, the resizable table heads, the inline name editor, the
// signalling edits, the loading panel, the image progress bars, the fading
// toast and the corner notice. What the classes report is printed as GBK
// lines on standard output, for tools/legacy-road.sh.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "widgets/kit/buttons/C_Button_Text.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/C_Schedule.h"
#include "widgets/kit/edits/C_Name_Edit.h"
#include "widgets/kit/edits/C_PKLineEdit.h"
#include "widgets/kit/edits/C_PKTextEdit.h"
#include "widgets/kit/edits/C_QWidget.h"
#include "widgets/kit/iconlabels/C_Icon_Button.h"
#include "widgets/kit/iconlabels/C_Icon_Label.h"
#include "widgets/kit/iconlabels/C_Icon_Label_A.h"
#include "widgets/kit/iconlabels/C_Icon_Label_B.h"
#include "widgets/kit/iconlabels/C_Icon_Label_C.h"
#include "widgets/kit/iconlabels/C_select_card.h"
#include "widgets/kit/loading/C_Londing.h"
#include "widgets/kit/menus/C_MemuListFrom.h"
#include "widgets/kit/menus/C_QAction.h"
#include "widgets/kit/menus/C_QMenu.h"
#include "widgets/kit/tables/C_Box_Change.h"
#include "widgets/kit/tables/c_Move_Box.h"
#include "widgets/kit/tables/C_PKTableHead.h"
#include "widgets/kit/tables/C_PKTableHead_Unchange.h"
#include "widgets/kit/windows/C_RightMsg.h"
#include "widgets/kit/windows/C_showMessage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextCodec>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Once the window is laid out, prints where the road should point at w:
// "WHAT at X,Y", the centre of w in the window's coordinates.
void PrintCentreLater(const QString &what, QWidget *w)
{
    // The timer takes w as its context object, so the callback is dropped if w is deleted within
    // the 300 ms. The window is looked up when the timer fires, not when it is set, so a widget
    // that has no parent yet may be passed in.
    QTimer::singleShot(300, w, [what, w] {
        // QRect's integer centre rounds down: a 100x20 widget at 10,30 has its local centre at
        // 49,9 and is reported as 59,39.
        const QPoint centre = w->mapTo(w->window(), w->rect().center());
        gallery::Print(QString("%1 at %2,%3").arg(what).arg(centre.x()).arg(centre.y()));
    });
}

// Builds the fixed-size, light-coloured background that most entries here stand on. The panel has
// no parent, so whoever receives it owns it.
QWidget *Panel(int w, int h)
{
    auto *panel = new QWidget;
    panel->setFixedSize(w, h);
    // Without this flag Qt would not paint the palette's Window colour once the panel is a child
    // of another widget.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(250, 251, 252));
    panel->setPalette(palette);
    return panel;
}

// ----- icon labels and cards ------------------------------------------------

// A group of C_Icon_Label_A entries whose owner selects the pressed one and
// unselects the others, and one of each other member.
QWidget *MakeIconLabels(const QStringList &)
{
    QWidget *panel = Panel(420, 250);
    auto *grid = new QGridLayout(panel);
    auto *group = new QVBoxLayout;
    group->setSpacing(2);
    QList<C_Icon_Label_A *> entries;
    // The captions are narrow literals decoded with fromUtf8, so this file has to stay UTF-8 and
    // its literals have to reach the program as UTF-8 bytes.
    const char *names[] = {"我的分组", "同事", "客户"};
    for (int i = 0; i < 3; ++i) {
        // Ids run from 1 to 3, one above the list index. The click handler compares these ids, so
        // they must stay unique within the group.
        auto *entry = new C_Icon_Label_A(QString(), i + 1);
        entry->setText(QString::fromUtf8(names[i]));
        entries << entry;
        group->addWidget(entry);
    }
    // The connections need a loop of their own because the lambda copies the list when it is made.
    // Connected in the first loop, the first entry would know only itself and could not unselect
    // the other two.
    for (C_Icon_Label_A *entry : entries) {
        QObject::connect(entry, &C_Icon_Label_A::clicked, panel, [entries](int id) {
            for (C_Icon_Label_A *other : entries)
                other->id() == id ? other->select() : other->unselect();
            gallery::Print(QString("C_Icon_Label_A: clicked %1").arg(id));
        });
    }
    // One entry has to look chosen before the first click, since the handler above changes the
    // looks only in answer to a click.
    entries.first()->select();
    // The entries were created without a parent. Adding their layout to the panel's grid makes
    // them children of the panel, which then deletes them; the same happens to the widgets in the
    // two layouts added further down.
    grid->addLayout(group, 0, 0);
    // Index 1 holds the entry with id 2, so a click at the printed point should be reported as
    // "clicked 2".
    PrintCentreLater("C_Icon_Label_A 2", entries.at(1));

    auto *others = new QVBoxLayout;
    others->setSpacing(4);
    auto *b = new C_Icon_Label_B(QString::fromUtf8("在线"), 4);
    QObject::connect(b, &C_Icon_Label_B::clicked,
                     [](int id) { gallery::Print(QString("C_Icon_Label_B: clicked %1").arg(id)); });
    auto *c = new C_Icon_Label_C(QString(), 5);
    c->setText(QString::fromUtf8("固定宽度"));
    QObject::connect(c, &C_Icon_Label_C::clicked,
                     [](int id) { gallery::Print(QString("C_Icon_Label_C: clicked %1").arg(id)); });
    auto *entry = new C_Icon_Label(QString::fromUtf8("菜单项"));
    QObject::connect(entry, &C_Icon_Label::clicked, [] { gallery::Print("C_Icon_Label: clicked"); });
    auto *button = new C_Icon_Button(QString::fromUtf8("按钮"));
    QObject::connect(button, &C_Icon_Button::clicked, [] { gallery::Print("C_Icon_Button: clicked"); });
    others->addWidget(b);
    others->addWidget(c);
    others->addWidget(entry);
    others->addWidget(button);
    grid->addLayout(others, 0, 1);

    auto *cards = new QHBoxLayout;
    QList<C_select_card *> all;
    for (int i = 0; i < 3; ++i) {
        // Card ids are 10, 11 and 12 and the captions end in A, B and C, so index 1 is card 11,
        // the one whose place is printed below.
        auto *card = new C_select_card(10 + i);
        card->setText(QString::fromUtf8("选项") + QChar('A' + i));
        all << card;
        cards->addWidget(card);
    }
    for (C_select_card *card : all) {
        // Puts the card in its unselected look from the start, so unlike the entry group the cards
        // begin with none chosen.
        card->unselect();
        QObject::connect(card, &C_select_card::clicked, panel, [all](int id) {
            for (C_select_card *other : all)
                other->id() == id ? other->select() : other->unselect();
            gallery::Print(QString("C_select_card: clicked %1").arg(id));
        });
    }
    PrintCentreLater("C_select_card 11", all.at(1));
    cards->addStretch(1);
    // The cards span both columns of the second grid row; the stretch on the empty third row takes
    // up the spare height, so the rows above stay together at the top.
    grid->addLayout(cards, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    return panel;
}

// The two arrays are read in parallel, so a caption and its picture must share an index. The id
// set on a tile is index + 1, and a click on the minimise tile therefore prints "id 2".
QWidget *MakeButtonText(const QStringList &)
{
    QWidget *panel = Panel(220, 100);
    auto *row = new QHBoxLayout(panel);
    const char *captions[] = {"关闭", "最小化"};
    const char *pictures[] = {":/images/btn_close.png", ":/images/btn_min.png"};
    for (int i = 0; i < 2; ++i) {
        auto *tile = new C_Button_Text(4, pictures[i], QString::fromUtf8(captions[i]));
        tile->setId(i + 1);
        QObject::connect(tile, &C_Button_Text::id_clicked,
                         [](int id) { gallery::Print(QString("C_Button_Text: id %1").arg(id)); });
        row->addWidget(tile);
    }
    return panel;
}

// ----- menus -------------------------------------------------------------------

// A press anywhere on the area opens the user popup at the pointer.
class PopupArea : public C_QWidget
{
public:
    // The popup is a member and is also handed this area as its owner. Members are destroyed
    // before the QWidget base deletes its children, and a destroyed child leaves its parent's
    // list, so the two kinds of ownership do not clash.
    PopupArea() : C_QWidget(nullptr), m_popup(this)
    {
        setFixedSize(360, 240);
        auto *column = new QVBoxLayout(this);
        column->addWidget(gallery::WrappedText(QString::fromUtf8("在这里按下鼠标：用户菜单在指针处打开，鼠标移出菜单时它就隐藏。"), this));
        column->addStretch(1);
        // Showing and hiding are observed from outside through this filter, so the reports come
        // from the popup's real events and not from the call that opens it.
        m_popup.installEventFilter(this);
        connect(this, &C_QWidget::signalsMousePEvent, this, [this](QMouseEvent *) { m_popup.popupAtCursor(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Show event arrives while the popup is still inside its show call. The zero timer
        // puts off reading the geometry until control is back in the event loop, so a move or
        // resize made later in that call is included.
        if (watched == &m_popup && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                gallery::Print(QString("C_MemuListFrom: shown %1,%2 %3x%4")
                          .arg(m_popup.x()).arg(m_popup.y()).arg(m_popup.width()).arg(m_popup.height()));
            });
        if (watched == &m_popup && event->type() == QEvent::Hide)
            gallery::Print("C_MemuListFrom: hidden");
        // This override only watches. Whether an event is held back from the popup is left to the
        // base class.
        return C_QWidget::eventFilter(watched, event);
    }

private:
    C_MemuListFrom m_popup;
};

// A press on the area opens a menu of three keyed actions at the pointer. A chosen action reports
// its string key, not its caption, and the menu's own delete signal is printed separately.
class MenuArea : public C_QWidget
{
public:
    MenuArea() : C_QWidget(nullptr), m_menu(this)
    {
        setFixedSize(300, 160);
        auto *column = new QVBoxLayout(this);
        column->addWidget(gallery::WrappedText(QString::fromUtf8("在这里按下鼠标打开菜单。"), this));
        column->addStretch(1);
        const char *texts[] = {"打开场景", "下载", "删除"};
        for (int i = 0; i < 3; ++i) {
            // The keys are "item:1" to "item:3", following the order of the captions. The action
            // is given the menu as its parent, so the area keeps no pointers to its actions.
            auto *action = new C_QAction(QString::fromUtf8(texts[i]), "item:" + std::to_string(i + 1), &m_menu);
            connect(action, &C_QAction::triggered_signals, this,
                    [](std::string key) { gallery::Print(QString("C_QAction: %1").arg(QString::fromStdString(key))); });
            m_menu.addAction(action);
        }
        connect(&m_menu, &C_QMenu::signalDelete, this, [] { gallery::Print("C_QMenu: signalDelete"); });
        // The menu is placed in screen coordinates, hence globalPos and not the position within
        // the area.
        connect(this, &C_QWidget::signalsMousePEvent, this, [this](QMouseEvent *e) { m_menu.popup(e->globalPos()); });
    }

private:
    C_QMenu m_menu;
};

// ----- table heads ---------------------------------------------------------------

QWidget *MakeTableHead(bool changeable)
{
    QWidget *panel = Panel(500, 120);
    auto *column = new QVBoxLayout(panel);
    // Both kinds are handled through the C_PKTableHead pointer from here on, so the set-up below
    // is the same for the two and only the hint text differs.
    C_PKTableHead *head = changeable ? new C_PKTableHead(0) : new C_PKTableHead_Unchange(1);
    // Has to come before columns() is read: the lines below take the first column, and first()
    // must not be called on an empty list.
    head->setColumns({QString::fromUtf8("名称"), QString::fromUtf8("大小"), QString::fromUtf8("修改时间")});
    // Both kinds of head must keep C_Box_Change widgets in columns(), because the cast results
    // here and in the loop are used directly.
    PrintCentreLater("handle 0", qobject_cast<C_Box_Change *>(head->columns().first())->handle());
    for (QWidget *w : head->columns()) {
        auto *box = qobject_cast<C_Box_Change *>(w);
        // The line carries the column's id and its new width. The prefix is "C_PKTableHead" for
        // the fixed kind as well, so a reader of the output cannot tell the two heads apart by it.
        QObject::connect(box, &C_Box_Change::signalchangewidth, [](int id, int width) {
            gallery::Print(QString("C_PKTableHead: width %1 %2").arg(id).arg(width));
        });
    }
    head->setFixedHeight(25);
    column->addWidget(head);
    column->addWidget(gallery::WrappedText(changeable ? QString::fromUtf8("拖动列右边的细线改变列宽（最窄 80 像素）。")
                                      : QString::fromUtf8("这一种表头的列宽不能拖动。"),
                           panel));
    column->addStretch(1);
    return panel;
}

// ----- edits ---------------------------------------------------------------------

// The owner answers a saved name after one second and ends the busy turn.
QWidget *MakeNameEdit(const QStringList &)
{
    QWidget *panel = Panel(360, 100);
    auto *column = new QVBoxLayout(panel);
    auto *edit = new C_Name_Edit(panel);
    edit->setName(QString::fromUtf8("客厅方案"));
    QObject::connect(edit, &C_Name_Edit::signal_edit_name, panel, [edit](const QString &old, const QString &now) {
        gallery::Print(QString("C_Name_Edit: %1 -> %2").arg(old, now));
        // Stands in for a slow answer from elsewhere: the editor stays in its busy state until
        // stopBusy is called. The editor is the timer's context, so nothing runs if it is deleted
        // within the second.
        QTimer::singleShot(1000, edit, [edit] {
            edit->stopBusy();
            gallery::Print("C_Name_Edit: applied");
        });
    });
    // The alignment keeps the editor at its own preferred width; without it the layout would
    // stretch it across the panel.
    column->addWidget(edit, 0, Qt::AlignLeft);
    PrintCentreLater("edit button", edit->editButton());
    QTimer::singleShot(300, edit, [edit] {
        // Where the save button will be once editing starts.
        edit->setEditing(true);
        // Layout changes normally wait for the event loop. Forcing them now gives the save button
        // its editing-time geometry before it is read on the next line. PrintCentreLater would not
        // do here, since it would measure with editing off.
        edit->layout()->activate();
        const QPoint save = edit->saveButton()->mapTo(edit->window(), edit->saveButton()->rect().center());
        // Back to the resting state within the same callback, so the brief switch is over before
        // the event loop can handle a click or an ordinary repaint.
        edit->setEditing(false);
        gallery::Print(QString("save button at %1,%2").arg(save.x()).arg(save.y()));
    });
    column->addStretch(1);
    return panel;
}

// The first argument is the send mode, 2 when it is missing. Text that is not a number becomes 0,
// because toInt returns 0 on failure.
QWidget *MakeEdits(const QStringList &args)
{
    QWidget *panel = Panel(360, 220);
    auto *column = new QVBoxLayout(panel);
    auto *line = new C_PKLineEdit;
    line->setPlaceholderText(QString::fromUtf8("单行"));
    QObject::connect(line, &C_PKLineEdit::signal_focusIn,
                     [](QFocusEvent *) { gallery::Print("C_PKLineEdit: focus in"); });
    QObject::connect(line, &C_PKLineEdit::signal_focusOut,
                     [](QFocusEvent *) { gallery::Print("C_PKLineEdit: focus out"); });
    auto *text = new C_PKTextEdit(panel);
    PrintCentreLater("text edit", text);
    // The line edit has no parent yet at this point; that is fine because its window is looked up
    // only when the timer fires, after the layout below has adopted it.
    PrintCentreLater("line edit", line);
    text->setSendMode(args.value(0, "2").toInt());
    QObject::connect(text, &C_PKTextEdit::triggerSignal, [text] {
        // Line breaks are printed as a backslash and an n, so a message of several lines still
        // takes one line of output: "a", Enter, "b" comes out as a\nb.
        gallery::Print(QString("C_PKTextEdit: send %1").arg(text->plainText().replace('\n', "\\n")));
    });
    column->addWidget(gallery::WrappedText(QString::fromUtf8("发送键：模式 1 回车，模式 2 Ctrl+回车。"), panel));
    column->addWidget(line);
    column->addWidget(text);
    return panel;
}

// ----- loading, progress, notices ------------------------------------------------

QWidget *MakeLoading(const QStringList &args)
{
    auto *panel = new C_Londing(nullptr);
    // The arguments come as mode then text, while setMessage takes the text first: "1 abc" calls
    // setMessage("abc", 1). With no arguments the text is a null string and the mode 0.
    panel->setMessage(args.value(1), args.value(0, "0").toInt());
    panel->resize(420, 260);
    PrintCentreLater("cancel button", panel->cancelButton());
    QObject::connect(panel, &C_Londing::this_delete, [panel] {
        gallery::Print("C_Londing: this_delete");
        // The signal comes from the panel itself, so it may still be running its own code here.
        // deleteLater waits for the event loop, where a plain delete would destroy the sender in
        // the middle of its signal.
        panel->deleteLater();
    });
    return panel;
}

QWidget *MakeSchedules(const QStringList &)
{
    // The captions' column and the 154-pixel bars side by side.
    QWidget *panel = Panel(280, 200);
    auto *grid = new QGridLayout(panel);
    int row = 0;
    // The values are not consecutive, so the grid row is counted separately: -1 goes to row 0 and
    // 50 to row 4.
    for (int value : {-1, 0, 5, 7, 50, 100}) {
        auto *bar = new C_Schedule;
        bar->setValue(value);
        grid->addWidget(gallery::WrappedText(QString("setValue(%1)").arg(value), panel), row, 0);
        grid->addWidget(bar, row, 1);
        ++row;
    }
    return panel;
}

// One toast is made up front and shown again on every click, while the fade's connections are made
// anew for each click.
QWidget *MakeToast(const QStringList &)
{
    QWidget *panel = Panel(260, 90);
    auto *column = new QVBoxLayout(panel);
    auto *show = new QPushButton(QString::fromUtf8("显示提示"), panel);
    column->addWidget(show);
    PrintCentreLater("show button", show);
    column->addStretch(1);
    auto *toast = new C_showMessage(panel);
    toast->setWindowTitle("C_showMessage toast");
    toast->setMinimumWidth(160);
    QObject::connect(show, &QPushButton::clicked, panel, [toast, panel] {
        // The point 40,60 of the panel is turned into screen coordinates at each click, so the
        // toast appears in the right place even after the window has been moved.
        toast->move(panel->mapToGlobal(QPoint(40, 60)));
        toast->showMessage(QString::fromUtf8("共享成功"));
        // Must follow showMessage, so that the fade of this showing is the one watched. The code
        // counts on a new animation each time: the connections below are added per click and
        // halfPrinted is not reset.
        QPropertyAnimation *fade = toast->lastFade();
        gallery::Print(QString("C_showMessage: shown, opacity %1").arg(toast->windowOpacity()));
        QObject::connect(fade, &QPropertyAnimation::valueChanged, toast, [fade](const QVariant &value) {
            // valueChanged comes at many steps of the fade; the flag kept on the animation lets
            // only the first value under 0.5 print. With 0.52, 0.48 and 0.45 the line appears at
            // 0.48.
            if (value.toDouble() < 0.5 && !fade->property("halfPrinted").toBool()) {
                fade->setProperty("halfPrinted", true);
                gallery::Print("C_showMessage: half faded");
            }
        });
        // Qt runs slots in the order they were connected, so whatever showMessage itself directly
        // connected to this signal has already run when the visibility is read.
        QObject::connect(fade, &QPropertyAnimation::finished, toast, [toast] {
            gallery::Print(QString("C_showMessage: closed %1").arg(toast->isVisible() ? "visible" : "hidden"));
        });
    });
    return panel;
}

QWidget *MakeCornerNotice(const QStringList &)
{
    return new C_RightMsg(nullptr);
}

// The lambda runs while the program's globals are being initialised, and its result exists only so
// that there is a constant to initialise. It hands over functions without calling them, so no
// widget is created this early. Nothing refers to the constant, so a linker may leave this file
// out if it is packed into a static library.
const bool olderKitIIRegistered = [] {
    gallery::Register({"C_Icon_Label_A", "the icon labels and cards (a group, one of each other member, three cards)",
                       MakeIconLabels});
    gallery::Register({"C_Button_Text", "two captioned image buttons", MakeButtonText});
    // The area's constructor takes no arguments, so a small lambda adapts it; the spelled-out
    // return type makes it yield a plain QWidget pointer like the Make functions.
    gallery::Register({"C_MemuListFrom", "an area whose press opens the user popup at the pointer",
                       [](const QStringList &) -> QWidget * { return new PopupArea; }});
    gallery::Register({"C_QMenu", "an area whose press opens a menu of keyed actions",
                       [](const QStringList &) -> QWidget * { return new MenuArea; }});
    // One maker serves both table heads; this entry and the next differ only in the flag they
    // pass.
    gallery::Register({"C_PKTableHead", "a resizable table head of three columns",
                       [](const QStringList &) -> QWidget * { return MakeTableHead(true); }});
    gallery::Register({"C_PKTableHead_Unchange", "a table head whose columns cannot be dragged",
                       [](const QStringList &) -> QWidget * { return MakeTableHead(false); }});
    gallery::Register({"C_Name_Edit", "the inline name editor; its owner answers after a second", MakeNameEdit});
    gallery::Register({"C_PKTextEdit", "the signalling edits; [mode] the send mode (2)", MakeEdits});
    gallery::Register({"C_Londing", "the loading panel; [mode [text]] its message (0)", MakeLoading});
    gallery::Register({"C_Schedule", "image progress bars at -1, 0, 5, 7, 50 and 100", MakeSchedules});
    gallery::Register({"C_showMessage", "a button that shows the fading toast", MakeToast});
    gallery::Register({"C_RightMsg", "the corner notice", MakeCornerNotice});
    return true;
}();

} // namespace
