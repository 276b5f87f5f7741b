#include "widgets/kit/edits/FormMyDialogEdits.h"

namespace {

QString ComboStyleB(const QString &font)
{
    return "QComboBox{background-color: rgb(255,255,255);border:1px solid rgb(228,235,241);border-radius:0px;"
           "padding:8px 13px;color: rgb(38,46,52);"
           + font
           + "}QComboBox::drop-down{width: 24px;background: rgb(255,255,255);border-top-right-radius: 4px;"
             "border-bottom-right-radius: 4px;}QComboBox::down-arrow {image: "
             "url(:images/voqvr/item/v1_160707/btn_drop_down.png);}";
}

void FixAndStyle(QWidget *edit, int width, int height, const QString &style)
{
    edit->setFixedSize(width, height);
    edit->setStyleSheet(style);
}

} // namespace

FormMyDialog_ComboBox::FormMyDialog_ComboBox(int width, int height, QWidget *parent) : QComboBox(parent)
{
    FixAndStyle(this, width, height,
                "QComboBox{background-color: rgb(242,242,242);border:1px solid rgb(151,151,151);border-radius:4px;"
                "padding:8px 13px;color: rgb(60,68,74);font:14px;}QComboBox::drop-down{width: 24px;background: "
                "rgb(242,242,242);border-top-right-radius: 4px;border-bottom-right-radius: 4px;}"
                "QComboBox::down-arrow {image: url(:images/voqvr/item/ic_drop_down.png);}");
}

FormMyDialog_ComboBox_B::FormMyDialog_ComboBox_B(int width, int height, QWidget *parent) : QComboBox(parent)
{
    FixAndStyle(this, width, height, ComboStyleB("font:14px;"));
}

FormMyDialog_ComboBox_C::FormMyDialog_ComboBox_C(int width, int height, QWidget *parent) : QComboBox(parent)
{
    FixAndStyle(this, width, height, ComboStyleB("font:bold 12px;"));
}

FormMyDialog_LineEdit::FormMyDialog_LineEdit(int width, int height, QWidget *parent) : QLineEdit(parent)
{
    FixAndStyle(this, width, height,
                "QLineEdit{background:transparent;border: 1px solid rgb(151,151,151);border-radius: 4px;}");
}

FormMyDialog_LineEditB::FormMyDialog_LineEditB(int width, int height, QWidget *parent) : QLineEdit(parent)
{
    FixAndStyle(this, width, height,
                "QLineEdit{background:transparent;border: 1px solid rgb(203,203,203);border-radius: 2px;}");
}

FormMyDialog_LineEdit_C::FormMyDialog_LineEdit_C(int width, int height, QWidget *parent) : QLineEdit(parent)
{
    FixAndStyle(this, width, height,
                "QLineEdit{background:transparent;border: 1px solid rgb(228,235,241);border-radius: 0px;}");
}

#include "moc_FormMyDialogEdits.cpp"
