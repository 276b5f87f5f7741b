#pragma once

#include <QString>

// A LIKE pattern that matches any text containing `part`: the wildcards of the
// part itself are matched as characters (the query says "escape '\'").
QString ContainsLikePattern(const QString &part);
