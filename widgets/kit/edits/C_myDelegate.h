#pragma once

#include <QStyledItemDelegate>

// An item delegate whose event filter traces whether the pointer hovers over
// the watched view (on the switched-off console trace stream) and otherwise
// answers exactly as the item delegate does.
class C_myDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    C_myDelegate();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
