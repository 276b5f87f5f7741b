#pragma once

#include "widgets/kit/iconlabels/SelectableEntry.h"

#include <QString>

class QLabel;

// An 80 x 34 option card of the older kit with one centred plain text
// ("选项A" at first). It has no picture until the pointer first leaves it or
// it is unselected; while not selected it follows the pointer and a press
// emits clicked(int) with its id; while selected it ignores the mouse.
class C_select_card : public SelectableEntry
{
    Q_OBJECT

public:
    explicit C_select_card(int id);

    void setText(const QString &text);

    QLabel *textLabel() const { return m_text; }

private:
    QLabel *m_text = nullptr;
};
