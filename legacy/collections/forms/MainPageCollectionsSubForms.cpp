/*
 * Creates the album chooser and the album creation form with this popup as their host, then hands
 * both to the base, which stacks and switches them.
 */
#include "legacy/collections/forms/MainPageCollectionsSubForms.h"

#include "legacy/collections/forms/MainPageCollections_CreateForm.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm.h"

MainPageCollectionsSubForms::MainPageCollectionsSubForms(QWidget *parent)
    : MainPageCollectionsSubFormsBase(parent)
    , m_gather(new MainPageCollections_GatherForm(this))
    , m_create(new MainPageCollections_CreateForm(this))
{
    Assemble(m_gather, m_create);
}
