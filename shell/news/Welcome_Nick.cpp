#include "shell/news/Welcome_Nick.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>

Welcome_Nick::Welcome_Nick(QWidget *parent)
    : QWidget(parent)
{
    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    m_pill = new QWidget(this);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);  // the account's nick
    m_outer->addWidget(m_pill, 0, 0, Qt::AlignCenter);
    m_outer->addWidget(m_label, 0, 0, Qt::AlignCenter);

    m_inner = new QGridLayout(m_pill);
    ThisWidgetCommon::ZeroGridLayout(m_inner);
    m_left = new QWidget(m_pill);
    m_middle = new QWidget(m_pill);
    m_right = new QWidget(m_pill);
    ThisWidgetCommon::SetBackgroundPixmap(m_left, QStringLiteral(":/images/voq/hotnews/bg_nick_back_left.png"), 0, true);
    ThisWidgetCommon::SetBackgroundPixmap(m_middle, QStringLiteral(":/images/voq/hotnews/bg_nick_back_midd.png"), 0, false);
    ThisWidgetCommon::SetBackgroundPixmap(m_right, QStringLiteral(":/images/voq/hotnews/bg_nick_back_right.png"), 0, true);
    m_inner->addWidget(m_left, 0, 0);
    m_inner->addWidget(m_middle, 0, 1);
    m_inner->addWidget(m_right, 0, 2);
    m_inner->setColumnStretch(0, 0);
    m_inner->setColumnStretch(1, 1);
    m_inner->setColumnStretch(2, 0);

    m_label->setStyleSheet(QStringLiteral("color:white;font:12px;"));
    m_label->setText(QStringLiteral("您好"));
    m_label->adjustSize();
    m_pill->setFixedWidth(m_label->width() + 16);
}

void Welcome_Nick::SetNick(const QString &nick)
{
    QString shown = nick;
    if (shown.length() > 6)
        shown = shown.left(5) + QStringLiteral("...");
    m_label->setText(QStringLiteral("您好 , [ %1 ]").arg(shown));
    m_label->adjustSize();
    const int wanted = m_label->width() + 16;
    m_pill->setFixedWidth(wanted);
    if (width() < wanted)
        setGeometry(x(), y(), wanted, height());
}

QString Welcome_Nick::Text() const
{
    return m_label->text();
}
