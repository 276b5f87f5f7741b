#pragma once

#include "legacy/collections/forms/MainPageCollectionsSubFormsBase.h"

class Tags_CreateForm;
class Tags_GatherForm;

// The tag popup: page 1 chooses an album to collect a model into, page 2
// edits an album's tags (the tag page).
class TagsForms : public MainPageCollectionsSubFormsBase
{
    Q_OBJECT

public:
    explicit TagsForms(QWidget *parent);

    Tags_GatherForm *GatherForm() const { return m_gather; }
    Tags_CreateForm *CreateForm() const { return m_create; }

private:
    Tags_GatherForm *m_gather = nullptr;
    Tags_CreateForm *m_create = nullptr;
};
