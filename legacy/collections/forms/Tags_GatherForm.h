#pragma once

#include "legacy/collections/forms/MainPageCollections_GatherForm.h"

class Tags_GatherForm_ViewTable;

// "更改标签：": the tag popup's chooser, the album chooser under another
// title whose "新建标签" card and link lead to the popup's tag page.
class Tags_GatherForm : public MainPageCollections_GatherForm
{
    Q_OBJECT

public:
    explicit Tags_GatherForm(QWidget *host);

    Tags_GatherForm_ViewTable *AlbumList() const;
};
