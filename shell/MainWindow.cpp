#include "shell/MainWindow.h"

#include "app/FileLogger.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const int kTitleBarHeight = 40;

// A four-frame button strip (normal, hover, pressed, disabled) as the
// button's icon set; the generated strips are 4 x 30 by 30 pixels.
QPushButton *StripButton(const QString &resource, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    const QPixmap strip(resource);
    const int w = strip.isNull() ? 30 : strip.width() / 4;
    QIcon icon;
    if (!strip.isNull()) {
        icon.addPixmap(strip.copy(0, 0, w, strip.height()), QIcon::Normal);
        icon.addPixmap(strip.copy(3 * w, 0, w, strip.height()), QIcon::Disabled);
        icon.addPixmap(strip.copy(w, 0, w, strip.height()), QIcon::Active);
    }
    button->setIcon(icon);
    button->setIconSize(QSize(w, strip.isNull() ? 30 : strip.height()));
    button->setFixedSize(w, strip.isNull() ? 30 : strip.height());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QPushButton{border:none;background:transparent;}"
                          "QPushButton:hover{background:rgba(255,255,255,60);}");
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget *parent, bool startedByAutoStart)
    : QWidget(parent), m_startedByAutoStart(startedByAutoStart)
{
    setObjectName("MainWindow");
    setWindowTitle("VOQVR");
    setWindowIcon(QIcon(":/images/app_icon.png"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setMinimumSize(1000, 640);
}

void MainWindow::InitWindow()
{
    if (m_inited)
        return;
    m_inited = true;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = BuildTitleBar();
    m_pageHost = BuildPageHost();
    layout->addWidget(m_titleBar);
    layout->addWidget(m_pageHost, 1);

    resize(1200, 720);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    LogInfo("MainWindow::InitWindow");
}

QWidget *MainWindow::BuildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName("MainTitleBar");
    bar->setFixedHeight(kTitleBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet("#MainTitleBar{background-color:rgb(20,172,213);}");

    auto *icon = new QLabel(bar);
    icon->setPixmap(QPixmap(":/images/app_icon.png").scaled(26, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *title = new QLabel(QString::fromUtf8("VOQVR 设计师平台"), bar);
    title->setStyleSheet("color:#ffffff;font-size:15px;");

    QPushButton *minimise = StripButton(":/images/btn_min.png", bar);
    minimise->setObjectName("btnMin");
    minimise->setToolTip(QString::fromUtf8("最小化"));
    connect(minimise, &QPushButton::clicked, this, &QWidget::showMinimized);
    QPushButton *close = StripButton(":/images/btn_close.png", bar);
    close->setObjectName("btnClose");
    close->setToolTip(QString::fromUtf8("关闭"));
    connect(close, &QPushButton::clicked, this, &MainWindow::onCloseClicked);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(minimise);
    row->addWidget(close);
    return bar;
}

QWidget *MainWindow::BuildPageHost()
{
    auto *host = new QWidget(this);
    host->setObjectName("MainPageHost");
    host->setAttribute(Qt::WA_StyledBackground);
    host->setStyleSheet("#MainPageHost{background-color:#f4f6f8;}");
    auto *welcome = new QLabel(QString::fromUtf8("欢迎使用 VOQVR"), host);
    welcome->setObjectName("MainWelcome");
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet("color:rgb(20,172,213);font-size:28px;");
    auto *layout = new QVBoxLayout(host);
    layout->addWidget(welcome);
    return host;
}

void MainWindow::onCloseClicked()
{
    // Without the tray (it comes with the window's subsystem) closing the
    // window ends the program; quitting on the last closed window is off.
    LogInfo("MainWindow::onCloseClicked");
    QApplication::quit();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_titleBar && event->pos().y() < m_titleBar->height()) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
