#pragma once

#include <QString>

class QLabel;
class QWidget;

// The older kit's icon-and-text row, laid out on its host: a square icon
// centred in a first column of a minimum width, and a left-aligned plain
// text taking the rest. The host owns the layout and both labels.
class IconTextRow
{
public:
    IconTextRow(QWidget *host, int iconSide, int iconColumn, const QString &icon, const QString &text);

    void setIcon(const QString &path);

    QLabel *icon() const { return m_icon; }
    QLabel *text() const { return m_text; }

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
