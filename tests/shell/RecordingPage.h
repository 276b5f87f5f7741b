#pragma once

#include <QStringList>
#include <QWidget>

// A page that records what the UI hub asks of it, through the slots the
// library and user centre pages offer.
class RecordingPage : public QWidget
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
    void Refresh(bool reset, bool keepSort) { calls << QString("Refresh(%1,%2)").arg(reset).arg(keepSort); }
    void ReloadCurrentPage(bool reset) { calls << QString("ReloadCurrentPage(%1)").arg(reset); }
    void SwitchPage(int index) { calls << QString("SwitchPage(%1)").arg(index); }
    // The older mini window's bottom part.
    void ShowTransferHistory(int page, bool popup) { calls << QString("ShowTransferHistory(%1,%2)").arg(page).arg(popup); }
};
