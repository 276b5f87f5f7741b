#pragma once

#include "updater/SN_Updata.h"

class Down_loading_show;

// The second phase of an update run, when the incremental update did not
// succeed: downloads the full installer package (a zip holding the installer
// "Setup"), unpacks it beside the downloaded file into stamp + "_zip" and
// starts the installer silently ("/VERYSILENT"), not waiting for it. Success
// means the installer was there and was started. In the interactive and
// manual modes a small progress window shows the download.
//
// signal_updata_over() comes once, whatever the outcome; IsSuccess() tells it.
class SN_Install : public SN_Updata
{
    Q_OBJECT

public:
    explicit SN_Install(bool automatic, QWidget *parent = nullptr);
    ~SN_Install() override;

    // Returns whether the phase already ended inside the call.
    bool start(const QString &url, const QString &md5);
    void DeleteWindow() override;
    Down_loading_show *Window() const { return m_progress; }

public slots:
    void slot_downOver(int code) override;
    void slot_updateDataReadProgress(qint64 nowt, qint64 total) override;

private:
    bool Install(const QString &packagePath);

    Down_loading_show *m_progress = nullptr;
};
