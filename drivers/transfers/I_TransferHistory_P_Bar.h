#pragma once

#include <QString>

// Where the transfer history shows the progress of one transfer: a widget
// bound with TransferHistory_DataDriver::SetProgressSink gets the percentage
// of that transfer as decimal text at every progress step. Not a QObject: the
// widget that implements it unbinds itself before it goes.
class I_TransferHistory_P_Bar
{
public:
    virtual ~I_TransferHistory_P_Bar() = default;
    virtual void SetProgressText(QString percent) = 0;
};
