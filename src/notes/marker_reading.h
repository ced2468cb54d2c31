#pragma once

#include "note_lines.h"

#include "timecode/characters.h"
#include "timecode/frame_rates.h"
#include "timecode/timecode_reading.h"

#include <QString>
#include <QStringView>

// The one reading of the markers that the notes give, which every file
// format is made from and the marks follow.
namespace markerlist {

// The delimiter field's text, trimmed, or " | " when that leaves nothing.
// Never empty, never white space alone.
QString resolve_delimiter(const QString &raw);

// Each marker the notes give, in note order, with the one reading of the
// notes that every file format shares: each line that holds the delimiter,
// its timecode field and its comment, both trimmed, and its length in
// frames, 1 but for a range that lasts at a set rate, whose field is then
// its start.
template<typename OnMarker>
void for_each_marker(QStringView text, QStringView delimiter, FrameRate rate, OnMarker on_marker)
{
    // The notes are not trimmed as a whole: that would cut the default
    // delimiter's space off a first or last line and lose its note. Blank
    // lines drop out anyway, since no delimiter is white space alone.
    for_each_line(text, [&](QStringView line) {
        const qsizetype at = line.indexOf(delimiter);
        if (at < 0)
            return;
        QStringView timecode = trimmed_view(line.first(at));
        const QStringView comment = trimmed_view(line.sliced(at + delimiter.size()));
        qint64 length = 1;
        if (rate != FrameRate::unset && timecode.size() > 11) { // a range holds two timecodes
            if (const qint64 frames = range_frames(timecode, rate); frames > 0) {
                timecode = timecode.first(11); // the start, well-formed
                length = frames;
            }
        }
        on_marker(timecode, comment, length);
    });
}

} // namespace markerlist
