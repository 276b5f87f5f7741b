#pragma once

#include <QWidget>

class Clickable_QLabel;
class FoldableTagsFilter_SceneType;
class My_button_Style_B;
class QGridLayout;

// One segment of the segment chooser: a radio mark and its text, 75 x 24.
class FoldableTagsFilter_SceneType_RowItem : public QWidget
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_SceneType_RowItem(QWidget *chooser);

    void SetItemData(int id, const QString &text);
    // False for the segment's own id (nothing changes); otherwise unchosen.
    bool UnchooseIfNotId(int id);
    void SetChosen(bool chosen);
    bool IsChosen() const;
    int Id() const { return m_id; }
    QString Text() const;
    Clickable_QLabel *TextLabel() const { return m_text; }
    My_button_Style_B *Mark() const { return m_mark; }

signals:
    void signal_this_clicked(int id, QString text);

public slots:
    void slot_this_clicked();

private:
    QGridLayout *m_grid = nullptr;
    My_button_Style_B *m_mark = nullptr;
    Clickable_QLabel *m_text = nullptr;
    QWidget *m_chooser = nullptr;
    int m_id = 0;
};
