#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// The sequence's frame rate, and frames counted by it: a timecode's label
// turned into the number of its frame from 00:00:00:00 and back, drop frame
// included. Knows nothing of widgets.
namespace markerlist {

enum class FrameRate {
    unset,
    fps_23_976,
    fps_24,
    fps_25,
    fps_29_97_drop,
    fps_29_97,
    fps_30,
    fps_48,
    fps_50,
    fps_59_94_drop,
    fps_59_94,
    fps_60,
};

// The frames a second a label counts: 24 at 23.976, 30 at 29.97, 60 at
// 59.94. 0 for unset.
int nominal_frames(FrameRate rate);

// Drop frame skips this many labels at the start of each minute not
// divisible by ten: 2 at 29.97, 4 at 59.94; 0 at a rate without it.
int dropped_each_minute(FrameRate rate);

// A timecode's four groups.
struct Clock
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    friend bool operator==(const Clock &a, const Clock &b)
    {
        return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds
            && a.frames == b.frames;
    }
};

// The frames of a day at the rate: 24 hours of labels.
qint64 frames_a_day(FrameRate rate);

// The frame a label names, counted from 00:00:00:00; none when the label
// names no frame at the rate: groups out of range, frames at or past the
// nominal frames, or a label drop frame skips. Unset names none.
std::optional<qint64> frame_of(const Clock &clock, FrameRate rate);

// The label of a frame of the day (0 to frames_a_day - 1) at a set rate.
Clock clock_of(qint64 frame, FrameRate rate);

// The groups of a timecode written hh:mm:ss:ff, or hh:mm:ss;ff; none for
// any other text.
std::optional<Clock> clock_in(QStringView timecode);

// The clock written hh:mm:ss:ff, with `before_frames` (":" or ";") before
// the frames.
QString timecode_text(const Clock &clock, QChar before_frames);

// The frames an offset typed as a timecode counts at the rate, signed: "+"
// or "-", or neither for later, then hh:mm:ss:ff, white space around; none
// for any other text, and for a label that names no frame at the rate.
std::optional<qint64> offset_frames(QStringView typed, FrameRate rate);

} // namespace markerlist
