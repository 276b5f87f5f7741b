#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class TagsStyleFilter_ViewTable;

// A title and the wrapping pills of every tag of one filter list. A click
// chooses a pill, a second click on it un-chooses it (-1), a click on another
// pill moves the choice; 0 means nothing was chosen yet.
class TagsStyleFilter : public QWidget
{
    Q_OBJECT

public:
    TagsStyleFilter(int listKey, QWidget *parent);

    // The first call loads the tags (on a worker thread); later calls do nothing.
    void LoadOnce();
    // The title; a width above 0 becomes the title column's minimum width.
    void SetTitle(const QString &text, int minimumWidth);
    // Every pill unchosen, the choice 0; nothing is announced.
    void ClearChoose();
    // The line keeps this height and grows to show every pill without a
    // scroll bar when its pills wrap onto more rows than it holds.
    void FitHeightToTags(int height);
    int GetChoosedId() const { return m_chosenId; }
    QString GetChoosedText() const { return m_chosenText; }

    bool IsLoaded() const { return m_loaded; }
    int ListKey() const { return m_listKey; }
    QLabel *TitleLabel() const { return m_title; }
    TagsStyleFilter_ViewTable *ViewTable() const { return m_table; }
    QWidget *Placeholder() const { return m_placeholder; }

signals:
    void signals_clicked_tag_changed(int id);

public slots:
    void slot_my_item_clicked(int id, QString text);
    void slot_no_result(bool fewTags);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitHeight();

    QGridLayout *m_grid = nullptr;
    QLabel *m_title = nullptr;
    TagsStyleFilter_ViewTable *m_table = nullptr;
    QWidget *m_placeholder = nullptr;
    QWidget *m_parent = nullptr;
    bool m_loaded = false;
    int m_chosenId = 0;
    QString m_chosenText;
    int m_listKey = 0;
    bool m_canCancel = true;
    int m_fitHeight = 0;
};
