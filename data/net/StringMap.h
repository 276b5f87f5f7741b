#pragma once

#include <QMap>
#include <QString>

// Text keys to text values, ordered by key: the argument bag that drivers, the
// task queue and the UI hub pass around. Qt already knows QMap<QString, QString>
// as a meta-type; queued connections register the name with
// qRegisterMetaType<StringMap>("StringMap").
typedef QMap<QString, QString> StringMap;
