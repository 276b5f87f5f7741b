/*
 * Creates the popup's two pages and gives them to Assemble, the chooser first, the tag editor
 * second.
 */
#include "legacy/collections/forms/TagsForms.h"

#include "legacy/collections/forms/Tags_CreateForm.h"
#include "legacy/collections/forms/Tags_GatherForm.h"

TagsForms::TagsForms(QWidget *parent)
    : MainPageCollectionsSubFormsBase(parent)
    , m_gather(new Tags_GatherForm(this))
    , m_create(new Tags_CreateForm(this))
{
    Assemble(m_gather, m_create);
}
