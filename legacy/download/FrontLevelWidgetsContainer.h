#pragma once

#include "data/records/ShowItemDataModel.h"

#include <QWidget>

class QGridLayout;
class PopupDetailAndDownload;

// A translucent dark layer over the client's window holding the item detail
// popup in its middle; shown by either show slot, hidden when the popup is
// closed. A drag on the dark area moves the main window. Registers itself
// with the UI hub as 90002. GUI thread only.
class FrontLevelWidgetsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit FrontLevelWidgetsContainer(QWidget *parent);

    PopupDetailAndDownload *Popup() const { return m_popup; }

public slots:
    void Slot_LoadDetailImage(QString picture, QString name);
    void Slot_LoadDetailImageAndDownload(ShowItemDataModel &item);
    void Slot_close_detail_and_download();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QGridLayout *m_layout = nullptr;
    PopupDetailAndDownload *m_popup = nullptr;
    QWidget *m_parent = nullptr;
};
