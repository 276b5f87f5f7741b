#pragma once

#include "widgets/lists/Father_Table_Flow_FastReload.h"

// What the task pages' card grids share: white, with nothing to fetch (a
// load only asks for the build, which makes the cards from what the page
// handed over).
class TaskCardTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    explicit TaskCardTable(QWidget *owner);
    ~TaskCardTable() override;

    // Load thread: only the build is asked for.
    void load_data(int arg) override;

signals:
    void signals_no_result(bool empty);

public slots:
    void slot_collide_bottom();

protected:
    QWidget *m_owner = nullptr;
    int m_projectId = 0;
};
