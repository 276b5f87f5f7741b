#include "store/LikePattern.h"

QString ContainsLikePattern(const QString &part)
{
    QString escaped = part;
    escaped.replace('\\', "\\\\");
    escaped.replace('%', "\\%");
    escaped.replace('_', "\\_");
    return '%' + escaped + '%';
}
