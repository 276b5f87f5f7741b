/*
 * Installs a two-column grid with an icon and a text on a host widget, which then owns the grid
 * and both labels.
 */
#include "widgets/kit/iconlabels/IconTextRow.h"

#include "app/helpers/ThisImageCommon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

IconTextRow::IconTextRow(QWidget *host, int iconSide, int iconColumn, const QString &icon, const QString &text)
{
    // The host must not have a layout yet, since a widget keeps only one.
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setColumnStretch(0, 0);
    // An 18 pixel icon in a 25 pixel column has 7 pixels to spare.
    grid->setColumnMinimumWidth(0, iconColumn);
    grid->setColumnStretch(1, 1);

    m_icon = new QLabel(host);
    m_icon->setFixedSize(iconSide, iconSide);
    // Needs m_icon, so it comes after the label is made.
    setIcon(icon);
    grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);

    m_text = new QLabel(host);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    grid->addWidget(m_text, 0, 1, Qt::AlignLeft);
}

void IconTextRow::setIcon(const QString &path)
{
    m_icon->setPixmap(ThisImageCommon::PixmapOf(path));
}
