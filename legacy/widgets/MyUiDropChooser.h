#pragma once

#include "data/records/TagItemDataModel.h"

#include <QMap>
#include <QWidget>

class QGridLayout;
class QLabel;
class MyUiDropChooserListMenu;

// An 86 x 20 filter chooser: a title on a picture; a click opens the list of
// entries below it; the chosen entry's name shows in blue and is reported
// with the chooser's id. An entry with a negative id stands for no filter and
// brings the grey title back. GUI thread only.
class MyUiDropChooser : public QWidget
{
    Q_OBJECT

public:
    MyUiDropChooser(QWidget *parent, int chooserId, const QMap<int, TagItemDataModel> &entries, const QString &title);

    void ShowChoice(int id);
    // The name of the first entry in key order with the id; "" when none has it.
    QString NameOfId(int id) const;
    void ResetTitleStyle();

    QLabel *TitleLabel() const { return m_title; }
    MyUiDropChooserListMenu *List() const { return m_list; }

signals:
    void clicked();
    void signal_choose_new(int chooserId, int entryId);

public slots:
    void slot_click_after(int chooserId, int entryId);
    void slot_clicked_btn_drop_down();
    void slot_change_title_name_show(int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();

    QGridLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    MyUiDropChooserListMenu *m_list = nullptr;
    QWidget *m_parent = nullptr;
    int m_chooserId = 0;
    QMap<int, TagItemDataModel> m_entries;
    QString m_titleText;
    bool m_pressed = false;
};
