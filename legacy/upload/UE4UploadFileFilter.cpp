/*
 * Turns a file dialog filter into a list of suffixes and tests paths against it. Accepts parses
 * the filter anew on each call and keeps no state.
 */
#include "legacy/upload/UE4UploadFileFilter.h"

#include <QFileInfo>
#include <QRegularExpression>

QStringList UE4UploadFileFilter::Suffixes(const QString &filter)
{
    QStringList suffixes;
    // Matches innermost parentheses only, as the captured text may hold no parenthesis itself.
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    auto groups = group.globalMatch(filter);
    while (groups.hasNext()) {
        const QStringList patterns = groups.next().captured(1).split(blanks, Qt::SkipEmptyParts);
        for (const QString &pattern : patterns) {
            if (!pattern.startsWith(QLatin1String("*.")))
                continue;
            const QString suffix = pattern.mid(2);
            if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))
                || suffix.contains(QLatin1Char('[')))
                continue;
            suffixes << suffix;
        }
    }
    return suffixes;
}

bool UE4UploadFileFilter::Accepts(const QString &filter, const QString &path)
{
    // The complete suffix of "photo.v2.jpg" is "v2.jpg", so the filter "(*.jpg)" does not take
    // that file.
    const QString suffix = QFileInfo(path).completeSuffix();
    return !suffix.isEmpty() && Suffixes(filter).contains(suffix, Qt::CaseSensitive);
}
