#include "tools/layout-check/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

namespace LayoutCheck {

namespace {

bool Named(const QWidget *widget, const QStringList &names)
{
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        if (widget->objectName() == name || widget->inherits(name.toLatin1().constData()))
            return true;
    }
    return false;
}

QString Describe(const QWidget *widget)
{
    const QRect r = widget->geometry();
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(widget->objectName());
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
        text += QStringLiteral(" '%1'").arg(label->text().left(40));
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        text += QStringLiteral(" '%1'").arg(button->text().left(40));
    return text + QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Qt's own parts of a scroll area, a combo box or a window decoration are not
// the page's widgets.
bool QtInternal(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

// A widget that draws only a background: a label without text (a picture,
// a frame) or a plain widget with no widgets of its own (a plate, a border).
bool BackgroundOnly(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().isEmpty();
    if (widget->metaObject() != &QWidget::staticMetaObject)
        return false;
    for (const QObject *child : widget->children()) {
        if (child->isWidgetType())
            return false;
    }
    return true;
}

// A plain widget with no widgets of its own that fills no background (no
// palette fill, no style sheet background) paints nothing: raised over a
// text, it covers none of it (a box's spacer row over its message).
bool PaintsNothing(const QWidget *widget)
{
    return BackgroundOnly(widget) && !qobject_cast<const QLabel *>(widget) && !widget->autoFillBackground()
           && !widget->testAttribute(Qt::WA_StyledBackground);
}

// A background whose rectangle holds the other widget's is a backdrop drawn
// under it on purpose. The caller hands the pair in stacking order: a picture
// raised over a text covers it, whatever it holds.
bool Backdrop(const QWidget *under, const QWidget *over)
{
    return BackgroundOnly(under) && under->geometry().contains(over->geometry());
}

bool Shown(const QWidget *widget)
{
    return widget->isVisible() && !widget->isWindow() && widget->width() > 0 && widget->height() > 0;
}

// The content of a scroll area is larger than its viewport on purpose.
bool ScrolledContent(const QWidget *parent)
{
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

QSize TextSize(const QString &text, bool rich, const QFont &font, int wrapWidth)
{
    if (rich || wrapWidth > 0) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        if (rich)
            document.setHtml(text);
        else
            document.setPlainText(text);
        if (wrapWidth > 0)
            document.setTextWidth(wrapWidth);
        const QSizeF size = document.size();
        return QSize(qCeil(wrapWidth > 0 ? size.width() : document.idealWidth()), qCeil(size.height()));
    }
    const QFontMetrics metrics(font);
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * lines.size());
}

void CheckLabel(const QLabel *label, QStringList *findings)
{
    if (label->text().isEmpty() || label->pixmap(Qt::ReturnByValue).width() > 0)
        return;
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QRect room = label->contentsRect();
    const int indent = label->indent() < 0 ? 0 : label->indent();
    room.adjust(label->margin() + indent, label->margin(), -label->margin(), -label->margin());
    if (label->wordWrap()) {
        const QSize needed = TextSize(label->text(), rich, label->font(), room.width());
        // Wrapped text is cut at the bottom; allow the last line's descent.
        if (needed.height() > room.height() + QFontMetrics(label->font()).descent())
            findings->append(QStringLiteral("cut text: %1 needs %2 px height").arg(Describe(label)).arg(needed.height()));
        return;
    }
    const QSize needed = TextSize(label->text(), rich, label->font(), 0);
    if (needed.width() > room.width() + 1)
        findings->append(QStringLiteral("cut text: %1 needs %2 px width").arg(Describe(label)).arg(needed.width()));
}

// A check box's or radio button's text beside its indicator.
void CheckIndicatorButton(const QAbstractButton *button, QStyle::SubElement contents, QStringList *findings)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
    if (needed > room.width() + 1)
        findings->append(QStringLiteral("cut text: %1 needs %2 px beside its box").arg(Describe(button)).arg(needed));
}

void CheckButton(const QAbstractButton *button, QStringList *findings)
{
    if (button->text().isEmpty())
        return;
    if (qobject_cast<const QCheckBox *>(button))
        return CheckIndicatorButton(button, QStyle::SE_CheckBoxContents, findings);
    if (qobject_cast<const QRadioButton *>(button))
        return CheckIndicatorButton(button, QStyle::SE_RadioButtonContents, findings);
    const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
    if (needed > button->contentsRect().width() + 1)
        findings->append(QStringLiteral("cut text: %1 needs %2 px width").arg(Describe(button)).arg(needed));
}

// The placeholder of an empty line edit, where the edit draws its text: the
// edit's contents within its frame and text margins, 2 pixels in on either
// side and 1 above and below, as QLineEdit paints it.
void CheckPlaceholder(const QLineEdit *edit, QStringList *findings)
{
    if (edit->placeholderText().isEmpty() || !edit->text().isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 1, -2, -1);
    const QFontMetrics metrics(edit->font());
    const int width = metrics.horizontalAdvance(edit->placeholderText());
    if (width > room.width() + 1 || metrics.height() > room.height() + metrics.descent())
        findings->append(QStringLiteral("cut text: %1 placeholder '%2' needs %3x%4 px in %5x%6")
                             .arg(Describe(edit), edit->placeholderText().left(40))
                             .arg(width)
                             .arg(metrics.height())
                             .arg(room.width())
                             .arg(room.height()));
}

// A sideways bar that shows only because the vertical bar took the room of
// the content (which would fit beside it otherwise) covers the last line in
// sight and scrolls by a few pixels.
void CheckScrollArea(const QAbstractScrollArea *area, QStringList *findings)
{
    const QScrollBar *sideways = area->horizontalScrollBar();
    const QScrollBar *vertical = area->verticalScrollBar();
    if (!sideways->isVisible() || !vertical->isVisible())
        return;
    if (sideways->maximum() <= vertical->width())
        findings->append(QStringLiteral("sideways bar: %1 scrolls %2 px sideways, the room its vertical bar takes")
                             .arg(Describe(area))
                             .arg(sideways->maximum()));
}

void CheckChildren(const QWidget *parent, const Allowances &allowances, QStringList *findings)
{
    // In stacking order: a later sibling lies over an earlier one.
    QList<const QWidget *> shown;
    for (const QObject *object : parent->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (child && Shown(child) && !QtInternal(child))
            shown << child;
    }
    const QRect inside = parent->rect();
    const bool scrolled = ScrolledContent(parent);
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget *a = shown[i];
        const bool aOverlay = Named(a, allowances.overlays);
        if (!aOverlay && !scrolled && !inside.contains(a->geometry()))
            findings->append(QStringLiteral("sticks out: %1 of %2").arg(Describe(a), Describe(parent)));
        for (int j = i + 1; j < shown.size(); ++j) {
            const QWidget *b = shown[j];
            if (aOverlay || Named(b, allowances.overlays) || Backdrop(a, b) || PaintsNothing(b))
                continue;
            if (a->geometry().intersects(b->geometry()))
                findings->append(QStringLiteral("overlap: %1 and %2").arg(Describe(a), Describe(b)));
        }
    }
}

} // namespace

QStringList Check(QWidget *root, const Allowances &allowances)
{
    QStringList findings;
    if (!root)
        return findings;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // A pop-up, menu or box of the page is a window of its own, looked at
        // as one (the callers go through every shown window).
        if (!widget->isVisible() || QtInternal(widget) || widget->window() != root->window())
            continue;
        widget->ensurePolished();
        CheckChildren(widget, allowances, &findings);
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget))
            CheckScrollArea(area, &findings);
        if (widget == root || Named(widget, allowances.cutText))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            CheckLabel(label, &findings);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            CheckButton(button, &findings);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            CheckPlaceholder(edit, &findings);
    }
    return findings;
}

Allowances PageAllowances()
{
    Allowances allowances;
    allowances.overlays = QStringList{
        "UiLoadingMask", "C_Londing", "SyncFolder_ViewTable_ItemRow_Mask", "Ui_ShowNoResult", "QMenu",
        "C_WidgetBar", "C_WidgetBar_piece", "albumsTopStrip", "TopPageIndexCollections",
        // The main window's popup overlay lies over its panel when it shows;
        // the material categories' plate marks the picked entry under it;
        // the project page's tab pages lie over its own filter box; a group
        // or project card's buttons and download bar lie on its cover.
        "StageLevelWidgetsContainer", "pickedBackdrop", "filtersUnderTabPages", "coverBadge",
        // The detail popup's drag bridge lies over its web views and forwards
        // their drags; the category strip's row moves inside its window; a
        // progress bar's fill lies over its track; the search page's back
        // button sits on the empty left of its filter bar; the login
        // window's banner page starts 5 pixels left of its panel; the main
        // window's plate lies a pixel above its panel, under it; an avatar's
        // ring and the panorama popup's translucent layer lie over their
        // pictures, and the captcha's click layer over its picture; the mini
        // window's logout button shows over its user row while the pointer is
        // in the title area; the bind-only form's notice lies on the empty
        // top of its form, above the first row.
        "BridgingDragWidget", "HorizontalBar_ViewTable", "scheduleFill", "searchBackButton", "loginBanner",
        "mainBackPlate", "avatarMask", "panoramaLayer", "captchaClickLayer", "userRowLogout", "bindNotice"};
    return allowances;
}

} // namespace LayoutCheck
