#include "widgets/kit/tray/PK_QSystemTrayIcon.h"

PK_QSystemTrayIcon::PK_QSystemTrayIcon(QObject *parent) : QSystemTrayIcon(parent) {}

#include "moc_PK_QSystemTrayIcon.cpp"
