#include "widgets/kit/menus/C_MemuListFrom.h"

#include "widgets/kit/iconlabels/C_Icon_Label.h"

#include <QCursor>
#include <QVBoxLayout>

C_MemuListFrom::C_MemuListFrom(QWidget *parent) : QWidget(parent)
{
    m_box = new QVBoxLayout;
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    setLayout(m_box);
    const char *texts[4] = {"个人资料", "联系人", "系统设置", "退出"};
    for (int i = 0; i < 4; ++i) {
        m_entries[i] = new C_Icon_Label(QString::fromUtf8(texts[i]));
        m_box->addWidget(m_entries[i], 0, Qt::AlignTop);
    }
    setFixedSize(m_width, m_height);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(m_entries[0], &C_Icon_Label::clicked, this, &C_MemuListFrom::click_A);
    connect(m_entries[1], &C_Icon_Label::clicked, this, &C_MemuListFrom::click_B);
    connect(m_entries[2], &C_Icon_Label::clicked, this, &C_MemuListFrom::click_C);
    connect(m_entries[3], &C_Icon_Label::clicked, this, &C_MemuListFrom::click_D);
}

C_Icon_Label *C_MemuListFrom::entry(int index) const
{
    return index >= 0 && index < 4 ? m_entries[index] : nullptr;
}

void C_MemuListFrom::popupAtCursor()
{
    const QPoint cursor = QCursor::pos();
    show();
    setGeometry(cursor.x() - 10, cursor.y() - 10, m_width, m_height);
}

// What the entries are to do is not settled; nothing outside connects to them.
void C_MemuListFrom::click_A() {}
void C_MemuListFrom::click_B() {}
void C_MemuListFrom::click_C() {}
void C_MemuListFrom::click_D() {}

void C_MemuListFrom::this_close()
{
    hide();
}

void C_MemuListFrom::enterEvent(QEvent *) {}

void C_MemuListFrom::leaveEvent(QEvent *)
{
    hide();
}

#include "moc_C_MemuListFrom.cpp"
