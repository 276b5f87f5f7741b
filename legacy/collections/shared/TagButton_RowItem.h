#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class MyButtonAlphaBack;
class QGridLayout;

// One tag of a tag strip as a rounded button whose width follows its text:
// the hot tags of the album square's top page, the cards of the album and tag
// choosers and the tags of an album are this row, in two sizes. The row keeps
// a key (a tag id or a position); a click on the button shows it chosen (keys
// from 1 on) and reports the key.
class TagButton_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    // What the two sizes of the row differ in.
    struct Look
    {
        int rowHeight;
        int buttonHeight;
        int shadowOffset;
        const char *leaveStyle;
        // The space under the button.
        int gapBelow;
        // A tag that is only shown has no pointing hand.
        bool arrowCursor;
    };

    // The row's key and the button's text (and the width that follows it).
    virtual void SetData(int key, QString name) = 0;
    // When key is this row's: shown unchosen, true.
    bool UnChooseIfId(int key);

    MyButtonAlphaBack *Button() const { return m_button; }

signals:
    void signal_this_clicked(int key);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    TagButton_RowItem(QWidget *table, const Look &look);

    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    QWidget *m_table = nullptr;
    int m_key = 0;
    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_button = nullptr;
};
