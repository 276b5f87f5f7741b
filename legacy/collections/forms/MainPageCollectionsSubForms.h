#pragma once

#include "legacy/collections/forms/MainPageCollectionsSubFormsBase.h"

class MainPageCollections_CreateForm;

// The album popup of the collections pages: page 1 collects a model into an
// album, page 2 creates an album.
class MainPageCollectionsSubForms : public MainPageCollectionsSubFormsBase
{
    Q_OBJECT

public:
    explicit MainPageCollectionsSubForms(QWidget *parent);

    MainPageCollections_GatherForm *GatherForm() const { return m_gather; }
    MainPageCollections_CreateForm *CreateForm() const { return m_create; }

private:
    MainPageCollections_GatherForm *m_gather = nullptr;
    MainPageCollections_CreateForm *m_create = nullptr;
};
