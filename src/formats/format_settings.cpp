/*
 * Reduces the track field and the date to the short strings that marker files carry.
 */
#include "format_settings.h"

#include "timecode/characters.h"

namespace markerlist {

QString resolve_track(const QString &raw)
{
    const QStringView track = trimmed_view(raw);
    return track.isEmpty() ? QStringLiteral("V1") : track.toString();
}

QString date_stamp(QDate date)
{
    // In C++ % keeps the sign, so 100 is added: year -5 gives 95.
    const int year = (date.year() % 100 + 100) % 100;
    return QString::asprintf("%02d%02d%02d", year, date.month(), date.day());
}

} // namespace markerlist
