#pragma once

#include "frame_rates.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// A timecode read from text as a reviewer writes it: where it stands, what
// is wrong with it as Media Composer reads it, a range of two, and a
// well-formed one moved by hours or by frames.
namespace markerlist {

// Where a text that looks like a timecode stands: its groups of digits run
// from `begin` to `end`.
struct TimecodeSpan
{
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

// The first text at or after `from` that looks like a timecode: three or
// four groups of one or two digits (the last may have three, for
// milliseconds), joined by ":", ";" or ".", one of them at least ":" or
// ";" unless there are four: "01:02:03:04", "1:16:03:04", "01:17:25.08",
// "01.00.00.00", "12:30:00"; not "10:30", a date "18.12.26", a version
// "1.2.3.4.5" or a phone number "555.123.4567". Each character is read once.
TimecodeSpan find_timecode(QStringView text, qsizetype from = 0);

// True when the text holds a text that looks like a timecode.
bool holds_timecode(QStringView text);

// What is wrong with a marker's timecode field, as Media Composer reads it;
// several may apply.
enum TimecodeFault : unsigned {
    no_fault = 0, // hh:mm:ss:ff, or hh:mm:ss;ff for drop frame, each in range
    empty = 1u << 0,
    // Nothing shaped like a timecode, even with the letter O read as a zero:
    // a signature's "Post Producer | Northlight", a phone number.
    no_timecode = 1u << 1,
    text_before = 1u << 2, // a bullet, list number, bracket or word before the timecode
    text_after = 1u << 3, // a bracket or word after it
    dots = 1u << 4, // "." where ":" belongs
    letters = 1u << 5, // letters among the digits: "O" for zero
    shape = 1u << 6, // not four groups of two digits: "1:02:03:04", "01:02:03"
    hours = 1u << 7, // above 23
    minutes = 1u << 8, // above 59
    seconds = 1u << 9, // above 59
    frames = 1u << 10, // above 59
    // At a set frame rate only:
    past_rate = 1u << 11, // frames at or past the frames a second of the rate
    dropped_label = 1u << 12, // a label drop frame skips: "01:01:00;00"
    drop_separator = 1u << 13, // ";" before the frames at a rate without drop frame
};
constexpr unsigned rate_faults = past_rate | dropped_label | drop_separator;

// What a text that find_timecode found is not: four groups of two digits,
// joined by ":" (";" before the frames for drop frame), each in range, and
// at a set rate a label that names a frame.
unsigned clock_faults(QStringView timecode, FrameRate rate);

// A marker's timecode field (trimmed) as read at the rate. Positions count
// from the field's start.
struct TimecodeField
{
    unsigned faults = no_fault;
    // What looks like a timecode in it; the whole field where nothing does.
    qsizetype timecode_begin = 0;
    qsizetype timecode_length = 0;
    // A range: "-", an en dash, "to" or "until" after the timecode, then its
    // end's timecode, which ends the field.
    qsizetype range_end_begin = 0;
    qsizetype range_end_length = 0; // 0 where the field holds no range
    // A range that lasts at a set rate, end after start, from a timecode at
    // the field's start: its length in frames, and it gives a marker that
    // long. 0 for any other.
    qint64 range_frames = 0;
    // A range that gives no marker that long: Media Composer reads no range.
    bool unreadable_range = false;
};
TimecodeField read_timecode_field(QStringView field, FrameRate rate);

// The faults of a marker's timecode field (trimmed), at the rate.
unsigned timecode_faults(QStringView field, FrameRate rate = FrameRate::unset);

// The frame a timecode written hh:mm:ss:ff (or hh:mm:ss;ff) names at a set
// rate; none for any other text, and for a timecode with a fault at the rate.
std::optional<qint64> frame_of_timecode(QStringView timecode, FrameRate rate);

// The frames a range lasts at a set rate, when the marker's timecode field
// (trimmed) is a range and nothing else: two well-formed timecodes, the end
// after the start. 0 for any other field, and where the rate is unset.
qint64 range_frames(QStringView field, FrameRate rate);

// Where a timecode stands that follows `before` in its line.
enum class TimecodePlace {
    start, // it opens the line
    after_prefix, // after a bullet, list number, bracket or one word: "TC", "at"
    inside, // inside a sentence
};

// Before a timecode, a prefix is symbols, list numbers and one word at most
// ("TC", "at", "[", "•", "1."), or a few words that lead to a time ("Also
// at", "And then around", "Check @"); more than that is a sentence.
TimecodePlace place_before(QStringView before);

// A table cell that holds a timecode alone, or after a prefix ("TC", "at",
// "[", "1."), or a range.
bool is_timecode_cell(QStringView cell);

// The hours' two digits of a well-formed timecode moved by `hours`; empty
// where they would leave 00 to 23. Moving needs no frame rate.
QString hours_shifted(QStringView timecode, int hours);

// A well-formed timecode at a set rate moved by `frames`, later or, where
// negative, earlier, written with its own ":" or ";" before the frames;
// none where it would leave the day.
std::optional<QString> timecode_moved(QStringView timecode, qint64 frames, FrameRate rate);

} // namespace markerlist
