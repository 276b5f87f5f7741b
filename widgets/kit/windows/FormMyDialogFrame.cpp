#include "widgets/kit/windows/FormMyDialogFrame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

namespace {

MyButtonAlphaBack *FrameButton(FormMyDialogFrame *form, const QString &style, const FormMyDialogFrame::Look &look,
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

FormMyDialogFrame::FormMyDialogFrame(int width, int height, QWidget *host, const Look &look)
    : FormMyDialogBase(width, height, host), m_frameWidth(width), m_frameHeight(height), m_look(look)
{
    m_keyName = QStringLiteral("FormMyDialogBase");
    m_grid = nullptr;
    FormMyDialogFrame::setupUi();
}

void FormMyDialogFrame::setupUi()
{
    if (m_grid)
        return;
    const int width = m_frameWidth;
    const int height = m_frameHeight;
    const Look &look = m_look;
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedSize(width, height);

    m_grid = new QGridLayout();
    QGridLayout *grid = m_grid;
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

    m_close = new My_button(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_title = new QWidget(this);
    m_title->setFixedSize(width, 30);
    ThisWidgetCommon::SetBackgroundColor(m_title, 20, 172, 213, 0);
    m_content = new QWidget(this);
    m_ok = FrameButton(this, look.okStyle, look, QString::fromUtf8("确定"));
    m_cancel = FrameButton(this, look.cancelStyle, look, QString::fromUtf8("取消"));

    setLayout(grid);
    grid->addWidget(m_title, 0, 0, 1, 3);
    grid->addWidget(m_content, 1, 0, 1, 3);
    grid->addWidget(m_cancel, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_ok, 2, 2, Qt::AlignLeft | Qt::AlignVCenter);

    m_close->move(width - m_close->width() - 5, 5);
    m_close->raise();

    QObject::connect(m_ok, &MyButtonAlphaBack::clicked, this, &FormMyDialogBase::slot_btn_window_mbtn_ok_clicked);
    QObject::connect(m_close, &My_button::clicked, this, &FormMyDialogBase::signal_close_clicked);
    QObject::connect(m_cancel, &MyButtonAlphaBack::clicked, this, &FormMyDialogBase::signal_close_clicked);
}

void FormMyDialogFrame::reloadUi() {}

void FormMyDialogFrame::onOkClicked() {}

void FormMyDialogFrame::Slot_ReloadThisUI(QString ui_key_name, QString)
{
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormMyDialogFrame::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormMyDialogFrame::slot_btn_window_mbtn_ok_clicked()
{
    onOkClicked();
}

#include "moc_FormMyDialogFrame.cpp"
