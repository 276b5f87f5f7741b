#pragma once

#include <QStringList>
#include <QWidget>

class My360PanoPage_ListView;
class QGridLayout;
class SelectPagesBar;
class Ui_ShowNoResult;

// The panorama grid with its no-result picture and its page bar.
class My360PanoPage_Frame : public QWidget
{
    Q_OBJECT

public:
    explicit My360PanoPage_Frame(QWidget *parent);

    void RequestLoad();
    My360PanoPage_ListView *ListView() const { return view_table; }
    SelectPagesBar *PageBar() const { return page_bar; }
    Ui_ShowNoResult *NoResult() const { return label_no_result; }

signals:
    void signal_item_choosed(int);
    void signal_rows_rebuilt();

public slots:
    void slot_no_result(bool none);
    void Slot_SelectBarNeedChange(int page, int count);
    void slot_my_item_clicked(int id, QString text);
    void slot_choose_item_all(bool chosen);

private:
    QGridLayout *layout = nullptr;
    My360PanoPage_ListView *view_table = nullptr;
    Ui_ShowNoResult *label_no_result = nullptr;
    SelectPagesBar *page_bar = nullptr;
};
