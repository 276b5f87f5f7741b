// The carried components in the gallery: the two earlier scene detail popups
// filled with the first demo scene, the region filter (its button and panel)
// over the city list and the earlier material upload form. What they report is printed as GBK lines on
// standard output, for tools/legacy-road.sh; "WHAT at X,Y" names the points
// to press (window coordinates).
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "data/net/ThisJsonCommon.h"

#include <json/json.h>
#include <memory>
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/dropdown/FoldableFilterRegion.h"
#include "library/filters/dropdown/FoldableFilterRegion_Btn.h"
#include "library/filters/dropdown/FoldableFilterRegion_RowItem.h"
#include "library/filters/dropdown/FoldableFilterRegion_ViewTable.h"
#include "library/scenes/FormSceneItemDetail.h"
#include "library/scenes/FormSceneItemDetailAlpha.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/FormUserUploadMat.h"
#include "usercenter/materials/FormUserUploadMat_Input_Lengh_Width.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>

namespace {

// The point is relative to the top-level window, however deeply the widget is nested. A 100x20
// button at 40,30 in a top-level parent has its own centre at 49,9 and is printed as "at 89,39".
void PrintCentre(const QString &what, QWidget *w)
{
    const QPoint centre = w->mapTo(w->window(), w->rect().center());
    gallery::Print(QString("%1 at %2,%3").arg(what).arg(centre.x()).arg(centre.y()));
}

// The first scene of the demo library as its card holds it; "--no-room"
// blanks its detail page.
QString FirstScene(const QStringList &args)
{
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    // Asks for page 1 with ten rows. A failed call and an empty list both give an empty string,
    // which the callers hand to their popup unchecked for content.
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, &pages, 1, 10) || rows.isEmpty())
        return QString();
    Json::Value scene;
    // The map is ordered by key, so the first row is the one with the lowest key.
    ThisJsonCommon::Parse(rows.first().GetJson(), &scene);
    if (args.contains("--no-room"))
        scene["roomUrl"] = "";
    // The scene is written out again from the parsed value even without the option, so the text
    // can differ from the row's own in spacing and key order.
    return QString::fromStdString(Json::FastWriter().write(scene));
}

// Registering only stores the lambda. The popup and the scene request wait until the entry is
// made, which matters because this initialiser runs before main has set anything up.
const bool wideRegistered = gallery::Register(
    {"FormSceneItemDetail", "the earlier wide scene detail popup (first demo scene)", [](const QStringList &args) {
         auto *popup = new FormSceneItemDetail(nullptr);
         const QString scene = FirstScene(args);
         popup->Slot_ReloadThisUI("FormSceneItemDetail", scene);
         gallery::Print(
             QString("FormSceneItemDetail: scene %1 picture %2").arg(popup->SceneId()).arg(popup->ShownPicture()));
         // The cover is looked for by a worker, and the default takes its place
         // once it is found missing: every picture the popup goes on to show is told.
         auto *watch = new QTimer(popup);
         // Starts with the picture printed just above, so the timer reports only later changes. It
         // is shared because it must outlive this function and keep its value from one tick to the
         // next.
         auto told = std::make_shared<QString>(popup->ShownPicture());
         QObject::connect(watch, &QTimer::timeout, popup, [popup, told] {
             if (popup->ShownPicture() == *told)
                 return;
             *told = popup->ShownPicture();
             gallery::Print(QString("FormSceneItemDetail: scene %1 picture %2").arg(popup->SceneId()).arg(*told));
         });
         // Polling sees only what is shown at each tick: a picture replaced within 50 ms may go
         // unprinted.
         watch->start(50);
         QObject::connect(popup, &FormSceneItemDetail::signal_close_clicked, popup,
                          [] { gallery::Print("FormSceneItemDetail: signal_close_clicked"); });
         // The popup is returned before the gallery shows it, so the positions are taken a little
         // later, when showing and layout have had time to settle. With the popup as context, the
         // call is dropped if the popup is destroyed first.
         QTimer::singleShot(300, popup, [popup] {
             PrintCentre("close", popup->CloseButton());
             PrintCentre("operation", popup->OperationButton());
         });
         return popup;
     }});

const bool alphaRegistered = gallery::Register(
    {"FormSceneItemDetailAlpha", "the earlier large scene detail popup; --no-room blanks its link",
     [](const QStringList &args) {
         auto *popup = new FormSceneItemDetailAlpha(nullptr);
         const QString scene = FirstScene(args);
         // Used for the first display and again after each close. It captures the popup and the
         // scene text by value, so the copy held by the close handler stays valid after this
         // function returns.
         auto show = [popup, scene] {
             popup->Slot_ReloadThisUI("FormSceneItemDetail", scene);
             // The fade is asked for after the reload and may be null, in which case neither fade
             // line is printed. The opacity printed here is the value at the start; the finished
             // handler reads it again at the end.
             if (QPropertyAnimation *fade = popup->Fade()) {
                 gallery::Print(QString("FormSceneItemDetailAlpha: fading from %1").arg(popup->opacity()));
                 QObject::connect(fade, &QPropertyAnimation::finished, popup, [popup] {
                     gallery::Print(QString("FormSceneItemDetailAlpha: faded in to %1").arg(popup->opacity()));
                 });
             }
         };
         show();
         gallery::Print(QString("FormSceneItemDetailAlpha: link %1").arg(popup->DetailLabel()->text()));
         // The overlay would hide; the gallery shows the scene again at once.
         QObject::connect(popup, &FormSceneItemDetailAlpha::signal_close_clicked, popup, [show] {
             gallery::Print("FormSceneItemDetailAlpha: signal_close_clicked");
             show();
         });
         QObject::connect(popup->DetailLabel(), &Clickable_QLabel::clicked, popup, [popup] {
             gallery::Print(QString("FormSceneItemDetailAlpha: link clicked (%1)").arg(popup->DetailUrl()));
         });
         // Delayed for the same reason as in the wide popup: the centres mean something only once
         // the window has been laid out.
         QTimer::singleShot(300, popup, [popup] {
             PrintCentre("close", popup->CloseButton());
             PrintCentre("link", popup->DetailLabel());
         });
         return popup;
     }});

// A grey strip of a page with the region button and its panel.
class RegionDemo : public QWidget
{
public:
    // Builds the button and the panel as children of this widget, which therefore owns both, and
    // ties them together before the panel is filled. The handlers only print; their delayed reads
    // let the widgets finish reacting to a press first.
    RegionDemo()
    {
        setFixedSize(420, 300);
        setStyleSheet("RegionDemo{background: rgb(245,245,245);}");
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(245, 245, 245));
        setPalette(palette);
        button = new FoldableFilterRegion_Btn(this);
        button->move(40, 30);
        panel = new FoldableFilterRegion(672, this);
        // Hidden explicitly, since a child created before its parent is shown would otherwise
        // appear along with it.
        panel->hide();
        button->BindPanel(panel);
        panel->Refresh();
        QObject::connect(panel, &FoldableFilterRegion::signals_clicked_tag_changed, this, [this](int id, QString text) {
            gallery::Print(QString("FoldableFilterRegion: chose %1 %2").arg(id).arg(text));
            // The choice is printed at once, but the button's text and size and the panel's
            // visibility are read 100 ms later, when the reaction to the choice should show in
            // them.
            QTimer::singleShot(100, this, [this] {
                gallery::Print(QString("FoldableFilterRegion_Btn: %1 %2x%3 %4").arg(button->text()).arg(button->width())
                          .arg(button->height()).arg(panel->isVisible() ? "panel shown" : "panel hidden"));
            });
        });
        // Each press of the button leads to a report 300 ms later, whether the press opened the
        // panel or closed it.
        QObject::connect(button, &MyButtonAlphaBack::clicked, this, [this] {
            QTimer::singleShot(300, this, [this] { Report(); });
        });
        QTimer::singleShot(300, this, [this] { PrintCentre("button", button); });
    }

private:
    // Tells the state at the moment it runs: one line for a hidden panel, otherwise the panel's
    // place and then a point to press for each region row. The panel and button positions are
    // relative to this widget, while the row centres are relative to the window; the two agree
    // only if this widget lies at the window's origin.
    void Report()
    {
        if (!panel->isVisible()) {
            gallery::Print("FoldableFilterRegion: panel hidden");
            return;
        }
        const QRect g = panel->geometry();
        gallery::Print(QString("FoldableFilterRegion: panel %1,%2 %3x%4 under button %5,%6")
                  .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(button->x()).arg(button->y()));
        for (QWidget *widget : panel->ViewTable()->row_list()) {
            // The table hands out plain widgets, so rows of another type are passed over.
            if (auto *row = qobject_cast<FoldableFilterRegion_RowItem *>(widget))
                PrintCentre(QString("region %1").arg(row->Label()->text()), row);
        }
    }

    FoldableFilterRegion_Btn *button = nullptr;
    FoldableFilterRegion *panel = nullptr;
};

const bool regionRegistered = gallery::Register(
    {"FoldableFilterRegion", "the region filter: its button and the panel of the city list",
     [](const QStringList &) { return new RegionDemo; }});

const bool uploadRegistered = gallery::Register(
    {"FormUserUploadMat", "the earlier material upload form, empty", [](const QStringList &) {
         // The form's choice lists come from the material data of the session.
         MMSCMibSingleton<UiDriverManager>::instance()->LoadMaterialDataAfterLogin();
         auto *form = new FormUserUploadMat(nullptr);
         form->Slot_ReloadThisUI("FormUserUploadMat", QString());
         // Connected after the reload, so text set during it is not printed. The signal also fires
         // for changes made by code, not just for typing. If the length field accepts each digit,
         // typing 12 prints "length [1]" and then "length [12]".
         for (FormMyDialog_LineEdit_C *field : {form->materialSize()->lengthField(), form->materialSize()->widthField()}) {
             // The name is picked by comparing pointers and captured by value, so each handler
             // keeps its own label after the loop ends.
             const QString what = field == form->materialSize()->lengthField() ? "length" : "width";
             QObject::connect(field, &QLineEdit::textChanged, form, [what](const QString &text) {
                 gallery::Print(QString("FormUserUploadMat: %1 [%2]").arg(what, text));
             });
         }
         // Gives the form time to be shown and laid out before the points to press are computed.
         QTimer::singleShot(300, form, [form] {
             PrintCentre("length", form->materialSize()->lengthField());
             PrintCentre("width", form->materialSize()->widthField());
             PrintCentre("name", form->nameField());
             gallery::Print(QString("FormUserUploadMat: browse %1").arg(form->choosePictureButton()->text()));
         });
         return form;
     }});

} // namespace
