#pragma once

#include <QDate>
#include <QString>

// The form's settings as the formats read them: the track, and the date
// that names the markers.
namespace markerlist {

// The track field's text, trimmed, or "V1" when that leaves nothing.
QString resolve_track(const QString &raw);

// The date as six digits: two-digit year, month, day ("250307").
QString date_stamp(QDate date);

} // namespace markerlist
