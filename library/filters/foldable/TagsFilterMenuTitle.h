#pragma once

#include <QLabel>

class My_button_Style_B;
class QGridLayout;

// The chip of a chosen filter value: title, value in blue and a clear button,
// in a thin frame. Hidden while the value is empty or holds "全部"; its clear
// button hides it and asks its filter to forget the choice.
class TagsFilterMenuTitle : public QLabel
{
    Q_OBJECT

public:
    explicit TagsFilterMenuTitle(QWidget *parent);

    QString TitleText() const;
    QString ValueText() const;
    My_button_Style_B *ClearButton() const { return m_clear; }

signals:
    void signal_clear_choose();

public slots:
    void slot_del_button_clicked();
    void Slot_UpdateTitleValue(QString title, QString value);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_value = nullptr;
    My_button_Style_B *m_clear = nullptr;
    QLabel *m_frame = nullptr;
    QWidget *m_parent = nullptr;
};
