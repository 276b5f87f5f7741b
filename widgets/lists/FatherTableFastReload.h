#pragma once

#include "widgets/lists/Father_Table.h"

#include <QMutex>

// The vertical list whose finished load reaches the GUI thread and emits
// signal_reload() there instead of the timer: every finished load gives one
// build, at once.
class FatherTableFastReload : public Father_Table
{
    Q_OBJECT

public:
    FatherTableFastReload(QWidget *parent, int scrollStyle);

    // Worker thread, at the end of load_data: asks for the build.
    void request_reload();

signals:
    void signal_reload();

public slots:
    void slot_reload();

private:
    QMutex m_reloadMutex;
};
