#pragma once

#include "legacy/widgets/Ui_BarWidgetFrame.h"

class QGridLayout;
class QTextEdit;
class Ui_LongTxtEditer;

// The long text box's popup: the whole text in a text edit; "保存" hands the
// edited text on (signal_change_status), "关闭" only hides.
class Ui_LongTxtEditer_Detail : public Ui_BarWidgetFrame
{
    Q_OBJECT

public:
    Ui_LongTxtEditer_Detail(int width, int height, QString title, QString pictureFolder, Ui_LongTxtEditer *owner);

    void SetPlainText(QString text);
    void SetEditStyle(QString styleSheet);
    QTextEdit *TextEdit() const { return m_edit; }

signals:
    void signal_change_status(QString text);

protected:
    void OnOk() override;

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_content = nullptr;
    QTextEdit *m_edit = nullptr;
    Ui_LongTxtEditer *m_owner = nullptr;
};
