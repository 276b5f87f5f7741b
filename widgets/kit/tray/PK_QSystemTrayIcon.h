#pragma once

#include <QSystemTrayIcon>

// A tray icon of the older kit that declares hover signals; the class itself
// never emits them.
class PK_QSystemTrayIcon : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit PK_QSystemTrayIcon(QObject *parent);

signals:
    void signal_enterEvent(QEvent *event);
    void signal_leaveEvent(QEvent *event);
};
