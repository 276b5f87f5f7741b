/*
 * Builds the album chooser with the tag texts and a factory for the tag list.
 */
#include "legacy/collections/forms/Tags_GatherForm.h"

#include "legacy/collections/forms/Tags_GatherForm_ViewTable.h"

namespace {

MainPageCollections_GatherForm_ViewTable *TagChooser(QWidget *form)
{
    return new Tags_GatherForm_ViewTable(form);
}

} // namespace

Tags_GatherForm::Tags_GatherForm(QWidget *host)
    : MainPageCollections_GatherForm(host, {QStringLiteral("更改标签："), 65, QStringLiteral("新建标签")}, TagChooser)
{
}

Tags_GatherForm_ViewTable *Tags_GatherForm::AlbumList() const
{
    // The static cast holds because TagChooser supplies the list; both must name the same type.
    return static_cast<Tags_GatherForm_ViewTable *>(MainPageCollections_GatherForm::AlbumList());
}
