/*
 * Builds a list entry by creating its parts first and then placing those the mode uses in a grid.
 * The setters keep the full name and size, and setItemWidth cuts the labels' texts from these
 * copies, so a wider item shows more again. Mouse events handed up by the texts go through the
 * child event methods to this widget's own handlers, and a release then emits clicked().
 */
#include "widgets/kit/tables/C_IconText.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/tables/PK_Label.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>

namespace {

// Widths are measured with the application's font, not the labels' own.
QString Elided(const QString &text, int width)
{
    return QFontMetrics(QApplication::font()).elidedText(text, Qt::ElideRight, width);
}

// The longer side becomes 32, also for smaller pictures, which are enlarged: 64 x 16 gives 32 x 8,
// and 16 x 16 gives 32 x 32.
QPixmap IconPicture(const QPixmap &picture)
{
    return picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// One grid column's settings. A minimum width of 0 is not passed on, so the grid keeps the minimum
// it has.
struct Column {
    int stretch;
    int minimumWidth;
};

void SetColumns(QGridLayout *grid, std::initializer_list<Column> columns)
{
    int n = 0;
    for (const Column &c : columns) {
        grid->setColumnStretch(n, c.stretch);
        if (c.minimumWidth > 0)
            grid->setColumnMinimumWidth(n, c.minimumWidth);
        ++n;
    }
}

} // namespace

C_IconText::C_IconText(int mode) : QWidget(nullptr), m_mode(mode)
{
    m_grid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    setLayout(m_grid);
    m_secondRow = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_secondRow);
    SetColumns(m_secondRow, {{0, 0}, {0, 5}, {1, 0}});

    m_checkBox = new QCheckBox();
    m_checkBox->hide();
    m_iconArea = new QWidget();
    m_iconArea->setFixedSize(32, 32);
    m_nameLabel = new PK_Label(this);
    m_nameLabel->setText("text--item");
    m_sizeLabel = new PK_Label(this);
    m_sizeLabel->setText("13M");
    m_detailLabel = new PK_Label(this);
    m_detailLabel->setTextFormat(Qt::RichText);  // our grey look around the escaped text
    // The order matters: placing a part in the installed grid gives it a parent, and AdoptUnplaced
    // takes a part without a parent for one that was not placed.
    Place();
    AdoptUnplaced();
}

// Only mode 0 adds the second row to the main grid, which then owns it. In the other modes it has
// no parent and must be deleted here.
C_IconText::~C_IconText()
{
    if (!m_secondRow->parent())
        delete m_secondRow;
}

void C_IconText::Place()
{
    switch (m_mode) {
    case 0:
        for (int row : {0, 1}) {
            m_grid->setRowStretch(row, 0);
            m_grid->setRowMinimumHeight(row, 20);
        }
        // Only the name's column stretches; the last column holds nothing and keeps 15 pixels free
        // at the right.
        SetColumns(m_grid, {{0, 0}, {0, 40}, {1, 0}, {0, 15}});
        m_grid->addWidget(m_checkBox, 0, 0);
        m_grid->addWidget(m_iconArea, 0, 1);
        m_grid->addWidget(m_nameLabel, 0, 2);
        m_grid->addLayout(m_secondRow, 1, 2);
        m_secondRow->addWidget(m_sizeLabel, 0, 0);
        m_secondRow->addWidget(m_detailLabel, 0, 2);
        break;
    case 1:
        SetColumns(m_grid, {{0, 20}, {0, 40}, {1, 0}, {0, 15}});
        m_grid->addWidget(m_checkBox, 0, 0);
        m_grid->addWidget(m_iconArea, 0, 1);
        m_grid->addWidget(m_nameLabel, 0, 2);
        break;
    case 2:
        SetColumns(m_grid, {{0, 20}, {0, 10}, {1, 0}, {0, 15}});
        m_grid->addWidget(m_nameLabel, 0, 1);
        m_grid->addWidget(m_detailLabel, 0, 2);
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        break;
    }
}

// What the mode does not place stays a hidden child, so its setter still
// keeps the text and the entry still deletes it.
void C_IconText::AdoptUnplaced()
{
    for (QWidget *part : std::initializer_list<QWidget *>{m_checkBox, m_iconArea, m_nameLabel, m_sizeLabel,
                                                          m_detailLabel}) {
        if (part->parent())
            continue;
        part->setParent(this);
        part->hide();
    }
}

void C_IconText::setName(const QString &name)
{
    // setUnderlined may have left the label on rich text, which would read markup in a file name.
    // The name shows uncut until the next setItemWidth or setUnderlined.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setText(name);
    m_name = name;
}

void C_IconText::setSize(const QString &size)
{
    m_sizeLabel->setText(size);
    m_size = size;
}

void C_IconText::setDetail(const QString &text)
{
    // Escaping makes markup characters in the text show as typed instead of ending our font tag.
    // Unlike the name and the size, this text is not cut to the item width.
    m_detailLabel->setText("<font color='#858585' style=' font-weight:300; '>" + text.toHtmlEscaped() + "</font>");
    m_detail = text;
}

int C_IconText::TextWidth() const
{
    // The margins match the fixed columns set in Place: 40 + 15 in mode 0, 20 + 40 + 15 in mode 1.
    // An item 200 wide leaves 145 or 125 pixels for the text.
    return m_itemWidth - (m_mode == 0 ? 55 : 75);
}

QString C_IconText::ShortName() const
{
    // Before the first setItemWidth the width is -1 and there is nothing to cut to; entries
    // outside modes 0 and 1 show the full name at every width.
    if (m_itemWidth < 0 || (m_mode != 0 && m_mode != 1))
        return m_name;
    return Elided(m_name, TextWidth());
}

void C_IconText::setItemWidth(int width)
{
    m_itemWidth = width;
    if (m_mode != 0 && m_mode != 1)
        return;
    // Going back to plain text also drops an underline, so a caller that wants to keep it calls
    // setUnderlined(true) again after a width change.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setText(ShortName());
    if (m_mode == 0)
        m_sizeLabel->setText(Elided(m_size, TextWidth()));
}

void C_IconText::setUnderlined(bool on)
{
    // The name is cut before it is escaped and tagged; cutting afterwards would measure the markup
    // as text and could split a tag or an entity.
    const QString name = ShortName();
    // A file name is text: underlined, it is escaped inside our own <u>.
    m_nameLabel->setTextFormat(on ? Qt::RichText : Qt::PlainText);
    m_nameLabel->setText(on ? "<u>" + name.toHtmlEscaped() + "</u>" : name);
}

void C_IconText::setCheckable(bool on)
{
    if (m_mode != 0 && m_mode != 1)
        return;  // the check box is not part of a text-only entry
    m_checkBox->setVisible(on);
    // Mode 1 starts with this column 20 wide although the box is hidden; switching it off
    // explicitly closes that gap.
    m_grid->setColumnMinimumWidth(0, on ? 20 : 0);
}

void C_IconText::ShowIcon(const QPixmap &picture)
{
    m_icon = IconPicture(picture);
    ThisWidgetCommon::SetBackgroundBrush(m_iconArea, m_icon);
}

void C_IconText::setIcon(const QIcon *icon)
{
    if (!icon)
        return;
    ShowIcon(icon->pixmap(32, 32, QIcon::Normal, QIcon::Off));
}

void C_IconText::setIconFile(const QString &path)
{
    ShowIcon(ThisImageCommon::PixmapOf(path));
}

void C_IconText::setDetailImage(const QString &path, int width, int height)
{
    // The fixed size keeps room for the background picture even when the label has no text.
    m_detailLabel->setFixedSize(width, height);
    ThisWidgetCommon::SetBackgroundPixmap(m_detailLabel, path, 0, false);
}

void C_IconText::childEnterEvent(QEvent *event)
{
    enterEvent(event);
}

void C_IconText::childLeaveEvent(QEvent *event)
{
    leaveEvent(event);
}

void C_IconText::childMousePressEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void C_IconText::childMouseReleaseEvent(QMouseEvent *event)
{
    // Neither the button nor an earlier press is checked here: a release handed up counts as a
    // click once this widget's own handler has run.
    mouseReleaseEvent(event);
    emit clicked();
}

#include "moc_C_IconText.cpp"
