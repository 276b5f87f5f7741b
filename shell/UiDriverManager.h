#pragma once

#include "data/MMSCMibSingleton.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The UI hub: the one mediator between pages, popups, the tray and the data
// drivers. Pages register under numeric UI ids; drivers reach pages only
// through the hub's signals and slots. One instance, created by start-up
// before the main window, living until the process ends.
class UiDriverManager : public QObject, public MMSCMibSingleton<UiDriverManager>
{
    Q_OBJECT

public:
    UiDriverManager();

    // Called once by start-up on the GUI thread right after the instance was
    // created: connects the hub's own signals, the instance channel and the
    // data drivers.
    void Init();
    bool IsInited() const { return m_inited; }

    // UI registry by numeric id. A later registration under the same id
    // replaces the earlier one; a destroyed widget is forgotten.
    void RegisterUi(QWidget *ui, int uiId);
    QWidget *GetUi(int uiId) const;

private:
    bool m_inited = false;
    QMap<int, QPointer<QWidget>> m_uis;
};
