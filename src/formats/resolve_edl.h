#pragma once

#include "timecode/frame_rates.h"

#include <QString>
#include <QStringList>

// The notes' markers as an edit decision list (CMX 3600) that DaVinci
// Resolve imports onto the open timeline as markers, with Timelines >
// Import > Timeline Markers from EDL: one event a frame that has a marker,
// and under it the marker's note, colour, name and length. Knows nothing of
// widgets.
namespace markerlist {

// The Resolve marker colour for one of the eight Avid colours: the same
// name where Resolve has it, else the nearest of its sixteen.
QString resolve_color(const QString &avid_color);

// An EDL's event numbers have three digits.
constexpr qsizetype most_edl_events = 999;

struct ResolveEdl
{
    QStringList lines; // empty when it can't be written
    qsizetype events = 0; // the frames that have a marker
    // Markers whose timecode names no frame at the rate: an EDL can't place
    // them, so none is written while there are any.
    qsizetype unplaced = 0;
};

// The markers of the Avid list, read the same way from the notes, at a
// set rate: notes on one frame merged into one marker, in note order,
// events in the order of their frames. Nothing is written (no lines) when a
// marker can't be placed or when there are more than most_edl_events frames.
ResolveEdl build_resolve_edl(const QString &text, const QString &delimiter, const QString &color,
                             const QString &date_str, FrameRate rate);

} // namespace markerlist
