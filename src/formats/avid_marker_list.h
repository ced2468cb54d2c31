#pragma once

#include "timecode/frame_rates.h"

#include <QString>
#include <QStringList>

// The notes' markers as an Avid marker list, which Media Composer imports:
// six TAB-separated fields a line. Knows nothing of widgets.
namespace markerlist {

// One marker line per note line that holds the delimiter, in note order:
// date_str + "_Notes", timecode, track, color, comment and "1", TAB-separated.
// The timecode is what stands before the first occurrence of the delimiter,
// the comment what stands after it, both trimmed. Other lines are skipped.
// At a set rate, a timecode field that is a range lasting at the rate, "A -
// B", gives a marker at A whose last field is its length in frames.
QStringList build_marker_lines(const QString &text, const QString &track, const QString &delimiter,
                               const QString &color, const QString &date_str,
                               FrameRate rate = FrameRate::unset);

} // namespace markerlist
