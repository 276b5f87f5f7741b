#pragma once

#include "widgets/kit/iconlabels/IconTextRow.h"
#include "widgets/kit/iconlabels/SelectableEntry.h"

#include <QString>

class QLabel;

// A selectable entry of the older kit with a 23 x 23 icon and a text, 25
// pixels high. Each member gives its icon column, first icon, first
// background, its pictures and how its text shows.
class IconLabelEntry : public SelectableEntry
{
    Q_OBJECT

public:
    void setText(const QString &text);
    void setIcon(const QString &path) { m_row.setIcon(path); }

    QLabel *iconLabel() const { return m_row.icon(); }
    QLabel *textLabel() const { return m_row.text(); }

protected:
    struct Form {
        int iconColumn;
        const char *icon;
        const char *background; // before any select, unselect or hover
        int width;              // 0: not fixed
        bool boldBlueText;      // setText shows the text bold and blue
        Looks looks;
    };
    IconLabelEntry(const QString &text, int id, const Form &form);

    // The group entries' form: a bold blue text on the button pictures,
    // following the pointer.
    static Form groupForm(int width);

private:
    IconTextRow m_row;
    bool m_boldBlueText;
};
