#include "widgets/kit/tray/PK_QSystemTrayIcon.h"

PK_QSystemTrayIcon::PK_QSystemTrayIcon(QObject *parent) : QSystemTrayIcon(parent) {}
