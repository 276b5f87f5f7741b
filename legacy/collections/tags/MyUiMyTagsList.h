#pragma once

#include <QMap>
#include <QMutex>
#include <QWidget>

#include <map>
#include <memory>

class MenuItemDataModel;
class MyUiMyTagsList_Row;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;

// The user's own album tags as a vertical list (24 pixels a tag, at most 385
// high, then it scrolls), one tag chosen at a time. The first reload asks the
// platform for the tags; later ones show the collections driver's list as the
// tag form last left it. Rows are kept and reused; surplus rows are hidden.
class MyUiMyTagsList : public QWidget
{
    Q_OBJECT

public:
    explicit MyUiMyTagsList(QWidget *parent);
    ~MyUiMyTagsList() override;

    void ReloadTags();
    // Shows the row at position chosen and every other one unchosen.
    void ChooseRow(int position);
    // Unchooses every row.
    void ClearChoice();

    // The rows made so far (hidden ones included), by position.
    QList<MyUiMyTagsList_Row *> Rows();
    // The rows showing a tag (surplus rows are hidden), and one row by position.
    int RowCount();
    MyUiMyTagsList_Row *Row(int position);
    // Whether the tags were asked of the platform yet (the first reload does).
    bool IsLoaded() const { return m_loaded; }
    QScrollArea *ScrollArea() const { return m_scroll; }

signals:
    void signal_btn_Iclicked(int _type, int _key);

public slots:
    void slot_this_clicked(int _type, int _key);

private:
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_rowsBox = nullptr;
    QWidget *m_line = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QMutex m_rowsMutex;
    QMap<int, MyUiMyTagsList_Row *> m_rows;
    // The items the rows show, owned here (a row only points at its item).
    std::map<int, std::unique_ptr<MenuItemDataModel>> m_items;
    bool m_loaded = false;
};
