#include "updater/windows/Down_loading_show_new.h"

#include "app/AppPaths.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "app/startup/PK_ProcessCout.h"
#include "updater/windows/Down_loading_show_msg_box.h"
#include "updater/windows/Down_loading_show_updating.h"
#include "updater/windows/Down_loading_show_waiting.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/FramelessShadow.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QPalette>
#include <QPixmap>
#include <QTextStream>

namespace {

// The window's picture: a panel with rounded corners within a shadow.
const QSize kPicture(488, 328);
const int kPictureShadow = 4;
const qreal kPanelRadius = 6;

} // namespace

Down_loading_show_new::Down_loading_show_new(bool manual, QWidget *parent)
    : UpdaterTrayWindow(parent), m_manual(manual), m_quitter(UpdaterHooks::Quit)
{
    SetUpWindow(kPicture);
    m_shadowed = FramelessShadow::Dress(this);
    m_background = new QWidget(this);
    if (m_shadowed) {
        m_background->setFixedSize(kPicture);
        ThisWidgetCommon::SetBackgroundPixmap(m_background, QStringLiteral(":/images/bg_downloading.png"), 0, false);
    } else {
        // Where the screen cannot blend the picture's shadow, the window is
        // the panel within it, its rounded corners cut from the window.
        const QRect panel = QRect(QPoint(), kPicture).adjusted(kPictureShadow, kPictureShadow, -kPictureShadow,
                                                                -kPictureShadow);
        setFixedSize(panel.size());
        m_background->setFixedSize(panel.size());
        QPalette palette;
        const QPixmap background = KeptPictures::Pixmap(QStringLiteral(":/images/bg_downloading.png"));
        palette.setBrush(QPalette::Window, background.copy(panel));
        m_background->setPalette(palette);
        m_background->setAutoFillBackground(true);
        FramelessShadow::CutCorners(this, kPanelRadius);
    }
    m_waiting = new Down_loading_show_waiting(this);
    m_updating = new Down_loading_show_updating(this);
    m_msgBox = new Down_loading_show_msg_box(this);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_background, 0, 0);
    layout->addWidget(m_waiting, 0, 0, Qt::AlignCenter);
    layout->addWidget(m_updating, 0, 0, Qt::AlignCenter);
    layout->addWidget(m_msgBox, 0, 0, Qt::AlignCenter);
    m_waiting->hide();
    m_updating->hide();
    m_msgBox->hide();

    connect(m_waiting->CloseButton(), &My_button::clicked, this, &Down_loading_show_new::slot_show_close_box);
    connect(m_waiting->StartButton(), &My_button::clicked, this, &Down_loading_show_new::slot_start_download);
    connect(m_updating->CloseButton(), &My_button::clicked, this, &Down_loading_show_new::slot_show_close_box);
    connect(m_msgBox->OkButton(), &My_button::clicked, this, &Down_loading_show_new::slot_ok_to_quit);

    ShowPage(0);
}

void Down_loading_show_new::SetDownloadArgs(const QString &url, const QString &md5)
{
    m_url = url;
    m_md5 = md5;
}

void Down_loading_show_new::LoadReleaseNotes()
{
    QStringList lines;
    QFile file(DefaultUserDataDir() + QStringLiteral("v"));
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setCodec(GbkCodec());
        while (!in.atEnd())
            lines << in.readLine();
        file.close();
    }
    m_waiting->SetNotes(lines);
}

void Down_loading_show_new::SetProgress(int percent)
{
    m_updating->SetValue(percent);
}

void Down_loading_show_new::ShowPage(int page)
{
    m_page = page;
    m_waiting->setVisible(page == 0);
    m_updating->setVisible(page != 0);
}

void Down_loading_show_new::slot_start_download()
{
    // The main program by its fixed name, whatever the program code says.
    KillProcessByExactName(L"VOQVR.exe");
    ShowPage(1);
    emit signal_begin_downloading(m_url, m_md5);
}

void Down_loading_show_new::slot_show_close_box()
{
    if (m_manual) {
        slot_ok_to_quit();
        return;
    }
    m_msgBox->show();
    m_msgBox->raise();
}

void Down_loading_show_new::slot_ok_to_quit()
{
    qDebug() << "Down_loading_show_new::slot_ok_to_quit()";
    TrayIcon()->hide();
    close();
    m_quitter(0);
}

void Down_loading_show_new::slot_showover()
{
    hide();
}
