#pragma once

#include "widgets/kit/iconlabels/IconTextRow.h"
#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QEvent;
class QMouseEvent;

// What the older kit's menu entries share, whatever widget they are built on:
// an 18 x 18 icon and a plain text, grey while the pointer is over them, and a
// release that does nothing (each entry answers the press with its own
// clicked()).
template <class Base>
class IconMenuEntry : public Base
{
public:
    // The text label's text (a push button's own text stays empty).
    void setText(const QString &text) { m_row.text()->setText(text); }
    void setIcon(const QString &path) { m_row.setIcon(path); }

    QLabel *iconLabel() const { return m_row.icon(); }
    QLabel *textLabel() const { return m_row.text(); }

protected:
    explicit IconMenuEntry(const QString &text)
        : Base(nullptr), m_row(this, 18, 25, QStringLiteral(":/images/sys_memu_a.png"), text)
    {
        this->setCursor(Qt::PointingHandCursor);
        this->setAutoFillBackground(true);
    }

    void mouseReleaseEvent(QMouseEvent *) override {}
    void enterEvent(QEvent *) override { SetPaletteColour(this, QColor(219, 219, 219)); }
    void leaveEvent(QEvent *) override { SetPaletteColour(this, QColor(237, 237, 237)); }


private:
    IconTextRow m_row;
};
