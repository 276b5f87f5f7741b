#pragma once

#include "data/records/IdNameRecord.h"

namespace Json { class Value; }

// One entry of a tag or filter list (style, space and brand tags, drop-down
// filters, registrant roles).
class TagItemDataModel : public IdNameRecord
{
public:
    using IdNameRecord::IdNameRecord;

    // "id" and "name" of a list element; a missing or wrong-typed member keeps
    // its default.
    static TagItemDataModel FromJson(const Json::Value &element);
};
