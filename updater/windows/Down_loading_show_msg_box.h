#pragma once

#include <QWidget>

class My_button;

// The question over the update window whether to quit the update: a veil
// over the whole page with a box of close, cancel and OK.
class Down_loading_show_msg_box : public QWidget
{
    Q_OBJECT

public:
    explicit Down_loading_show_msg_box(QWidget *parent = nullptr);

    My_button *CloseButton() const { return m_close; }
    My_button *CancelButton() const { return m_cancel; }
    My_button *OkButton() const { return m_ok; }

public slots:
    void slot_close_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_box = nullptr;
    My_button *m_close = nullptr;
    My_button *m_ok = nullptr;
    My_button *m_cancel = nullptr;
};
