#pragma once

#include "line_marks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What can be done, in one step, about a line that the marks flag: edits of
// the notes that the user could have typed, so that the line gives the
// marker it was meant to. The comment is never touched, except that the
// rest of a wrapped note joins it.
namespace markerlist {

// Replace `length` characters at `begin` with `text`. Positions count from
// the start of the text that was marked.
struct Edit
{
    qsizetype begin = 0;
    qsizetype length = 0;
    QString text;

    friend bool operator==(const Edit &a, const Edit &b)
    {
        return a.begin == b.begin && a.length == b.length && a.text == b.text;
    }
};

enum class FixKind {
    // A dropped note: what stands after its timecode becomes the delimiter,
    // and what stands before it (a bullet, "TC", a bracket) goes.
    delimiter,
    // A marker: the bullet, bracket or word beside its timecode goes.
    text_beside,
    // A marker: its timecode written as hh:mm:ss:ff.
    timecode,
    // The lines left out under a note join it, each after one space.
    join,
    // A marker line that holds no timecode, a signature's: the line goes.
    delete_line,
    // A marker: each TAB in it becomes a space, each invisible character goes.
    invisible,
    // A marker that holds two notes: the line is split before the second.
    split,
    // A marker whose timecode field holds a range: the end goes into the
    // comment, "01:05:10:00 | (to 01:05:14:00) Music".
    range,
    // A line quoted from an earlier mail: the line goes.
    delete_quoted,
    // A line that needs a look, has no other fix and is no note (a sentence
    // with a time in it, a marker with no timecode): the line goes, so that
    // the count can reach nothing left to look at. Never alike with another.
    delete_this_line,
    // A row of a table of notes: the line becomes its note line, timecode,
    // delimiter, note, as a pasted table's row does. Making them all also
    // deletes the header row above them.
    table_row,
};

// How a timecode fix reads the timecode.
enum class Reading {
    none,
    written_out, // only one reading: one-digit groups padded, "." for ":" replaced
    dot_as_frames, // "01:17:25.08": the "." stands before frames, non-drop
    dot_as_drop_frame, // "01:17:25.08": the "." marks drop frame, as ";" does
    hours_minutes_seconds, // "01:02:03": no frames, which are 00
    minutes_seconds_frames, // "01:02:03": no hours, which are 00
    next_frame, // a label drop frame skips: the next label that names a frame
    without_drop_frame, // ";" before the frames at a rate without drop frame: ":"
};

struct Fix
{
    FixKind kind = FixKind::delimiter;
    Reading reading = Reading::none;
    // Fixes with the same kind and the same `like` are alike: one fix-all
    // makes them all. It names the near miss, the prefix's shape, the reading.
    QString like;
    // For telling the user what the fix does: what goes (the prefix, the text
    // beside a timecode, the timecode as it stands), what is replaced with
    // the delimiter (trimmed; empty where it is white space), and what comes.
    QString removed; // before the timecode
    QString removed_after; // after the timecode, in a marker's field
    QString replaced;
    QString written;
    QList<Edit> edits; // in order, none overlapping
    // An invisible fix, or a delimiter fix whose separator holds a character
    // that can't be seen: each kind of such character, in the order found.
    QString invisible;
    // A row's fix: the names of the columns its note line leaves out, each
    // once.
    QStringList columns_left_out;
};

// The fixes for the line marks[line] of `text`, which was marked with
// `delimiter` and `rate` into `marks`: none, one, or one for each likely
// reading, which at a set rate names a frame at it. A line left out under a
// note gets the same join as the note's first line.
QList<Fix> fixes_for_line(QStringView text, const QList<LineMark> &marks, qsizetype line,
                          QStringView delimiter, FrameRate rate = FrameRate::unset);

// Every line's fixes, each fix once, in the order of the lines.
QList<Fix> fixes_for_all(QStringView text, const QList<LineMark> &marks, QStringView delimiter,
                         FrameRate rate = FrameRate::unset);

// The fixes of every line that are alike with `fix`, made one: their edits
// in order. `count` is how many lines they fix.
Fix all_alike(QStringView text, const QList<LineMark> &marks, const Fix &fix, QStringView delimiter,
              qsizetype *count = nullptr, FrameRate rate = FrameRate::unset);

// The text with the edits made; they are in order and none overlap.
QString edited(QStringView text, const QList<Edit> &edits);

// Every well-formed timecode of a line that gives a marker, moved by `hours`
// (+1 or -1): its hours' two digits replaced, a range's well-formed end with
// its start. A line whose timecode would leave 00 to 23 is not moved.
// Moving needs no frame rate.
QList<Edit> hours_moved(QStringView text, const QList<LineMark> &marks, int hours);

// Every timecode of a line that gives a marker, well-formed at a set rate,
// moved by `frames` (later, or earlier where negative), with a range's end
// that names a frame at the rate; a line whose timecodes would leave the
// day is left.
struct TimecodesMoved
{
    QList<Edit> edits;
    qsizetype lines = 0; // moved
    qsizetype left = 0; // left as they are: they would leave the day
};
TimecodesMoved timecodes_moved(QStringView text, const QList<LineMark> &marks, qint64 frames,
                               FrameRate rate);

// True when the delimiter `instead`, typed in the Delimiter field in place
// of `now`, turns every note that gives no marker now into a marker with a
// well-formed timecode, keeps every marker there is as it is, and makes no
// other line a marker.
bool makes_every_note_a_marker(QStringView notes, QStringView now, QStringView instead);

} // namespace markerlist
