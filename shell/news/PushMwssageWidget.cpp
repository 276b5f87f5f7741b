#include "shell/news/PushMwssageWidget.h"

#include "shell/UiDriverManager.h"

PushMwssageWidget::PushMwssageWidget(QWidget *parent)
    : QWidget(nullptr)
{
    Q_UNUSED(parent);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    resize(252, 172);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiPushToast);
}

void PushMwssageWidget::Refresh()
{
    show();
}
