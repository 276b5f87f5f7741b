#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Looks at a shown page as a user would: two visible sibling widgets that
// overlap, a visible widget that sticks out of its parent, a label, button,
// check box or line edit placeholder whose text is wider (or, wrapped,
// taller) than its room, a scroll area whose sideways bar shows only because
// its vertical bar took the content's room. Each finding is one line naming
// the widgets by class, object name and geometry. Only the root's own window
// is looked at: a pop-up, menu or box it owns is a window to check on its own. A label without text (a picture) or a
// plain widget without widgets of its own that lies under a sibling and holds
// it whole is its backdrop, not an overlap; lying over it, it covers it.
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

// What the pages of this program lay over their siblings on purpose: the
// loading masks, the no-result picture, menus, the main window's popup
// overlay, the picture bars and their
// pieces (their buttons sit on them), the album pages' top strips (title,
// keyword box, tags and all-albums button lie over them), the square's top
// page (shown over the square, as the page host stacks them), and the few
// named in the list.
Allowances PageAllowances();

} // namespace LayoutCheck
