#pragma once

#include "widgets/kit/windows/FramelessDrag.h"

#include <QWidget>

#include <memory>

class FrameBody;
class QDialogtopbar_A;

// The simpler frame base of the older kit: a modal frameless window with a
// picture background, corners rounded by 4 px, a title bar with the logo
// that drags the window, border pictures and a transparent content area for
// the subclass. Its close button emits signalclose() and closes the window.
class PK_From_A : public QWidget
{
    Q_OBJECT

public:
    PK_From_A(int width, int height, QWidget *parent);
    ~PK_From_A() override;

    void resizeFrame(int width, int height);
    void setTitle(const QString &title);
    void setIcon(const QString &picture);

    void dragPress(QMouseEvent *event);
    void dragMove(QMouseEvent *event);
    void dragRelease(QMouseEvent *event);

    QDialogtopbar_A *titleBar() const { return m_titleBar; }
    QWidget *contentWidget() const { return m_content; }

signals:
    void signalclose();

public slots:
    void m_close();
    // The subclass builds (or builds again) its widgets in contentWidget().
    virtual void reloadUi() = 0;

private:
    FramelessDrag m_drag;
    QDialogtopbar_A *m_titleBar = nullptr;
    std::unique_ptr<FrameBody> m_body;
    QWidget *m_content = nullptr;
};
