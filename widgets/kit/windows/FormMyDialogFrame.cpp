#include "widgets/kit/windows/FormMyDialogFrame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/FormMyDialogBase.h"

#include <QGridLayout>

namespace {

MyButtonAlphaBack *FrameButton(FormMyDialogBase *form, const QString &style, const FormMyDialogFrame::Look &look,
                               const QString &text)
{
    auto *button = new MyButtonAlphaBack(form, 1, false);
    button->setStyles(style, style);
    button->setTextStyle(look.textStyle);
    button->setFixedSize(look.buttonSize);
    button->setText(text);
    return button;
}

} // namespace

FormMyDialogFrame::Parts FormMyDialogFrame::Build(FormMyDialogBase *form, int width, int height, const Look &look)
{
    Parts parts;
    ThisWidgetCommon::SetBackgroundColor(form, 255, 255, 255, 0);
    form->setFixedSize(width, height);

    parts.grid = new QGridLayout();
    QGridLayout *grid = parts.grid;
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(0, 0);
    grid->setRowMinimumHeight(0, 30);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 0);
    grid->setRowMinimumHeight(2, 40);
    grid->setRowStretch(3, 0);
    grid->setRowMinimumHeight(3, look.bottomSpace);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    grid->setColumnMinimumWidth(1, look.buttonGap);
    grid->setColumnStretch(2, look.lastColumnStretch);
    grid->setColumnMinimumWidth(2, look.lastColumnMinWidth);

    parts.close = new My_button(2, form);
    parts.close->setImage(":images/voq/common/btn_close_window_2.png");
    parts.title = new QWidget(form);
    parts.title->setFixedSize(width, 30);
    ThisWidgetCommon::SetBackgroundColor(parts.title, 20, 172, 213, 0);
    parts.content = new QWidget(form);
    parts.ok = FrameButton(form, look.okStyle, look, QString::fromUtf8("确定"));
    parts.cancel = FrameButton(form, look.cancelStyle, look, QString::fromUtf8("取消"));

    form->setLayout(grid);
    grid->addWidget(parts.title, 0, 0, 1, 3);
    grid->addWidget(parts.content, 1, 0, 1, 3);
    grid->addWidget(parts.cancel, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(parts.ok, 2, 2, Qt::AlignLeft | Qt::AlignVCenter);

    parts.close->move(width - parts.close->width() - 5, 5);
    parts.close->raise();

    QObject::connect(parts.ok, &MyButtonAlphaBack::clicked, form, &FormMyDialogBase::slot_btn_window_mbtn_ok_clicked);
    QObject::connect(parts.close, &My_button::clicked, form, &FormMyDialogBase::signal_close_clicked);
    QObject::connect(parts.cancel, &MyButtonAlphaBack::clicked, form, &FormMyDialogBase::signal_close_clicked);
    return parts;
}
