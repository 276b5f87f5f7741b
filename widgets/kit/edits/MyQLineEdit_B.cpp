#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QFontMetrics>
#include <QLabel>

MyQLineEdit_B::MyQLineEdit_B(QWidget *parent) : QLineEdit(parent), m_placeholder(new QLabel(this))
{
    m_placeholder->setStyleSheet("color:rgb(92,92,92)");
    m_placeholder->setText(QString::fromUtf8("请输入想搜索的文字"));
    m_placeholder->setGeometry(10, 1, 150, 28);
    connect(this, &QLineEdit::textChanged, this, &MyQLineEdit_B::slot_this_txt_changed);
}

void MyQLineEdit_B::setPlaceholder(const QString &text, const QString &style, const QRect &geometry)
{
    m_placeholder->setStyleSheet(style);
    m_placeholder->setText(text);
    m_placeholder->setGeometry(geometry);
    m_hintHeight = geometry.height();
    FitHintHeight();
}

void MyQLineEdit_B::setPlaceholderText(const QString &text)
{
    m_placeholder->setText(text);
    // A longer hint widens its label rather than losing its last character.
    m_placeholder->ensurePolished();
    const int needed = QFontMetrics(m_placeholder->font()).horizontalAdvance(text) + 2;
    if (needed > m_placeholder->width())
        m_placeholder->resize(needed, m_placeholder->height());
}

void MyQLineEdit_B::slot_this_txt_changed(QString text)
{
    m_placeholder->setVisible(text.isEmpty() && !hasFocus());
    emit signal_this_txt_changed(text);
}

void MyQLineEdit_B::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_placeholder->hide();
}

void MyQLineEdit_B::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    FitHintHeight();
}

void MyQLineEdit_B::FitHintHeight()
{
    // A 28-pixel hint at y 1 in a 27-pixel edit hung out of it: the label
    // ends with the edit (its text stays centred in it).
    m_placeholder->resize(m_placeholder->width(), qMax(0, qMin(m_hintHeight, height() - m_placeholder->y())));
}

void MyQLineEdit_B::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty())
        m_placeholder->show();
}

#include "moc_MyQLineEdit_B.cpp"
