#include "widgets/kit/edits/C_myDelegate.h"

#include "app/helpers/ThisLogCommon.h"

#include <QEvent>

C_myDelegate::C_myDelegate() : QStyledItemDelegate(nullptr) {}

bool C_myDelegate::eventFilter(QObject *watched, QEvent *e)
{
    const DebugStream trace(0);
    if (e->type() == QEvent::HoverMove)
        (trace << QString::fromUtf8("在它上面")).End();
    else
        (trace << QString::fromUtf8("不在它上面")).End();
    return QStyledItemDelegate::eventFilter(watched, e);
}

#include "moc_C_myDelegate.cpp"
