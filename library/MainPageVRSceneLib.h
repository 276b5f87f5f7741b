#pragma once

#include <QWidget>

class QLabel;

// The VR scene library page (UI id 319), the page the main window shows first.
// This least page only names itself and counts its refreshes; the scene grid,
// its searcher and its filters come with their own work.
class MainPageVRSceneLib : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageVRSceneLib(QWidget *parent);

    int refreshCount() const { return m_refreshes; }

public slots:
    // Reloads the page (reset: back to the first page; keepSort: keep the order).
    void Refresh(bool reset, bool keepSort);

private:
    QLabel *m_name = nullptr;
    int m_refreshes = 0;
};
