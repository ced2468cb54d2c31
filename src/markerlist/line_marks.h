#pragma once

#include <QList>
#include <QStringView>

// What each line of the notes will come to when the marker list is built, so
// that the user sees it before saving. The same lines and the same test for
// the delimiter as build_marker_lines: a line is a marker here exactly when it
// gives a marker there.
namespace markerlist {

enum class LineKind {
    quiet, // gives no marker and looks like no note: greetings, signatures, blank lines
    marker, // holds the delimiter: gives a marker
    dropped_note, // starts like a note, with a timecode, but holds no delimiter
    left_out, // right under a marker line and starts with no timecode: maybe the
              // rest of a note that the mail wrapped, left out of that marker
};

// Why a dropped note's line nearly holds the delimiter; several may apply.
enum NearMiss : unsigned {
    no_near_miss = 0,
    en_dash = 1u << 0, // U+2013 where the delimiter has a hyphen
    em_dash = 1u << 1, // U+2014 where the delimiter has a hyphen
    full_width_bar = 1u << 2, // U+FF5C where the delimiter has a bar
    other_spaces = 1u << 3, // other white space around or inside the delimiter
    other_case = 1u << 4, // the delimiter in another letter case
    // None of the above, but something else stands after the timecode, where
    // the delimiter would be: the reviewer wrote " - " and the field says " | ".
    other_delimiter = 1u << 5,
};

// What is wrong with a marker's timecode field, as Media Composer reads it.
enum class TimecodeFault {
    none, // hh:mm:ss:ff, or hh:mm:ss;ff for drop frame, each in range
    empty,
    text_before, // a bullet, list number or quote mark before a timecode
    dots, // "." where ":" belongs
    letters,
    hours, // above 23
    minutes, // above 59
    seconds, // above 59
    frames, // above 59
    not_timecode, // any other shape
};

// One line of the notes. Positions count from the start of the text that was
// marked and lie within the line.
struct LineMark
{
    LineKind kind = LineKind::quiet;
    qsizetype begin = 0;
    qsizetype length = 0;

    // A marker: its timecode field (trimmed, as written to the file), where
    // the delimiter stands, and what is wrong with the timecode.
    qsizetype timecode_begin = 0;
    qsizetype timecode_length = 0;
    qsizetype delimiter_begin = 0;
    TimecodeFault timecode_fault = TimecodeFault::none;
    qsizetype text_before_length = 0; // for TimecodeFault::text_before

    // A dropped note: NearMiss flags, and what stands where the delimiter
    // would be, with the white space around it.
    unsigned near_miss = no_near_miss;
    qsizetype near_miss_begin = 0;
    qsizetype near_miss_length = 0;
};

// Marks each line of the text. after_marker tells whether the line just
// above the text gives a marker.
QList<LineMark> mark_lines(QStringView text, QStringView delimiter, bool after_marker = false);

// What a screen reader is told of the whole notes. Line numbers count from 1.
struct MarksSummary
{
    qsizetype markers = 0;
    QList<qsizetype> dropped_notes;
    QList<qsizetype> left_out;
    QList<qsizetype> bad_timecodes; // markers whose timecode has a fault

    qsizetype lines = 0; // read so far
    bool last_line_gives_marker = false;
    bool blank = true; // nothing but white space so far
};

// Reads more of the notes into the summary: lines that follow those it has
// read, so that long notes can be read a piece at a time.
void summarize_more(MarksSummary &summary, QStringView lines, QStringView delimiter);

MarksSummary summarize_marks(QStringView text, QStringView delimiter);

} // namespace markerlist
