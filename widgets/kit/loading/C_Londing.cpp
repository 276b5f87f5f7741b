#include "widgets/kit/loading/C_Londing.h"

#include "app/helpers/ThisImageCommon.h"

#include <QBrush>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString Wrapped(const QString &text)
{
    return "<div style='  font-weight:600; font-size:12px;'><b>" + text + "</b></div>";
}

} // namespace

C_Londing::C_Londing(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    hide();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(backgroundRole(), QBrush(ThisImageCommon::PixmapOf(QStringLiteral(":/images/loading_bg.png"))));
    setPalette(palette);

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::RichText);
    m_message->setText(Wrapped(QString::fromUtf8("正在获取远程数据，请稍等……")));
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    m_bar = new QProgressBar(this);
    m_bar->setMinimum(0);
    m_bar->setMaximum(0);
    m_bar->setFixedSize(200, 20);
    m_bar->setTextVisible(false);

    m_grid = new QGridLayout(this);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnMinimumWidth(1, 200);
    m_grid->setColumnStretch(2, 1);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowMinimumHeight(1, 30);
    m_grid->setRowStretch(2, 0);
    m_grid->setRowMinimumHeight(2, 25);
    m_grid->setRowStretch(3, 0);
    m_grid->setRowMinimumHeight(3, 30);
    m_grid->setRowStretch(4, 1);
    m_grid->addWidget(m_message, 1, 1, Qt::AlignCenter);
    m_grid->addWidget(m_bar, 2, 1, Qt::AlignCenter);
    m_grid->addWidget(m_cancel, 3, 1, Qt::AlignCenter);

    connect(m_cancel, &QPushButton::clicked, this, &C_Londing::slot_click);
}

void C_Londing::ShowMessage(const QString &text, bool cancellable)
{
    m_message->setText(Wrapped(text));
    m_cancel->setVisible(cancellable);
}

void C_Londing::setMessage(const QString &text, int mode)
{
    switch (mode) {
    case 0:
        ShowMessage(QString::fromUtf8("正在获取远程数据，请稍等……"), true);
        break;
    case 1:
        ShowMessage(QString::fromUtf8("登录中，请稍等……"), false);
        break;
    case 2:
        ShowMessage(QString::fromUtf8("正在加载用户数据，请稍等……"), false);
        break;
    case 3:
        ShowMessage(text.toHtmlEscaped(), false);
        break;
    case 4:
        ShowMessage(text.toHtmlEscaped(), true);
        break;
    default:
        break;
    }
}

QString C_Londing::text() const
{
    return m_message->text();
}

void C_Londing::slot_click()
{
    hide();
    emit this_delete();
}

#include "moc_C_Londing.cpp"
