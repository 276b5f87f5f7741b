#pragma once

#include "data/MMSCMibSingleton.h"

#include <QMap>
#include <QMutex>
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

    // UI version counters by key: pages that saw a lower counter reload. The
    // platform login raises "UiVer_Public". A key never raised reads 0.
    void BumpUiVersion(const QString &key);
    int GetUiVersion(const QString &key) const;

signals:
    // Broadcast of Slot_GenericReloadUIByKeyName: every page reloads the area
    // the key names ("UserCenterPageAccount/Nick", "TopBar/Avatar", ...).
    void Signal_GenericReloadUIByKeyName(QString key_name, QString json_data);

public slots:
    void Slot_GenericReloadUIByKeyName(QString key_name, QString json_data);
    // Text notice in the notice bubble (UI id 90003) with the success or the
    // failure icon; nothing happens while no bubble is registered. The bubble
    // offers the invokable SetNoticeIcon(QString) and ShowNotice(QString, int).
    void Slot_show_msg_notice(QString _msg, bool isStateOk = true);

private:
    bool m_inited = false;
    QMap<int, QPointer<QWidget>> m_uis;
    mutable QMutex m_uiVersionMutex;
    QMap<QString, int> m_uiVersions;
};
