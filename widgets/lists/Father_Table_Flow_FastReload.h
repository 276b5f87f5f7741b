#pragma once

#include "widgets/lists/ListTableCore.h"

#include <QMutex>

class FlowLayout;

// The card grid of the running pages: cards in a FlowLayout inside a scroll
// area; every finished load reaches the GUI thread, emits signal_reload()
// there and gives one build. Scrolling onto the end emits
// signal_collide_bottom(). Scroll styles 1 to 3.
class Father_Table_Flow_FastReload : public ListTableCore
{
    Q_OBJECT

public:
    Father_Table_Flow_FastReload(QWidget *parent, int scrollStyle);

    FlowLayout *flow_layout() const;
    // Worker thread, at the end of load_data: asks for the build.
    void request_reload();

signals:
    void signal_reload();
    void signal_collide_bottom();

public slots:
    void slot_reload();
    void slot_scroll_value_changed(int value);

private:
    QMutex m_reloadMutex;
};
