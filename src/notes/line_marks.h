#pragma once

#include "timecode/frame_rates.h"
#include "timecode/timecode_reading.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

// The marks: what each line of the notes will come to in a file, so that the
// user sees it before saving. The same lines and the same test for the
// delimiter as the reading of the markers: a line is a marker here exactly
// when it gives a marker there.
namespace markerlist {

enum class LineKind {
    quiet, // gives no marker and looks like no note: greetings, signatures, blank lines
    marker, // holds the delimiter: gives a marker
    dropped_note, // holds a timecode, so it looks like a note, but holds no delimiter
    left_out, // continues the note above, as a mail wraps a long line: left
              // out of that note's marker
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

// What else about a line needs a look; several may apply.
enum LineAlert : unsigned {
    no_alert = 0,
    // It starts with ">": quoted from an earlier mail, where a note was
    // already read. Only lines that hold a timecode or the delimiter, and
    // the rest of such a note.
    quoted = 1u << 0,
    // A marker holds a TAB, which starts a field of its own in the file, or
    // a character that can't be seen: any other control or format character.
    invisible = 1u << 1,
    // A marker's comment holds a second note: a well-formed timecode, then
    // the delimiter, after some text.
    two_notes = 1u << 2,
    // A marker's timecode field holds a range: a timecode, "-", an en dash,
    // "to" or "until", and a second timecode.
    range = 1u << 3,
    // A row of a table of notes: cells split by TABs, or comma-separated
    // values, one cell a timecode; the others would not be its comment.
    table_row = 1u << 4,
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
    qsizetype field_begin = 0;
    qsizetype field_length = 0;
    qsizetype delimiter_begin = 0;
    unsigned faults = no_fault;
    // A marker's comment (trimmed, as written to the file).
    qsizetype comment_begin = 0;
    qsizetype comment_length = 0;

    // LineAlert flags; for a range, its end's timecode, and for two notes,
    // the second note's timecode.
    unsigned alerts = no_alert;
    qsizetype range_end_begin = 0;
    qsizetype range_end_length = 0;
    qsizetype second_note_begin = 0;
    qsizetype second_note_length = 0;
    // A range that lasts at the rate, end after start, which gives a marker
    // that long, with no alert: its length in frames. 0 for any other.
    qint64 range_frames = 0;

    // The timecode: in a marker's field what looks like one (the whole field
    // where nothing does), in a dropped note the first text that looks like
    // one, and where it stands in the line.
    qsizetype timecode_begin = 0;
    qsizetype timecode_length = 0;
    TimecodePlace place = TimecodePlace::start;

    // A dropped note: NearMiss flags, and what stands where the delimiter
    // would be, with the white space around it.
    unsigned near_miss = no_near_miss;
    qsizetype near_miss_begin = 0;
    qsizetype near_miss_length = 0;
};

// Mail wraps long lines at 60 to 80 columns. A line under a note continues
// it when that note's line looks wrapped: had the next line's first word fit
// on it, within the widest line around, the mail would have put it there.
// A note broken by hand continues too, whatever its width: the line under
// it starts in lower case, or the line above ends mid-sentence. A sign-off
// never continues a note, nor a name alone unless the line above ends on a
// comma or a word such as "and" or "the".
constexpr qsizetype narrowest_wrap = 60;
constexpr qsizetype widest_wrap = 100; // a longer line was not wrapped by a mail client
constexpr int widths_seen = 20; // the lines above whose width tells the wrap
constexpr int longest_wrapped_note = 20; // lines of one note, its first included

// What the lines read so far tell about the next one. The marks of a line
// depend on no more than lines_read_above lines above it: marking from that
// many lines above with a fresh LinesAbove gives the same marks.
struct LinesAbove
{
    int note_lines = 0; // lines of the note that the last line belongs to; 0 for none
    bool quoted_note = false; // that note is quoted from an earlier mail
    bool marker_note = false; // that note gives a marker
    bool ends_mid_sentence = false; // the last line ends with no closing punctuation
    bool ends_on_a_joining_word = false; // on a comma, "and", "the"...
    qsizetype last_length = 0;
    std::array<qsizetype, widths_seen> widths {}; // of lines with a space inside
    int next_width = 0;
    // Lines of a row of comma-separated values whose quoted field is still
    // open at the last line; 0 for none.
    int record_lines = 0;
};
constexpr int lines_read_above = longest_wrapped_note + widths_seen;

// Marks each line of the text, which follows the lines that left `above`,
// and leaves `above` as the text's last line leaves it.
// Each timecode is checked at the rate, unless it is unset.
QList<LineMark> mark_lines(QStringView text, QStringView delimiter, LinesAbove &above,
                           FrameRate rate = FrameRate::unset);
QList<LineMark> mark_lines(QStringView text, QStringView delimiter,
                           FrameRate rate = FrameRate::unset);

// The delimiter that, typed in the Delimiter field, turns this dropped note
// into a marker whose timecode field is exactly its timecode: what stands
// after the timecode or the near miss, resolved as the field resolves it.
// Empty when there is none.
QString delimiter_for(QStringView line, const LineMark &mark);

// True when every line of the notes that gives a marker with the delimiter
// `now` gives exactly the same marker with `instead`.
bool keeps_every_marker(QStringView notes, QStringView now, QStringView instead);

// A sign-off, which ends the notes rather than continuing one: "Thanks",
// "Cheers", "Best, Sam", "Sent from my phone", a name alone, a phone number;
// or a greeting, "Hi all", which starts another part of the mail.
bool is_sign_off(QStringView line);

// Where the first line of the text that needs a look starts; -1 where none
// does. Reads no further than that line.
qsizetype first_line_to_look_at(QStringView text, QStringView delimiter,
                                FrameRate rate = FrameRate::unset);

// True when the line, as marked, gives no marker it was meant to, or a
// marker that Media Composer may not read or that holds what the note did
// not mean.
bool needs_a_look(const LineMark &mark);

// A marker whose timecode field Media Composer may not read as a timecode.
bool has_unreadable_timecode(const LineMark &mark);

// What a screen reader is told of the whole notes. Line numbers count from 1.
// A line is in each list that fits it.
struct MarksSummary
{
    qsizetype markers = 0;
    QList<qsizetype> dropped_notes;
    QList<qsizetype> left_out;
    QList<qsizetype> bad_timecodes; // markers whose timecode itself has a fault
    QList<qsizetype> off_rate; // markers whose timecode names no frame at the rate alone
    QList<qsizetype> text_beside; // markers with only a bullet or bracket beside it
    QList<qsizetype> no_timecodes; // markers with no timecode at all
    QList<qsizetype> quoted; // lines quoted from an earlier mail
    QList<qsizetype> invisible; // markers with a TAB or an invisible character
    QList<qsizetype> two_notes; // markers that hold two notes
    QList<qsizetype> ranges; // markers whose timecode field holds a range
    QList<qsizetype> table_rows; // rows of a table, told as such alone

    // Lines that need a look, each once: those that give no marker, and
    // markers whose timecode Media Composer may not read.
    qsizetype to_look_at = 0;
    qsizetype giving_no_marker = 0;
    qsizetype unreadable_timecodes = 0;
    // The other markers that need a look, each once: those that hold two
    // notes, those that hold what can't be seen, and any other.
    qsizetype markers_of_two_notes = 0;
    qsizetype markers_with_invisible = 0;
    qsizetype other_markers = 0;

    qsizetype lines = 0; // read so far
    LinesAbove above;
    bool blank = true; // nothing but white space so far

    qsizetype lines_to_look_at() const { return to_look_at; }
};

// Reads more of the notes into the summary: lines that follow those it has
// read, so that long notes can be read a piece at a time.
void summarize_more(MarksSummary &summary, QStringView lines, QStringView delimiter,
                    FrameRate rate = FrameRate::unset);

MarksSummary summarize_marks(QStringView text, QStringView delimiter,
                             FrameRate rate = FrameRate::unset);

} // namespace markerlist
