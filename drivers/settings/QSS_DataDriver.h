#pragma once

#include "data/net/DataCache.h"
#include "app/MMSCMibSingleton.h"

#include <QObject>

// The built-in style sheets of the shared confirm and cancel buttons, kept in
// the text store by group ("common_confirm_button", "common_cancel_button")
// and key ("enter", "leave", "txt"). The sheets are fixed: SetText on this
// driver changes nothing. Created by start-up before the main window.
class QSS_DataDriver : public QObject, public MMSCMibSingleton<QSS_DataDriver>, public DataCache
{
    Q_OBJECT

public:
    QSS_DataDriver();

    // Does nothing: the built-in sheets cannot be replaced.
    void SetText(const QString &group, const QString &key, const QString &text) override;

private:
    void InitStyleSheets();
};
