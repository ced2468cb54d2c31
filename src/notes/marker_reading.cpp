/*
 * Settles the delimiter text that note lines are searched for.
 */
#include "marker_reading.h"

namespace markerlist {

QString resolve_delimiter(const QString &raw)
{
    const QStringView delimiter = trimmed_view(raw);
    // Typed " - " gives "-"; only the default keeps its outer spaces.
    return delimiter.isEmpty() ? QStringLiteral(" | ") : delimiter.toString();
}

} // namespace markerlist
