#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;

// The program's frameless main window. This first form has the title bar
// (icon, title, minimise and close) and an empty page host; the pages, the
// popup overlay and the tray come with the window's own subsystem.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr, bool startedByAutoStart = false);

    // Builds and shows the window. Called once by start-up right after the constructor.
    void InitWindow();

    bool IsStartedByAutoStart() const { return m_startedByAutoStart; }
    QWidget *PageHost() const { return m_pageHost; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void onCloseClicked();

private:
    QWidget *BuildTitleBar();
    QWidget *BuildPageHost();

    bool m_startedByAutoStart = false;
    bool m_inited = false;
    QWidget *m_titleBar = nullptr;
    QWidget *m_pageHost = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
