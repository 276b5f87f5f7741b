#pragma once

#include "widgets/kit/frames/FrameFold.h"
#include "widgets/kit/windows/FramelessDrag.h"

#include <QWidget>

#include <memory>

class FrameBody;
class QDialogtopbar;

// The frame base of the older kit's modal windows: a picture background with
// corners rounded by 4 px, a transparent title bar that drags the window,
// border pictures and a transparent content area for the subclass.
// Type 1 is an ordinary window that its close button closes. Type 2 is a panel
// that its parent slides in and out: it does not move, its close button folds
// it, and a detached worker steps the fold value between 0 and 200, emitting
// changeform() after each step (its parent's m_FTPlistREF() reads foldValue()).
class PK_From : public QWidget
{
    Q_OBJECT

public:
    PK_From(int width, int height, QWidget *parent, int type);
    ~PK_From() override;

    void resizeFrame(int width, int height);
    void setTitle(const QString &title);

    // The title bar's mouse handling.
    void dragPress(QMouseEvent *event);
    void dragMove(QMouseEvent *event);
    void dragRelease(QMouseEvent *event);

    void toggleFold();
    void setUnfolded(bool unfolded);
    int foldValue() const;
    bool isFolding() const;
    // The pause between fold steps (20 ms); tests pass their own.
    void setFoldSleep(FrameFold::Sleep sleep);

    int type() const { return m_type; }
    QDialogtopbar *titleBar() const { return m_titleBar; }
    QWidget *contentWidget() const { return m_content; }

signals:
    void changeform();

public slots:
    void m_close();
    // The subclass builds (or builds again) its widgets in contentWidget().
    virtual void reloadUi() = 0;
    virtual void deletes(long id);
    virtual void showA();
    virtual void showB();

private:
    void ConnectPanel(QWidget *parent);

    FrameFold m_fold;
    int m_type = 1;
    FramelessDrag m_drag;
    std::unique_ptr<FrameBody> m_body;
    QWidget *m_content = nullptr;
    QDialogtopbar *m_titleBar = nullptr;
};
