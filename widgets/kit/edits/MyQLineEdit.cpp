#include "widgets/kit/edits/MyQLineEdit.h"

#include <QLabel>

MyQLineEdit::MyQLineEdit(QWidget *parent) : QLineEdit(parent), m_placeholder(new QLabel(this))
{
    m_placeholder->setStyleSheet("color:rgb(92,92,92)");
    m_placeholder->setText(QString::fromUtf8("请输入想搜索的文字"));
    m_placeholder->setGeometry(10, 1, 120, 22);
}

void MyQLineEdit::setPlaceholder(const QString &text, const QString &style, const QRect &geometry)
{
    m_placeholder->setStyleSheet(style);
    m_placeholder->setText(text);
    m_placeholder->setGeometry(geometry);
}

void MyQLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_placeholder->hide();
}

void MyQLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty())
        m_placeholder->show();
}

#include "moc_MyQLineEdit.cpp"
