#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Looks at a shown page as a user would: two visible sibling widgets that
// overlap, a visible widget that sticks out of its parent, a label or button
// whose text is wider (or, wrapped, taller) than its rectangle. Each finding is
// one line naming the widgets by class, object name and geometry. A label
// without text that holds a sibling whole is its backdrop, not an overlap.
namespace LayoutCheck {

struct Allowances
{
    // Widgets meant to lie over their siblings (a badge, a mask, a popup),
    // by object name or class name (a class matches its subclasses too).
    QStringList overlays;
    // Widgets whose text is cut on purpose, by object name or class name.
    QStringList cutText;
};

QStringList Check(QWidget *root, const Allowances &allowances = {});

} // namespace LayoutCheck
