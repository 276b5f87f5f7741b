#include "updater/windows/Down_loading_show_waiting_detail.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

Down_loading_show_waiting_detail::Down_loading_show_waiting_detail(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/new/bg_more_detail.png"), 0, true);
    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFixedSize(340, 104);
    m_text->setFrameStyle(QFrame::NoFrame);
    m_text->setStyleSheet(QStringLiteral(
        "QTextEdit{background:transparent;border:0px;color:rgb(133,133,133);font:12px;}"
        "QScrollBar:vertical{width:5px;background:rgb(209,209,209);border-radius:2px;margin:0px;}"
        "QScrollBar::handle:vertical{background:rgb(163,163,163);border-radius:2px;min-height:20px;}"
        "QScrollBar::handle:vertical:hover{background:rgb(133,133,133);}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 9, 11);
    layout->addWidget(m_text, 0, Qt::AlignCenter);
}

void Down_loading_show_waiting_detail::AddLines(const QStringList &lines)
{
    if (lines.size() < 2)
        return;
    QString text;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = QStringLiteral("· %1").arg(ThisStringCommon::ElideText(lines.at(i), 36));
        text += Qt::convertFromPlainText(line, Qt::WhiteSpacePre);
    }
    m_text->setText(QStringLiteral("<qt>%1</qt>").arg(text));
}
