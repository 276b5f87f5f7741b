/*
 * Starts a tag filter as a plain widget without a parent.
 */
#include "library/filters/foldable/IF_FoldableTagsFilter.h"

IF_FoldableTagsFilter::IF_FoldableTagsFilter(int, QWidget *) : QWidget(nullptr)
{
}
