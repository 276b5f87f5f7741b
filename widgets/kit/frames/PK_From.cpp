#include "widgets/kit/frames/PK_From.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/frames/FrameBody.h"
#include "widgets/kit/frames/QDialogtopbar.h"

#include <QBitmap>
#include <QPixmap>

PK_From::PK_From(int width, int height, QWidget *parent, int type) : QWidget(parent), m_type(type)
{
    const QPixmap background = ThisImageCommon::PixmapOf(QStringLiteral(":/images/chitchat/sys_login_bg.png"));
    if (!background.isNull()) {
        setMask(background.mask());
        ThisWidgetCommon::SetBackgroundBrush(this, background);
    }
    setAttribute(Qt::WA_ShowModal);
    m_content = new QWidget();
    resizeFrame(width, height);
    setAutoFillBackground(true);
    setWindowTitle("Corlith");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_titleBar = new QDialogtopbar(this, m_type);
    m_titleBar->setFixedSize(width, 30);
    m_body = std::make_unique<FrameBody>(this, m_titleBar, m_content, FrameBody::Look::StyleSheet);
    m_fold.SetStepHandler([this] { emit changeform(); });
    if (m_type == 2)
        ConnectPanel(parent);
}

PK_From::~PK_From()
{
    m_fold.Detach();  // a running fold emits nothing more
    (DebugStream(0) << QString::fromUtf8("PK_From析构")).End();
}

// The parent slides the panel by the fold value; the bar's buttons 2 and 3
// switch the panel's views.
void PK_From::ConnectPanel(QWidget *parent)
{
    if (parent && parent->metaObject()->indexOfSlot("m_FTPlistREF()") >= 0)
        connect(this, SIGNAL(changeform()), parent, SLOT(m_FTPlistREF()));
    connect(m_titleBar->button(2), &My_button::clicked, this, &PK_From::showA);
    connect(m_titleBar->button(3), &My_button::clicked, this, &PK_From::showB);
}

void PK_From::resizeFrame(int width, int height)
{
    FrameBody::ResizeFrame(this, m_titleBar, width, height, 23);
}

void PK_From::setTitle(const QString &title)
{
    m_titleBar->setTitle(title);
}

void PK_From::dragPress(QMouseEvent *event)
{
    m_drag.Press(this, event);
}

void PK_From::dragMove(QMouseEvent *event)
{
    m_drag.Move(this, event, m_type == 1);
}

void PK_From::dragRelease(QMouseEvent *)
{
    m_drag.Release(this);
}

void PK_From::toggleFold()
{
    m_fold.Toggle();
}

void PK_From::setUnfolded(bool unfolded)
{
    m_fold.SetUnfolded(unfolded);
}

int PK_From::foldValue() const
{
    return m_fold.Value();
}

bool PK_From::isFolding() const
{
    return m_fold.IsRunning();
}

void PK_From::setFoldSleep(FrameFold::Sleep sleep)
{
    m_fold.SetSleep(std::move(sleep));
}

void PK_From::m_close()
{
    if (m_type == 1) {
        close();
        return;
    }
    m_fold.SetUnfolded(true);
    m_fold.Toggle();
}

void PK_From::deletes(long)
{
}

void PK_From::showA()
{
}

void PK_From::showB()
{
}

#include "moc_PK_From.cpp"
