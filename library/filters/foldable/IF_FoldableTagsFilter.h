#pragma once

#include <QWidget>

// The tag filters of the library pages as the pages see them: build, reload
// when needed, forget the choice, and the chosen tag id (0 = "全部"). Built
// without a Qt parent; the page's layout adopts it.
class IF_FoldableTagsFilter : public QWidget
{
    Q_OBJECT

public:
    // Both arguments are ignored here: a concrete filter keeps what it needs.
    IF_FoldableTagsFilter(int listKey, QWidget *page);

public slots:
    virtual void BuildUi() = 0;
    virtual void Refresh() = 0;
    virtual void ClearChoose() = 0;
    virtual int GetChoosedId() = 0;
};
