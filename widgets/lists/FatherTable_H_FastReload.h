#pragma once

#include "widgets/lists/ListTableCore.h"

#include <QMutex>

class QHBoxLayout;

// The horizontal strip: rows in a box layout on an inner widget placed
// straight in the table (no scroll area, no scroll style); every finished
// load reaches the GUI thread, emits signal_reload() there and gives one build.
class FatherTable_H_FastReload : public ListTableCore
{
    Q_OBJECT

public:
    // The int is not read.
    FatherTable_H_FastReload(QWidget *parent, int unused);

    QHBoxLayout *box_layout() const;
    // Worker thread, at the end of load_data: asks for the build.
    void request_reload();

signals:
    void signal_reload();

public slots:
    void slot_reload();

private:
    QMutex m_reloadMutex;
};
