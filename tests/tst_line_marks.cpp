/*
 * Checks how lines of pasted review notes are sorted into markers, dropped notes, rests of wrapped
 * notes and quiet lines, and which faults and alerts a line carries. Table-driven tests pin single
 * cases: QTest fills a table from a function ending in `_data`, then runs the function of the same
 * name without that ending once per row. Other tests build notes from seeded random generators and
 * compare the marks with lists of kinds written down while the text is built, or with the output
 * of build_marker_lines. Most calls go through mark_lines or summarize_marks, with positions
 * checked by cutting the marked stretch out of the text again. State passes between calls in two
 * places, where lines are fed one at a time and have to come in order from the top.
 */
#include "formats/avid_marker_list.h"
#include "notes/line_marks.h"
#include "notes/pasted_text.h"
#include "timecode/characters.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using markerlist::LineKind;
using markerlist::LineMark;
using markerlist::TimecodePlace;

// Table columns hold their values as Qt meta-types, so the types used in addColumn and QFETCH are
// declared here. The macro has to stand outside every namespace, hence the qualified names.
Q_DECLARE_METATYPE(LineKind)
Q_DECLARE_METATYPE(markerlist::FrameRate)
Q_DECLARE_METATYPE(TimecodePlace)

namespace {

// The one mark of a one-line text.
LineMark mark_of(const QString &line, const QString &delimiter)
{
    const QList<LineMark> marks = markerlist::mark_lines(line, delimiter);
    // A text that splits into several lines, or none, gives a default-constructed mark instead of
    // the first line's. Rows read through this helper therefore have to hold one line without a
    // break, or their comparisons are made against an empty mark.
    return marks.size() == 1 ? marks.first() : LineMark {};
}

// Reduces the notes to one kind per line, in order, so that a whole text compares with a plain
// list. An empty line has its place in that list too, which is why the expected lists below hold a
// quiet entry for it.
QList<LineKind> kinds_of(const QString &notes, const QString &delimiter = " | ")
{
    QList<LineKind> kinds;
    for (const LineMark &mark : markerlist::mark_lines(notes, delimiter))
        kinds << mark.kind;
    return kinds;
}

// Words from review notes, to make comments of any length.
const QStringList words {"the",  "shot",  "of",     "car",  "is",       "too",   "long",
                         "trim", "it",    "by",     "two",  "seconds",  "and",   "make",
                         "sure", "music", "still",  "hits", "cut",      "grade", "warmer",
                         "less", "red",   "in",     "skin", "dialogue", "dip",   "under",
                         "line", "hold",  "before", "wide", "close-up", "boom",  "frame"};

// Adds whole words until the text has at least `length` characters, so it may run past it: with
// length 10, "the shot" has 8 and a further " warmer" makes 15. With the longest words at 8
// characters the excess is at most 8. A length of 1 gives a single word. The words are in lower
// case and hold no digit and no bar, so a comment can bring in neither a timecode nor a second " |
// ".
QString comment(QRandomGenerator &random, int length)
{
    QString text = words[random.bounded(int(words.size()))];
    while (text.size() < length)
        text += ' ' + words[random.bounded(int(words.size()))];
    return text;
}

// Breaks the line as a mail client does: each line as long as it may be
// without passing `width`, broken at a space.
QStringList wrapped(const QString &line, int width)
{
    QStringList lines;
    QString current;
    // Splitting at spaces keeps "close-up" in one piece, as its hyphen is no place to break here.
    for (const QString &word : line.split(' ')) {
        // The 1 counts the space that would join the word to the line. At width 10, "the shot" has
        // 8 columns and "of" would make 8 + 1 + 2 = 11, so "of" starts a new line; at width 11 it
        // would stay. A word wider than the width still gets a line of its own, because an empty
        // line is not broken.
        if (!current.isEmpty() && current.size() + 1 + word.size() > width) {
            lines << current;
            current.clear();
        }
        current += (current.isEmpty() ? "" : " ") + word;
    }
    // The last line is still being built when the words run out, so it is added here. The result
    // therefore holds at least one line, and callers can take the first as the marker's and the
    // others as its rests.
    return lines << current;
}

// Gives a well-formed timecode with hours 00 to 23, minutes and seconds 00 to 59 and frames 00 to
// 24, since bounded() leaves out its upper limit. Two digits and a zero as the fill turn 7 into
// "07"; without the fill the text would have one-digit groups, which are a fault of shape.
QString timecode(QRandomGenerator &random)
{
    return QString("%1:%2:%3:%4")
        .arg(random.bounded(24), 2, 10, QChar('0'))
        .arg(random.bounded(60), 2, 10, QChar('0'))
        .arg(random.bounded(60), 2, 10, QChar('0'))
        .arg(random.bounded(25), 2, 10, QChar('0'));
}

} // namespace

// QTest finds the tests through the class's private slots, so a test declared elsewhere in the
// class would not run. A test and its `_data` slot belong together by name alone: renaming one
// without the other leaves the test without its table.
class TestLineMarks : public QObject
{
    Q_OBJECT

private slots:
    void marks_a_line_data();
    void marks_a_line();
    void tells_every_fault_of_a_timecode_data();
    void tells_every_fault_of_a_timecode();
    void checks_each_timecode_at_the_rate_data();
    void checks_each_timecode_at_the_rate();
    void a_range_lasts_at_the_rate_data();
    void a_range_lasts_at_the_rate();
    void marks_the_rest_of_a_wrapped_note_data();
    void marks_the_rest_of_a_wrapped_note();
    void tells_wrapped_notes_from_sign_offs_in_wrapped_mail();
    void leaves_the_notes_of_real_mail_as_they_are();
    void counts_the_false_alarms_in_review_mails();
    void marks_each_line_of_the_notes_in_place();
    void marks_the_same_from_a_few_lines_above();
    void marks_exactly_the_lines_that_give_markers();
    void proposes_only_a_delimiter_that_keeps_the_timecode_data();
    void proposes_only_a_delimiter_that_keeps_the_timecode();
    void keeps_every_marker_data();
    void keeps_every_marker();
    void marks_what_else_needs_a_look_data();
    void marks_what_else_needs_a_look();
    void summarizes_the_notes();
};

// Rows for the kind of a single line, for where its timecode stands and for what stands near it in
// the delimiter's place. The last three columns tell something for dropped notes; marks_a_line
// does not read them for markers and quiet lines.
void TestLineMarks::marks_a_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<LineKind>("kind");
    // The timecode: what looks like one in a dropped note or a marker's field.
    QTest::addColumn<QString>("timecode");
    QTest::addColumn<TimecodePlace>("place");
    // For a dropped note, what stands where the delimiter would be.
    QTest::addColumn<QString>("near");
    // Holds bits joined with `|`, as one stretch of text can differ from the delimiter in several
    // ways at once.
    QTest::addColumn<unsigned>("near_miss");

    using namespace markerlist;
    // The values go into the row in the order in which the columns were added. Taking near_miss as
    // unsigned also turns a named flag into the column's type; streaming the enumerator itself
    // would not match the column, which QTest checks.
    const auto row = [](const char *tag, const QString &line, const QString &delimiter,
                        LineKind kind, const QString &timecode = {},
                        TimecodePlace place = TimecodePlace::start, const QString &near = {},
                        unsigned near_miss = no_near_miss) {
        QTest::newRow(tag) << line << delimiter << kind << timecode << place << near << near_miss;
    };
    const LineKind marker = LineKind::marker;
    const LineKind dropped = LineKind::dropped_note;
    const LineKind quiet = LineKind::quiet;
    const TimecodePlace start = TimecodePlace::start;
    const TimecodePlace prefix = TimecodePlace::after_prefix;
    const TimecodePlace inside = TimecodePlace::inside;

    row("marker", "01:02:03:04 | Trim the head", " | ", marker, "01:02:03:04");
    row("marker after a bullet", "\u2022 01:02:03:04 | Trim", " | ", marker, "01:02:03:04");
    row("only the first delimiter splits", "01:05:00:12 | Grade: warmer | less red", " | ", marker,
        "01:05:00:12");

    row("another delimiter", "01:02:03:04 - Trim", " | ", dropped, "01:02:03:04", start, " - ",
        other_delimiter);
    // The delimiter is a bare hyphen here, so the spaces around the dash are no difference and
    // en_dash stands alone. In the next row it is the other way round: the delimiter has spaces,
    // the text has none, and other_spaces joins em_dash.
    row("en dash for the hyphen", "01:02:03:04 \u2013 Trim", "-", dropped, "01:02:03:04", start,
        " \u2013 ", en_dash);
    row("em dash for the hyphen", "01:02:03:04\u2014Trim", " - ", dropped, "01:02:03:04", start,
        "\u2014", em_dash | other_spaces);
    row("full-width bar", "01:02:03:04 \uFF5C Trim", " | ", dropped, "01:02:03:04", start,
        " \uFF5C ", full_width_bar);
    // One space of the two is missing, and the near stretch covers what does stand there: the
    // space and the bar, 2 characters.
    row("no space after the bar", "01:02:03:04 |Trim", " | ", dropped, "01:02:03:04", start, " |",
        other_spaces);
    row("thin spaces", "01:02:03:04\u2009|\u2009Trim", " | ", dropped, "01:02:03:04", start,
        "\u2009|\u2009", other_spaces);
    row("another letter case", "01:02:03:04 NOTE: Trim", "note:", dropped, "01:02:03:04", start,
        " NOTE: ", other_case);
    row("full-width bar and no spaces", "01:02:03:04\uFF5CTrim", " | ", dropped, "01:02:03:04",
        start, "\uFF5C", full_width_bar | other_spaces);
    // The likeness goes one way. A dash in the text counts as a near miss of a hyphen delimiter,
    // while a hyphen in the text under a dash delimiter is just another delimiter.
    row("a hyphen does not stand for a dash", "01:02:03:04 - Trim", "\u2013", dropped,
        "01:02:03:04", start, " - ", other_delimiter);
    // With a word straight after the timecode nothing stands in the delimiter's place, so the near
    // text is empty and the flag stays no_near_miss, both from the defaults of `row`.
    row("nothing after the timecode", "01:02:03:04 Trim", " | ", dropped, "01:02:03:04");
    row("colon after the timecode", "01:02:03:04: Trim the head", " | ", dropped, "01:02:03:04",
        start, ": ", other_delimiter);
    // Three groups joined by colons are enough to look like a timecode, so a time of day with
    // seconds is reported as a dropped note. "10:30", with two groups, stays quiet further down.
    row("time of day", "12:30:00 works for me", " | ", dropped, "12:30:00");
    // Dots count as separators when there are four groups. Three groups with dots, as in
    // "01.02.03" or the date "18.12.26", stay quiet below, and so does a version number with five.
    row("dots for colons", "01.00.00.00 - a", " | ", dropped, "01.00.00.00", start, " - ",
        other_delimiter);
    row("one-digit hours", "1:16:03:04 - a", " | ", dropped, "1:16:03:04", start, " - ",
        other_delimiter);
    // The last group may have three digits and the line still counts as a dropped note. Three
    // digits in an earlier group, as in "01:234:56:78" below, make it no timecode at all.
    row("milliseconds", "01:00:00:000 a", " | ", dropped, "01:00:00:000");

    row("bulleted note", "\u2022 01:02:03:04 - Trim", " | ", dropped, "01:02:03:04", prefix, " - ",
        other_delimiter);
    row("numbered note", "3) 01:02:03:04 Trim", " | ", dropped, "01:02:03:04", prefix);
    row("TC before it", "TC 01:20:03:04 - Reverse the order of these two shots", " | ", dropped,
        "01:20:03:04", prefix, " - ", other_delimiter);
    row("at before it", "at 01:21:03:04: the car sound is out of sync", " | ", dropped,
        "01:21:03:04", prefix, ": ", other_delimiter);
    row("At before it", "At 01:22:00:00 I lost track of who is speaking", " | ", dropped,
        "01:22:00:00", prefix);
    // An opening bracket is a prefix, and its closing partner becomes part of the near stretch: "]
    // " is reported as another delimiter.
    row("in brackets", "[01:19:03:04] Shot is too dark", " | ", dropped, "01:19:03:04", prefix,
        "] ", other_delimiter);
    row("at sign", "@01:00:00:00 swap", " | ", dropped, "01:00:00:00", prefix);
    row("list number and a word", "12. TC 01:00:00:00 swap", " | ", dropped, "01:00:00:00", prefix);
    row("inside a sentence", "The car at 01:23:00:00 is out of sync", " | ", dropped, "01:23:00:00",
        inside);
    // "at" right before the timecode does not make a prefix by itself: "Sync" is no word that
    // leads to a time, so the place is inside. Compare "Also at" in the next row, where both words
    // are.
    row("two words before it", "Sync at 01:23:00:00 is off", " | ", dropped, "01:23:00:00", inside);
    // A few words that lead to a time are a prefix.
    row("Also at before it", "Also at 01:08:00:00 the music cuts out abruptly", " | ", dropped,
        "01:08:00:00", prefix);
    row("And then at before it", "And then at 01:08:00:00 cut", " | ", dropped, "01:08:00:00",
        prefix);
    row("Check around before it", "Check around 01:08:00:00 the cut", " | ", dropped, "01:08:00:00",
        prefix);
    row("Also from before it", "also from 01:08:00:00 the music", " | ", dropped, "01:08:00:00",
        prefix);
    row("And then @ before it", "And then @ 01:08:00:00 the music", " | ", dropped, "01:08:00:00",
        prefix);
    // Three leading words, as in "And then at", are still a prefix; "And then also at" has four
    // and is taken for a sentence. The two rows hold the limit from both sides.
    row("four such words are a sentence", "And then also at 01:08:00:00 cut", " | ", dropped,
        "01:08:00:00", inside);
    row("a sentence ending on at", "so far they only flagged the swearing at 00:08:12:00", " | ",
        dropped, "00:08:12:00", inside);
    row("words of a sentence, then at", "The car at 01:23:00:00 is out", " | ", dropped,
        "01:23:00:00", inside);
    // "Also" leads to a time, but "the car" stands between it and the timecode, so the place is
    // inside.
    row("a word that leads to a time, not last", "Also the car 01:23:00:00 is out", " | ", dropped,
        "01:23:00:00", inside);

    // From here on nothing in the lines looks like a timecode, so none of them is reported. These
    // rows guard against alarms on the greetings, dates and numbers that mails are full of.
    row("greeting", "Hi all, notes below:", " | ", quiet);
    row("hour and minute", "10:30 works for me", " | ", quiet);
    row("a date", "Sent 18.12.26 from my phone", " | ", quiet);
    row("three groups of dots", "See 01.02.03 for it", " | ", quiet);
    row("a phone number", "Tel. 555.123.4567", " | ", quiet);
    row("a version", "Version 1.2.3.4.5 of the cut", " | ", quiet);
    row("three digits before the last group", "Call 01:234:56:78", " | ", quiet);
    row("a long number", "Ref 2026:12:18", " | ", quiet);
    row("list item without a timecode", "1. Intro", " | ", quiet);
    row("blank", " \t ", " | ", quiet);
}

// Compares as much of the mark as its kind gives meaning to: kind and length for a quiet line,
// timecode and delimiter for a marker, and place and near miss as well for a dropped note.
void TestLineMarks::marks_a_line()
{
    QFETCH(QString, line);
    QFETCH(QString, delimiter);
    QFETCH(LineKind, kind);
    QFETCH(QString, timecode);
    QFETCH(TimecodePlace, place);
    QFETCH(QString, near);
    QFETCH(unsigned, near_miss);

    const LineMark mark = mark_of(line, delimiter);
    QCOMPARE(mark.kind, kind);
    // The length takes in the whole line, blanks too: the row " \t " expects 3, not 0.
    QCOMPARE(mark.length, line.size());
    if (kind == LineKind::quiet)
        return;
    // Positions are checked by cutting the text out again, so a wrong start and a wrong length
    // both show up, and the rows need no numbers that would have to be counted by hand.
    QCOMPARE(line.mid(mark.timecode_begin, mark.timecode_length), timecode);
    if (kind == LineKind::marker) {
        QCOMPARE(line.mid(mark.delimiter_begin, delimiter.size()), delimiter);
        return;
    }
    QCOMPARE(mark.place, place);
    // Where a row expects no near text, the mark's length has to be 0. A negative length would
    // make mid() return the remainder of the line and fail the comparison.
    QCOMPARE(line.mid(mark.near_miss_begin, mark.near_miss_length), near);
    QCOMPARE(mark.near_miss, near_miss);
}

// Rows for the faults of a marker's timecode field when no frame rate is given. Faults are bits
// and add up, so "99:99:99:99" has four of them. The field and the timecode found in it are
// separate columns, as a bullet or a bracket belongs to the first but not to the second.
void TestLineMarks::tells_every_fault_of_a_timecode_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field"); // the timecode field, as the file gets it
    QTest::addColumn<QString>("timecode"); // what looks like a timecode in it
    QTest::addColumn<unsigned>("faults");

    using namespace markerlist;
    const auto row = [](const char *tag, const QString &line, const QString &field,
                        const QString &timecode, unsigned faults) {
        QTest::newRow(tag) << line << field << timecode << faults;
    };
    row("well formed", "01:02:03:04 | Trim", "01:02:03:04", "01:02:03:04", no_fault);
    row("drop frame", "01:02:03;04 | Trim", "01:02:03;04", "01:02:03;04", no_fault);
    // The leading space is trimmed from the field and is no fault. Without a rate, 59 is the
    // highest frame number that passes; the rows below go one past each limit.
    row("highest in range", " 23:59:59:59 | Trim", "23:59:59:59", "23:59:59:59", no_fault);
    row("hours above 23", "24:00:00:00 | Trim", "24:00:00:00", "24:00:00:00", hours);
    row("minutes above 59", "01:60:00:00 | Trim", "01:60:00:00", "01:60:00:00", minutes);
    row("seconds above 59", "01:00:60:00 | Trim", "01:00:60:00", "01:00:60:00", seconds);
    row("frames above 59", "01:00:00:60 | Trim", "01:00:00:60", "01:00:00:60", frames);
    row("everything out of range", "99:99:99:99 | Trim", "99:99:99:99", "99:99:99:99",
        hours | minutes | seconds | frames);
    row("dots for colons", "01.02.03.04 | Trim", "01.02.03.04", "01.02.03.04", dots);
    row("one dot", "01:02:03.04 | Trim", "01:02:03.04", "01:02:03.04", dots);
    row("dots and minutes out of range", "01.70.00.00 | Trim", "01.70.00.00", "01.70.00.00",
        dots | minutes);
    row("one-digit hours", "1:02:03:04 | Trim", "1:02:03:04", "1:02:03:04", shape);
    row("without frames", "01:02:03 | Trim", "01:02:03", "01:02:03", shape);
    row("milliseconds", "01:00:00:000 | a", "01:00:00:000", "01:00:00:000", shape);
    // A semicolon is accepted before the frames, as in the drop-frame row above. Before the
    // seconds it is a fault of shape.
    row("semicolon before seconds", "01:02;03:04 | Trim", "01:02;03:04", "01:02;03:04", shape);
    row("bullet", "\u2022 01:02:03:04 | Trim", "\u2022 01:02:03:04", "01:02:03:04", text_before);
    // Trimming takes away the two spaces of the indent but not the bullet, so the field starts at
    // the bullet and the timecode two characters after that.
    row("indented bullet", "  \u2022 01:07:30:00 | x", "\u2022 01:07:30:00", "01:07:30:00",
        text_before);
    row("list number", "12.\t01:02:03:04 | Trim", "12.\t01:02:03:04", "01:02:03:04", text_before);
    row("quote marks", "> > 01:02:03:04 | Trim", "> > 01:02:03:04", "01:02:03:04", text_before);
    row("bullet and a dot", "\u2022 01:17:25.08 | Trim", "\u2022 01:17:25.08", "01:17:25.08",
        text_before | dots);
    // The opening bracket stands before the timecode and the closing one after it, so one pair of
    // brackets sets two bits.
    row("brackets", "[01:19:03:04] | Shot", "[01:19:03:04]", "01:19:03:04",
        text_before | text_after);
    row("a word after it", "01:19:03:04 approx | Shot", "01:19:03:04 approx", "01:19:03:04",
        text_after);
    // The line has its delimiter and is thus a marker, though its field holds nothing. Field and
    // timecode are both empty, and `empty` is the one fault, with no fault of shape beside it.
    row("empty", " | Trim", "", "", empty);
    row("empty, bare delimiter", "  | Trim", "", "", empty);
    // With the letter read as a zero the groups have a timecode's shape, so the fault is named
    // `letters` and the timecode column keeps the text as typed.
    row("letter O for zero", "01:02:O3:04 | Trim", "01:02:O3:04", "01:02:O3:04", letters);
    row("letter O among two-digit groups", "01:0O:00:00 | Trim", "01:0O:00:00", "01:0O:00:00",
        letters);
    // Digits in no timecode's shape, with the letter O read as a zero too.
    row("a shot's number", "Shot 4 | Trim", "Shot 4", "Shot 4", no_timecode);
    // When nothing in the field has a timecode's shape, the timecode columns expect the whole
    // field, so that a mark has something to point at.
    row("digits in another shape", "0102 | Trim", "0102", "0102", no_timecode);
    row("a phone number", "M: +44 7700 900 123 | www.harbourlane.tv", "M: +44 7700 900 123",
        "M: +44 7700 900 123", no_timecode);
    row("a date", "18.12.26 | Sent", "18.12.26", "18.12.26", no_timecode);
    row("a signature", "Post Producer | Northlight Films", "Post Producer", "Post Producer",
        no_timecode);
}

void TestLineMarks::tells_every_fault_of_a_timecode()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, timecode);
    QFETCH(unsigned, faults);

    // The rows are split at a bare "|" and not at " | ", so the spaces around the bar fall to the
    // trimming of the field: "01:02:03:04 " has to come back as "01:02:03:04".
    const LineMark mark = mark_of(line, "|");
    QCOMPARE(mark.kind, LineKind::marker);
    QCOMPARE(line.mid(mark.field_begin, mark.field_length), field);
    QCOMPARE(line.mid(mark.timecode_begin, mark.timecode_length), timecode);
    QCOMPARE(mark.faults, faults);
}

// Rows that check the frames against a rate. A second's labels start at 00, so the last one at 25
// is 24 and the first fault is 25; 23.976 has the labels of 24, and 29.97 those of 30.
void TestLineMarks::checks_each_timecode_at_the_rate_data()
{
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<QString>("field");
    QTest::addColumn<unsigned>("faults");

    using namespace markerlist;
    using R = FrameRate;
    const auto row = [](const char *tag, FrameRate rate, const QString &field, unsigned faults) {
        QTest::newRow(tag) << rate << field << faults;
    };
    // The last frame of a second and the first past it, at each rate.
    row("23.976: 23", R::fps_23_976, "01:02:03:23", no_fault);
    row("23.976: 24", R::fps_23_976, "01:02:03:24", past_rate);
    row("24: 23", R::fps_24, "01:02:03:23", no_fault);
    row("24: 24", R::fps_24, "01:02:03:24", past_rate);
    row("25: 24", R::fps_25, "01:02:03:24", no_fault);
    row("25: 25", R::fps_25, "01:02:03:25", past_rate);
    row("25: 27", R::fps_25, "01:02:03:27", past_rate);
    row("29.97 DF: 29", R::fps_29_97_drop, "01:02:03;29", no_fault);
    row("29.97 DF: 30", R::fps_29_97_drop, "01:02:03;30", past_rate);
    row("29.97: 29", R::fps_29_97, "01:02:03:29", no_fault);
    row("29.97: 30", R::fps_29_97, "01:02:03:30", past_rate);
    row("30: 29", R::fps_30, "01:02:03:29", no_fault);
    row("30: 30", R::fps_30, "01:02:03:30", past_rate);
    row("48: 47", R::fps_48, "01:02:03:47", no_fault);
    row("48: 48", R::fps_48, "01:02:03:48", past_rate);
    row("50: 49", R::fps_50, "01:02:03:49", no_fault);
    row("50: 50", R::fps_50, "01:02:03:50", past_rate);
    row("59.94 DF: 59", R::fps_59_94_drop, "01:02:03;59", no_fault);
    row("59.94: 59", R::fps_59_94, "01:02:03:59", no_fault);
    row("60: 59", R::fps_60, "01:02:03:59", no_fault);
    // At 60 the first number past the rate is also past the fixed limit of 59, and that fault is
    // the one reported: `frames`, without past_rate. This is why the 59.94 and 60 rows have no
    // past_rate partner.
    row("60: 60 is above any second's frames", R::fps_60, "01:02:03:60", frames);
    // The labels drop frame skips: the first of each minute but every tenth.
    row("29.97 DF: minute 1, frame 00", R::fps_29_97_drop, "01:01:00;00", dropped_label);
    row("29.97 DF: minute 1, frame 01", R::fps_29_97_drop, "01:01:00;01", dropped_label);
    row("29.97 DF: minute 1, frame 02", R::fps_29_97_drop, "01:01:00;02", no_fault);
    // The rate decides whether labels are skipped, not the separator: written with colons,
    // 00:09:00:01 is still a label that 29.97 drop frame does not have.
    row("29.97 DF: minute 9, written with a colon", R::fps_29_97_drop, "00:09:00:01",
        dropped_label);
    row("29.97 DF: minute 10 keeps its labels", R::fps_29_97_drop, "01:10:00;00", no_fault);
    row("29.97 DF: minute 0 keeps its labels", R::fps_29_97_drop, "00:00:00;00", no_fault);
    row("29.97 DF: second 01 keeps its labels", R::fps_29_97_drop, "01:01:01;00", no_fault);
    // At 59.94 four labels are skipped, 00 to 03, twice as many as at 29.97, so 03 is a fault and
    // 04 in the next row is the minute's first label.
    row("59.94 DF: frame 03", R::fps_59_94_drop, "01:01:00;03", dropped_label);
    row("59.94 DF: frame 04", R::fps_59_94_drop, "01:01:00;04", no_fault);
    row("59.94 DF: minute 50", R::fps_59_94_drop, "01:50:00;00", no_fault);
    row("29.97 non-drop keeps every label", R::fps_29_97, "01:01:00:00", no_fault);
    // ";" marks drop frame, which only a drop-frame rate has.
    row("25: drop frame", R::fps_25, "01:02:03;04", drop_separator);
    row("29.97 non-drop: drop frame", R::fps_29_97, "01:01:00;02", drop_separator);
    row("59.94 non-drop: drop frame", R::fps_59_94, "01:01:00;02", drop_separator);
    // The separator and the frame number are judged apart: at 30 the semicolon is one fault and
    // frame 31 another.
    row("30: drop frame past the rate", R::fps_30, "01:01:00;31", drop_separator | past_rate);
    row("25: a dot and frames past the rate", R::fps_25, "01:02:03.27", dots | past_rate);
    // Unset, as before: no rate, nothing checked against one.
    row("unset: frame 27", R::unset, "01:02:03:27", no_fault);
    row("unset: a skipped label", R::unset, "01:01:00;00", no_fault);
}

// Puts a field through three ways in, which have to agree: timecode_faults on the field alone,
// mark_lines on a line built around it, and summarize_marks on the same line. The fields hold
// nothing else of note, so needs_a_look follows from the faults alone.
void TestLineMarks::checks_each_timecode_at_the_rate()
{
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(QString, field);
    QFETCH(unsigned, faults);

    QCOMPARE(markerlist::timecode_faults(field, rate), faults);
    const QList<LineMark> marks = markerlist::mark_lines(field + " | Trim", u" | ", rate);
    QCOMPARE(marks.first().faults, faults);
    QCOMPARE(markerlist::needs_a_look(marks.first()), faults != markerlist::no_fault);
    const markerlist::MarksSummary summary
        = markerlist::summarize_marks(field + " | Trim", u" | ", rate);
    // The summary's off_rate list takes a line when its faults all lie within rate_faults. The
    // first half asks for at least one such bit, the second rules out a bit of another sort, so a
    // field with a rate fault and some other fault expects an empty list.
    const bool off_rate_alone
        = (faults & markerlist::rate_faults) && !(faults & ~markerlist::rate_faults);
    QCOMPARE(summary.off_rate.size(), off_rate_alone ? 1 : 0);
}

// Rows for a field that holds a start and an end. The expected length is the end minus the start,
// with the end frame itself not counted: from 10:00 to 12:00 at 25 is 2 x 25 = 50, and from 10:00
// to 10:01 is 1.
void TestLineMarks::a_range_lasts_at_the_rate_data()
{
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("frames"); // 0: no range that lasts, so the range's alert

    using R = markerlist::FrameRate;
    const auto row = [](const char *tag, R rate, const QString &field, qint64 frames) {
        QTest::newRow(tag) << rate << field << frames;
    };
    row("25, hyphen", R::fps_25, "01:00:10:00 - 01:00:12:00", 50);
    // The dash needs no spaces around it. Two seconds and ten frames at 25 are 50 + 10 = 60.
    row("25, en dash without spaces", R::fps_25, "01:00:10:00–01:00:12:10", 60);
    row("25, to", R::fps_25, "01:00:10:00 to 01:00:10:01", 1);
    row("25, until", R::fps_25, "01:00:10:00 Until 01:01:10:00", 1500);
    row("24, a minute", R::fps_24, "00:59:30:00 - 01:00:30:00", 1440);
    // From ;28 the next labels are ;29 and then 01:01:00;02, as 00 and 01 do not exist in that
    // minute, which makes 2 frames. Plain arithmetic on the labels would give 4.
    row("29.97 DF, across a minute's skipped labels", R::fps_29_97_drop,
        "01:00:59;28 - 01:01:00;02", 2);
    row("29.97 DF, into a tenth minute, nothing skipped", R::fps_29_97_drop,
        "01:09:59;29 - 01:10:00;00", 1);
    // Ten minutes hold 10 x 60 x 30 = 18000 labels. Nine of the ten minutes skip two of them,
    // which leaves 18000 - 18 = 17982.
    row("29.97 DF, ten minutes", R::fps_29_97_drop, "01:00:00;00 - 01:10:00;00", 17982);
    // Six stretches of ten minutes, 6 x 17982 = 107892. The non-drop row below covers the same
    // labels without skipping and gets 3600 x 30 = 108000.
    row("29.97 DF, an hour", R::fps_29_97_drop, "00:00:00;00 to 01:00:00;00", 107892);
    row("29.97 non-drop, the same hour", R::fps_29_97, "00:00:00:00 to 01:00:00:00", 108000);
    row("59.94 DF, across a minute", R::fps_59_94_drop, "01:00:59;59 - 01:01:00;04", 1);
    // A day at 60 has 24 x 3600 x 60 = 5184000 frames; the end is the last label and is not
    // counted, so one less is expected.
    row("the whole day", R::fps_60, "00:00:00:00 - 23:59:59:59", 5183999);
    // From here on the length is 0, for different reasons: an end that is not after the start, a
    // start or end that the rate does not have, an end without frames, text before the start, and
    // no rate to count with.
    row("end at the start", R::fps_25, "01:00:10:00 - 01:00:10:00", 0);
    row("end before the start", R::fps_25, "01:00:12:00 - 01:00:10:00", 0);
    row("end past the rate", R::fps_25, "01:00:10:00 - 01:00:12:27", 0);
    row("start past the rate", R::fps_25, "01:00:10:27 - 01:00:12:00", 0);
    row("end a skipped label", R::fps_29_97_drop, "01:00:59;28 - 01:01:00;00", 0);
    row("end without frames", R::fps_25, "01:00:10:00 - 01:00:12", 0);
    row("text before the start", R::fps_25, "TC 01:00:10:00 - 01:00:12:00", 0);
    row("unset", R::unset, "01:00:10:00 - 01:00:12:00", 0);
}

// Ties the length to the alert: a range that lasts gives its frames and needs no look, while a
// length of 0 leaves the range alert on. The length is read from the field by range_frames and
// from the line by mark_lines, and the two have to match.
void TestLineMarks::a_range_lasts_at_the_rate()
{
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(QString, field);
    QFETCH(qint64, frames);

    QCOMPARE(markerlist::range_frames(field, rate), frames);
    const LineMark mark = markerlist::mark_lines(field + " | Music", u" | ", rate).first();
    QCOMPARE(mark.range_frames, frames);
    QCOMPARE(bool(mark.alerts & markerlist::range), frames == 0);
    QCOMPARE(markerlist::needs_a_look(mark), frames == 0);
}

// Rows for which lines under a note belong to it. Two signs are tested apart: by width, where the
// next line's first word could not have fit on the line above, and by hand, where the wording
// shows that the sentence goes on. Many rows come in pairs that differ by one column or one word,
// so that a limit is held from both sides.
void TestLineMarks::marks_the_rest_of_a_wrapped_note_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QList<LineKind>>("kinds");

    const LineKind marker = LineKind::marker;
    const LineKind left_out = LineKind::left_out;
    const LineKind quiet = LineKind::quiet;
    const LineKind dropped = LineKind::dropped_note;
    // A line as long as the mail's wrap allows.
    const QString wrapped_note
        = "01:02:40:10 | The car pass is too long; cut two seconds and make sure the";
    QTest::newRow("three lines") << wrapped_note
            + "\nmusic still hits the cut on the downbeat, and that the sound of the\n"
              "engine fades with it"
                                 << QList<LineKind> {marker, left_out, left_out};
    // The quote that opens before "Two things:" closes after "logo", two lines further down. Both
    // of those lines belong to the row, and the row numbered 6 starts afresh as a dropped note of
    // its own.
    QTest::newRow("a row whose quoted field spans lines, then the next row")
        << "#,Timecode,Commenter,Comment,Created At,Status\n"
           "5,01:03:48:00,Director,\"Two things:\n1) shorten\n2) add the logo\",2026-12-30 "
           "11:20,Open\n6,01:04:10:14,Producer,Credits,2026-12-30 11:31,Open\nThanks"
        << QList<LineKind> {quiet, dropped, left_out, left_out, dropped, quiet};
    // A line with the delimiter is a marker even while a quoted field above it is still open, and
    // it ends that field: "Thanks" under it is quiet.
    QTest::newRow("a row's quoted field ends before a line with the delimiter")
        << "01:00:40:00,Trim,\"Swap\nmore\n01:00:50:00 | Trim\"\nThanks"
        << QList<LineKind> {dropped, left_out, marker, quiet};
    // Keeps a stray quote from swallowing the notes after it. The row and the 20 lines under it go
    // together, and the 21st line under it is quiet again.
    QTest::newRow("a row's quoted field that never closes ends after 20 lines")
        << "01:00:40:00,Trim,\"Swap\n" + QString("more\n").repeated(20) + "Thanks"
        << QList<LineKind>({dropped}) + QList<LineKind>(20, left_out) + QList<LineKind> {quiet};
    // The first line has three cells and is a row, so "and the sound" does not join it although it
    // starts in lower case. The third line has a TAB in its comment but is a plain marker, so the
    // lower-case line under it does.
    QTest::newRow("a row of a table is whole")
        << "01:00:40:00\tSwap the wide for the tighter take in the second half\tHigh\n"
           "and the sound\n01:02:40:10 | Trim\tthe head\nand the tail"
        << QList<LineKind> {dropped, quiet, marker, left_out};
    // The note is 73 columns wide, and "music" would have taken it to 79. The blank line ends the
    // note, so "Thanks" is not even considered as its rest.
    QTest::newRow("up to a blank line") << wrapped_note + "\nmusic still hits the cut\n\nThanks"
                                        << QList<LineKind> {marker, left_out, quiet, quiet};
    QTest::newRow("up to the next note")
        << wrapped_note + "\n01:03:00:00 - Dip the music\nunder the line"
        << QList<LineKind> {marker, dropped, quiet};
    QTest::newRow("a sign-off under a short note")
        << "01:00:00:00 | Trim the head\nThanks," << QList<LineKind> {marker, quiet};
    QTest::newRow("a sign-off under the end of a wrapped note")
        << wrapped_note + "\nmusic still hits the cut\nThanks, Sam"
        << QList<LineKind> {marker, left_out, quiet};
    // The bar makes the signature a marker line although its field has no timecode. The phone
    // number under it is still quiet.
    QTest::newRow("a phone number under a signature")
        << "Sam Lee\nPost Producer | Northlight Films\n+44 20 7946 0958"
        << QList<LineKind> {quiet, marker, quiet};
    // The signature is 73 columns wide, and "+44" would have taken it to 77. By width alone the
    // phone number would pass for a wrapped rest, yet it has to stay quiet.
    QTest::newRow("under a long signature")
        << "Sam Lee, Post Producer at Northlight Films | www.northlight-films.example\n"
           "+44 20 7946 0958"
        << QList<LineKind> {marker, quiet};
    // A line that starts in upper case and is no name, under a note that
    // ends a sentence: only its width can tell.
    const QString upper = "Then cut";
    // 14 columns up to the comment, 86 letters and the full stop make 101, one more than a wrapped
    // line may have. The next row has 100 and its second line is left out.
    QTest::newRow("a line too long for any mail wrap")
        << "01:00:00:00 | " + QString(86, 'a') + ".\n" + upper << QList<LineKind> {marker, quiet};
    QTest::newRow("the longest a mail wraps") << "01:00:00:00 | " + QString(85, 'a') + ".\n" + upper
                                              << QList<LineKind> {marker, left_out};
    // Left out with it, so that a fix joins it before the note is made one.
    QTest::newRow("under a dropped note")
        << "01:00:00:00 - The car pass is too long; cut two seconds and make sure the\nmusic"
        << QList<LineKind> {dropped, left_out};
    // The space that format=flowed leaves at the end of each wrapped line
    // is no part of its width.
    QTest::newRow("flowed: the space at the end does not count") << "01:00:00:00 | "
            + QString(39, 'a') + ".     \nB" + QString(4, '1') << QList<LineKind> {marker, quiet};
    // Without the quote marks the greeting has 70 columns and the note 64. The twelve letters
    // under it make 64 + 1 + 12 = 77, too many for 70. Were the ">" taken for the first word, 66
    // would fit.
    QTest::newRow("quoted: the quote marks are no word") << "> Hi all, " + QString(62, 'w')
            + "\n> 01:00:00:00 | " + QString(50, 'a') + "\n> "
            + QString(12, 'b') << QList<LineKind> {quiet, marker, left_out};

    // Wrapped at no less than 60 columns: the first word of the next line
    // must not have fit. A word of that many characters that starts in upper
    // case and is no name.
    const auto word = [](int length) {
        // The capital rules out the lower-case sign of a broken note and the digits rule out a
        // name, so that width alone decides the rows that use it.
        return "B" + QString(length - 1, '1');
    };
    // Has 14 + 25 + 1 = 40 columns. The full stop ends the sentence, so the wording gives no
    // reason to join the next line. With 19 characters below, 40 + 1 + 19 = 60 still fits; with 20
    // it is 61 and does not.
    const QString note_40 = "01:00:00:00 | " + QString(25, 'a') + ".";
    QTest::newRow("fits within 60 columns")
        << note_40 + "\n" + word(19) << QList<LineKind> {marker, quiet};
    QTest::newRow("one too long for 60 columns")
        << note_40 + "\n" + word(20) << QList<LineKind> {marker, left_out};
    // Nor within the widest of the lines above.
    const QString wide = "Hi all, " + QString(62, 'w') + "\n"; // 70 columns
    // The 70 columns of the greeting replace the 60 as the width to fit in: 40 + 1 + 29 = 70 fits,
    // while 30 characters make 71 and are left out.
    QTest::newRow("fits within the widest line above")
        << wide + note_40 + "\n" + word(29) << QList<LineKind> {quiet, marker, quiet};
    QTest::newRow("one too long for the widest line above")
        << wide + note_40 + "\n" + word(30) << QList<LineKind> {quiet, marker, left_out};
    // The address has 80 columns. If it set the width, the 61 columns of the note and the word
    // would fit and the last line would be quiet.
    QTest::newRow("a line without a space sets no width")
        << "https://example.com/" + QString(60, 'u') + "\n" + note_40 + "\n" + word(20)
        << QList<LineKind> {quiet, marker, left_out};
    // With 18 short lines and the note between them, the wide line stands 20 lines above the last
    // one. It still sets the width to 70, so 61 columns fit. One more short line, in the next row,
    // puts it out of reach; the width falls back to 60 and the word is left out.
    QTest::newRow("the widest line 20 lines above still counts")
        << wide + QString("x\n").repeated(18) + note_40 + "\n" + word(20)
        << QList<LineKind>({quiet}) + QList<LineKind>(18, quiet) + QList<LineKind> {marker, quiet};
    QTest::newRow("not 21 lines above")
        << wide + QString("x\n").repeated(19) + note_40 + "\n" + word(20)
        << QList<LineKind>({quiet}) + QList<LineKind>(19, quiet)
            + QList<LineKind> {marker, left_out};

    // A note broken by hand: the line under it starts in lower case, or the
    // note ends mid-sentence; however wide the lines.
    const QString broken = "01:00:01:00 | Please fix the colour on";
    // Both signs of a break by hand are there: the note stops on "on", and the next line starts in
    // lower case. The rows below take the two apart.
    QTest::newRow("broken by hand")
        << broken + "\nthe wide shot" << QList<LineKind> {marker, left_out};
    QTest::newRow("broken by hand twice")
        << broken + "\nthe wide shot and\nthe close-up\n01:00:02:00 | Next"
        << QList<LineKind> {marker, left_out, left_out, marker};
    QTest::newRow("broken mid-sentence, upper case")
        << "01:00:01:00 | Swap the shot for\nTake 3 of the wide"
        << QList<LineKind> {marker, left_out};
    QTest::newRow("in lower case under a sentence")
        << "01:00:01:00 | Swap the shot.\nand the wide" << QList<LineKind> {marker, left_out};
    // The full stop closes the note and the capital opens a new sentence, so neither sign holds.
    // The lines are too short for width to matter: the first word would have fit.
    QTest::newRow("a sentence under a sentence")
        << "01:00:01:00 | Swap the shot.\nThe wide is fine" << QList<LineKind> {marker, quiet};
    // The ellipsis is written as a character in a narrow string, so it goes through fromUtf8 to
    // become the single U+2026. The three closings end a sentence as a full stop does.
    for (const char *closing : {"?", "!", "\u2026"})
        QTest::addRow("a sentence under a sentence that ends on \"%s\"", closing)
            << "01:00:01:00 | Swap the shot" + QString::fromUtf8(closing) + "\nThe wide is fine"
            << QList<LineKind> {marker, quiet};
    // The full stop is looked for behind the closing bracket, or this note would seem to end
    // mid-sentence.
    QTest::newRow("a closing bracket after the full stop")
        << "01:00:01:00 | Swap the shot (the wide.)\nThe wide is fine"
        << QList<LineKind> {marker, quiet};
    // The note's line has 14 + 100 + 3 = 117 columns. The limit of 100 belongs to wrapping by
    // width; a break seen in the wording has none.
    QTest::newRow("broken by hand, joined past 100 columns") << "01:00:01:00 | " + QString(100, 'a')
            + " on\nthe wide" << QList<LineKind> {marker, left_out};
    QTest::newRow("broken by hand, after a blank line")
        << broken + "\n\nthe wide shot" << QList<LineKind> {marker, quiet, quiet};
    // Under a dropped note the wording is not consulted. The line has 38 columns and "the" would
    // make 42, which fits, so the lower-case line stays quiet; under a marker the same two lines
    // join.
    QTest::newRow("under a dropped note, only wrapping counts")
        << "01:00:01:00 - Please fix the colour on\nthe wide shot"
        << QList<LineKind> {dropped, quiet};
    // The wording is not consulted here either: the line above is a marker by its bar alone, with
    // no timecode to make it a note.
    QTest::newRow("under a signature")
        << "Post Producer | Northlight Films\nthe wide shot" << QList<LineKind> {marker, quiet};
    // The rest has to be quoted as the note is. The last line starts in lower case but stands
    // outside the quote, so it is quiet; the next row has the same mismatch the other way round.
    QTest::newRow("a quoted note's rest, and a line after the quote") << "> " + broken
            + "\n> the wide shot\nthe next" << QList<LineKind> {marker, left_out, quiet};
    QTest::newRow("a quoted line under a note")
        << broken + "\n> the wide shot" << QList<LineKind> {marker, quiet};
    // Sign-offs stay quiet, under a note that ends mid-sentence.
    const QString note = "01:00:01:00 | Trim the head\n";
    // The note above has no full stop, so these lines would be joined if they were not known as
    // sign-offs. "thanks" and "the" both start in lower case, which shows that sign-offs are told
    // apart before the lower-case sign is used.
    for (const char *sign_off :
         {"Thanks", "Thanks for these!", "thanks", "Cheers,", "Best, Sam", "Kind regards, Alex",
          "Sent from my iPhone", "Sam", "Sam Lee", "Mary-Jane O'Neil", "J. Smith",
          "+44 20 7946 0958", "--", "Hi all, more notes below:", "Hello again",
          "Best regards \u2014 the post team"})
        QTest::addRow("sign-off: %s", sign_off)
            << note + sign_off << QList<LineKind> {marker, quiet};
    // These lines come close to the ones above and are notes all the same: "Best take" starts like
    // "Best, Sam", "Sam's wide shot" like a name, and "Grade The Wide Shot" has capitals
    // throughout but four words.
    for (const char *rest : {"Best take is the third", "Sam's wide shot", "Swap the wide", "Take 3",
                             "Hire the crane", "Grade The Wide Shot"})
        QTest::addRow("no sign-off: %s", rest) << note + rest << QList<LineKind> {marker, left_out};
    // A name under a note that ends on a word no sentence ends on.
    for (const char *ending :
         {"with", "and", "or", "the", "a", "to", "on", "of", "for", "with Sam,"})
        QTest::addRow("a name after \"%s\"", ending) << "01:00:01:00 | Check the take "
                + QString(ending) + "\nSam Lee" << QList<LineKind> {marker, left_out};
    QTest::newRow("a name after a word that ends sentences")
        << "01:00:01:00 | Check the take of Tom\nSam Lee" << QList<LineKind> {marker, quiet};

    // A note of 20 lines is the longest.
    QString long_note = "01:00:00:00 | " + QString(60, 'a');
    // Adds 20 lines to the marker's own, which makes 21. The marker and 19 rests come to the 20
    // lines a note may have, and the last line is quiet although it looks like the others.
    for (int i = 0; i < 20; ++i)
        long_note += "\n" + QString(59, 'b') + " b";
    QTest::newRow("the 21st line of a note")
        << long_note
        << QList<LineKind>({marker}) + QList<LineKind>(19, left_out) + QList<LineKind> {quiet};
}

// Runs each text three ways that have to give the same kinds: with plain line breaks, with the
// editor's line separators, and one line per call.
void TestLineMarks::marks_the_rest_of_a_wrapped_note()
{
    QFETCH(QString, notes);
    QFETCH(QList<LineKind>, kinds);

    QCOMPARE(kinds_of(notes), kinds);
    // The same in a paragraph of the notes editor, where lines end with
    // U+2028, and line by line.
    QString in_paragraph = notes;
    QCOMPARE(kinds_of(in_paragraph.replace('\n', QChar::LineSeparator)), kinds);
    // Carries what the later calls need to know of the lines before them, such as the note that is
    // still open and the widths. It has to start empty and see the lines from the top down, each
    // once; a fresh one per line would lose the rests.
    markerlist::LinesAbove above;
    QList<LineKind> line_by_line;
    for (const QString &line : notes.split('\n'))
        line_by_line << markerlist::mark_lines(line, u" | ", above).first().kind;
    QCOMPARE(line_by_line, kinds);
}

// Notes wrapped as Thunderbird (72 columns) and Outlook (76) wrap them, with
// a sign-off under the last note: every line of every wrapped note is left
// out, and a sign-off that the mail would have put on the line above, had it
// been a note's rest, is quiet.
void TestLineMarks::tells_wrapped_notes_from_sign_offs_in_wrapped_mail()
{
    const QStringList sign_offs {"Thanks,", "Best, Sam",        "Cheers",
                                 "Sam Lee", "+44 20 7946 0958", "Sent from my phone"};
    for (int width : {72, 76}) {
        // A fixed seed for each width repeats the same mails on each run, so a failure can be run
        // again and the counts in the log do not drift.
        QRandomGenerator random(width);
        int rests = 0;
        int sign_offs_to_tell = 0;
        int false_alarms = 0;
        for (int mail = 0; mail < 300; ++mail) {
            QStringList lines {"Hi all, here are my notes from today's screening of the cut:"};
            QList<LineKind> expected {LineKind::quiet};
            const int notes = random.bounded(1, 12);
            for (int i = 0; i < notes; ++i) {
                const QStringList note = wrapped(
                    timecode(random) + " | " + comment(random, random.bounded(10, 240)), width);
                lines << note;
                // The first line of a wrapped note is its marker and the remaining ones its rests.
                // A note that fits on one line adds zero rests.
                expected << LineKind::marker
                         << QList<LineKind>(note.size() - 1, LineKind::left_out);
                rests += int(note.size()) - 1;
            }
            const QString sign_off = sign_offs[random.bounded(int(sign_offs.size()))];
            // The first word decides whether a mail would have wrapped before the line. For "Best,
            // Sam" it has 5 characters; a sign-off without a space, such as "Thanks,", counts in
            // full with 7.
            const qsizetype first_word
                = sign_off.indexOf(' ') < 0 ? sign_off.size() : sign_off.indexOf(' ');
            // With a last line of 60 columns and "Thanks,", 60 + 1 + 7 = 68 fits in 72, so a mail
            // client would not have broken there and the line can be told from a rest. Where the
            // word would not have fit, width says nothing, and the sign-off is not held against
            // the marking.
            const bool would_fit = lines.last().size() + 1 + first_word <= width;
            lines << sign_off;
            const QList<LineKind> kinds = kinds_of(lines.join('\n'));
            // Everything above the sign-off has to match exactly. The sign-off is left out of this
            // comparison, as it is counted and judged as a share further down.
            QCOMPARE(kinds.first(kinds.size() - 1), expected);
            if (would_fit) {
                ++sign_offs_to_tell;
                false_alarms += kinds.last() == LineKind::left_out ? 1 : 0;
            }
        }
        qInfo("wrapped at %d: %d rests of notes, all marked; %d of %d sign-offs marked "
              "as a note's rest",
              width, rests, false_alarms, sign_offs_to_tell);
        // Keeps the test from passing on mails that hardly wrap at all.
        QVERIFY(rests > 300);
        // Multiplying instead of dividing keeps the share in whole numbers: with 200 sign-offs to
        // tell, 10 false alarms pass and 11 fail.
        QVERIFY2(false_alarms * 20 <= sign_offs_to_tell, "at most one sign-off in 20");
    }
}

// The five mail clients' messages, pasted: their notes are one line each,
// and nothing else in them is taken for the rest of a note.
void TestLineMarks::leaves_the_notes_of_real_mail_as_they_are()
{
    for (const char *client :
         {"apple_mail", "gmail", "outlook_desktop", "outlook_web", "thunderbird"}) {
        // The messages are read from the resources built into the test, so the result does not
        // depend on the directory it is run from.
        QFile file(QStringLiteral(":/mail/%1.html").arg(QString::fromLatin1(client)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = markerlist::html_to_text(QString::fromUtf8(file.readAll()));
        const markerlist::MarksSummary summary = markerlist::summarize_marks(text, u" | ");
        // Without this the next check would hold for a message that gave no notes at all. The
        // client's name is the failure message, as the loop has no row tags to tell the mails
        // apart.
        QVERIFY2(summary.markers >= 6, client);
        QVERIFY2(summary.left_out.isEmpty(), client);
    }
}

// Review mails as they come: notes one a line, some ending a sentence, some
// wrapped, broken by hand now and then; then the closing lines, after a blank
// line or right under the last note. Every rest of a note is marked; the
// figure is how many closing lines right under a note are marked too.
void TestLineMarks::counts_the_false_alarms_in_review_mails()
{
    // Besides names and thanks there are whole sentences here. Under a note without a full stop
    // they can look just like a note broken by hand, which is why this test allows a larger share
    // of false alarms than the one on wrapped mail.
    const QStringList closings {"Thanks,",
                                "Thanks!",
                                "Cheers, Sam",
                                "Best,",
                                "Sam",
                                "Sam Lee",
                                "Post Producer",
                                "Northlight Films",
                                "+44 20 7946 0958",
                                "Sent from my iPhone",
                                "Let me know if you have any questions.",
                                "Otherwise it's looking great!",
                                "More notes to follow tomorrow.",
                                "Talk soon"};
    QRandomGenerator random(391);
    int rests = 0;
    int under_a_note = 0; // closing lines right under a note
    int false_alarms = 0;
    int after_a_blank = 0;
    for (int mail = 0; mail < 1000; ++mail) {
        QStringList lines {"Hi Sam,", "", "Here are my notes from today's screening:"};
        QList<LineKind> expected {LineKind::quiet, LineKind::quiet, LineKind::quiet};
        const int notes = random.bounded(3, 16);
        for (int i = 0; i < notes; ++i) {
            QString note = timecode(random) + " | " + comment(random, random.bounded(10, 120));
            // About half the notes end in a full stop, so the closing lines meet both sorts of
            // ending: one where the sentence is plainly over and one where it may go on.
            if (random.bounded(2) == 0)
                note += '.';
            QStringList note_lines = wrapped(note, 72);
            if (note_lines.size() == 1 && random.bounded(10) == 0) { // broken by hand
                // The first four parts are the timecode, the bar and two words of the comment. The
                // remainder goes on the next line and starts in lower case like the rest of the
                // word list, so the break can be seen. Asking for more than five parts leaves at
                // least two words for that second line.
                const QStringList parts = note.split(' ');
                if (parts.size() > 5)
                    note_lines = {parts.mid(0, 4).join(' '), parts.mid(4).join(' ')};
            }
            lines << note_lines;
            expected << LineKind::marker
                     << QList<LineKind>(note_lines.size() - 1, LineKind::left_out);
            rests += int(note_lines.size()) - 1;
        }
        const bool blank_first = random.bounded(2) == 0;
        if (blank_first) {
            lines << "";
            expected << LineKind::quiet;
        }
        const int closing_lines = random.bounded(1, 4);
        for (int i = 0; i < closing_lines; ++i) {
            lines << closings[random.bounded(int(closings.size()))];
            expected << LineKind::quiet;
        }
        const QList<LineKind> kinds = kinds_of(lines.join('\n'));
        // The index of the first closing line. All that stands before it is checked exactly, the
        // blank line included; what comes after is judged by whether that blank line is there.
        const qsizetype closing = expected.size() - closing_lines;
        QCOMPARE(kinds.first(closing), expected.first(closing));
        if (blank_first) {
            after_a_blank += closing_lines;
            for (qsizetype i = closing; i < kinds.size(); ++i)
                QCOMPARE(kinds[i], LineKind::quiet);
        } else {
            // Counts once per mail, since just the first closing line stands right under the note.
            // The lines after it are neither counted nor compared.
            ++under_a_note;
            false_alarms += kinds[closing] == LineKind::left_out ? 1 : 0;
        }
    }
    qInfo("%d rests of notes, all marked; of %d closing lines right under a note, %d marked as "
          "its rest; %d after a blank line, none marked",
          rests, under_a_note, false_alarms, after_a_blank);
    QVERIFY(rests > 300);
    QVERIFY2(false_alarms * 4 <= under_a_note, "at most one closing line in four");
}

// The other tests mostly read one line at a time, where a position in the line and one in the
// notes are the same. Here they differ, and the notes mix "\r\n", U+2028 and "\v" as line breaks.
void TestLineMarks::marks_each_line_of_the_notes_in_place()
{
    const QString notes = "Hi all,\r\n01:02:03:04 | The shot of the car is too long, trim it by "
                          "two seconds\r\nor three\r\n\r\n01:05:00:12 - Warmer\u2028Thanks\vAnna";
    const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ");

    const QList<LineKind> kinds {LineKind::quiet, LineKind::marker,       LineKind::left_out,
                                 LineKind::quiet, LineKind::dropped_note, LineKind::quiet,
                                 LineKind::quiet};
    const QStringList lines {
        "Hi all,",
        "01:02:03:04 | The shot of the car is too long, trim it by two seconds",
        "or three",
        "",
        "01:05:00:12 - Warmer",
        "Thanks",
        "Anna"};
    QCOMPARE(marks.size(), kinds.size());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        QCOMPARE(marks[i].kind, kinds[i]);
        // The line starts at `begin`, counted from the start of the notes, and its length leaves
        // the break out. "Hi all," and its "\r\n" take 9 characters, so the second line begins at
        // 9.
        QCOMPARE(notes.mid(marks[i].begin, marks[i].length), lines[i]);
    }
    // Field, timecode and near miss are counted from the start of the notes too, not from their
    // line.
    QCOMPARE(notes.mid(marks[1].field_begin, marks[1].field_length), "01:02:03:04");
    QCOMPARE(notes.mid(marks[4].timecode_begin, marks[4].timecode_length), "01:05:00:12");
    QCOMPARE(notes.mid(marks[4].near_miss_begin, marks[4].near_miss_length), " - ");
}

// What the editor relies on to mark only the lines on screen: marked from
// lines_read_above lines above, with nothing known of the lines before, a
// line gets the marks it gets among all the notes.
void TestLineMarks::marks_the_same_from_a_few_lines_above()
{
    QRandomGenerator random(3232);
    const QStringList kinds_of_line {"", "Thanks,", "x", "Hi all, notes below"};
    for (int round = 0; round < 200; ++round) {
        QStringList lines;
        const int count = random.bounded(40, 200);
        for (int i = 0; i < count; ++i) {
            // Two values out of six give a short line or a new note and the other four fall to the
            // default, so long runs of rests build up above the line where reading starts.
            switch (random.bounded(6)) {
            case 0:
                lines << kinds_of_line[random.bounded(int(kinds_of_line.size()))];
                break;
            case 1:
                lines << timecode(random) + " | " + comment(random, random.bounded(5, 90));
                break;
            default: // the rest of a note, often wide enough to go on
                lines << comment(random, random.bounded(1, 95));
                break;
            }
        }
        const QList<LineMark> all = markerlist::mark_lines(lines.join('\n'), u" | ");
        const int from = random.bounded(count);
        // Near the top there are fewer lines above than the constant asks for, and reading starts
        // at the first one.
        const int start = std::max(0, from - markerlist::lines_read_above);
        const QString tail = lines.mid(start).join('\n');
        const QList<LineMark> again = markerlist::mark_lines(tail, u" | ");
        // `again` counts from `start`, hence the shifted index. The lines between `start` and
        // `from` may differ, as their own context was cut off; they are read to give context and
        // are not compared.
        for (int i = from; i < count; ++i)
            QCOMPARE(again[i - start].kind, all[i].kind);
    }
}

// On random notes, the lines marked as markers are exactly the lines that
// build_marker_lines turns into markers, split where it splits them.
void TestLineMarks::marks_exactly_the_lines_that_give_markers()
{
    // The pieces mix delimiters, dashes, different kinds of space and line break, and scraps of
    // timecodes, so that joins such as two bars in a row or a break inside a delimiter come up by
    // chance.
    const QStringList pieces {"01:02:03:04", " | ",  "|",      " - ", "-",      "\u2013",
                              "\uFF5C",      " ",    "\u00a0", "\t",  "a",      "Trim",
                              "\n",          "\r\n", "\r",     "\v",  "\u2028", "\u0085",
                              "\u2022 ",     "1. ",  "25:61",  ":",   ";",      "."};
    // "||" comes about when two bars follow one another. "x y" cannot come about from these
    // pieces, so with it both sides have to give no markers at all.
    const QStringList delimiters {" | ", "|", "-", "a", "x y", "||", "\u2013", ":"};
    QRandomGenerator random(2812);
    for (int round = 0; round < 3000; ++round) {
        QString notes;
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i)
            notes += pieces[random.bounded(int(pieces.size()))];
        const QString delimiter = delimiters[random.bounded(int(delimiters.size()))];

        const QStringList lines
            = markerlist::build_marker_lines(notes, "V1", delimiter, "white", "S");
        // The marker line each marked line would give, from the mark alone.
        QStringList marked;
        for (const LineMark &mark : markerlist::mark_lines(notes, delimiter)) {
            if (mark.kind != LineKind::marker)
                continue;
            // The comment starts right behind the delimiter the mark points at, without searching
            // again, so a mark that chose another split than build_marker_lines gives a different
            // text here.
            const qsizetype comment = mark.delimiter_begin + delimiter.size();
            // Rebuilds the marker line with its TABs: name, field, track, colour, comment and the
            // closing 1. The field is taken as marked, with its blanks already off, while the
            // comment is trimmed here, as the raw stretch still has them.
            marked << "S_Notes\t" + notes.mid(mark.field_begin, mark.field_length) + "\tV1\twhite\t"
                    + markerlist::trimmed(
                          QStringView(notes).sliced(comment, mark.begin + mark.length - comment))
                    + "\t1";
        }
        QCOMPARE(marked, lines);
        QCOMPARE(markerlist::summarize_marks(notes, delimiter).markers, lines.size());
    }
}

// Rows for the delimiter offered in place of the current one; an empty string means that none is
// offered. Lines split at the first place the delimiter is found, so a proposal is of use when
// that place is the one right after the timecode.
void TestLineMarks::proposes_only_a_delimiter_that_keeps_the_timecode_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("proposed");

    // The spaces around the mark are not part of the proposal, as fields and comments are trimmed
    // anyway. The string literals go into the QString columns as they are, which QTest allows.
    QTest::newRow("another delimiter") << "01:02:03:04 - Trim"
                                       << " | "
                                       << "-";
    QTest::newRow("an en dash") << "01:02:03:04 \u2013 Trim"
                                << " - "
                                << "\u2013";
    QTest::newRow("a bar without its spaces") << "01:02:03:04|Trim"
                                              << " | "
                                              << "|";
    QTest::newRow("another letter case") << "01:02:03:04 NOTE: Trim"
                                         << "note:"
                                         << "NOTE:";
    // The first ":" stands inside the timecode.
    QTest::newRow("a colon after the timecode") << "01:02:03:04: Trim the head"
                                                << " | "
                                                << "";
    // Splitting at "]" would leave "[01:19:03:04" in the field, with the bracket still before the
    // timecode.
    QTest::newRow("a closing bracket") << "[01:19:03:04] Shot is too dark"
                                       << " | "
                                       << "";
    // The split itself would work, but the field would be "TC 01:20:03:04", so no delimiter is
    // offered.
    QTest::newRow("a dash after a prefix") << "TC 01:20:03:04 - Reverse"
                                           << " | "
                                           << "";
    // The first dot stands before the frames, and a split there would cut the timecode into
    // "01:02:03" and "04 . Trim".
    QTest::newRow("a dot in the timecode") << "01:02:03.04 . Trim"
                                           << " | "
                                           << "";
    // The first hyphen is the one in "01-02", so the field would be just "01".
    QTest::newRow("a dash before the timecode's end") << "01-02 01:02:03:04 - Trim"
                                                      << " | "
                                                      << "";
    QTest::newRow("nothing after the timecode") << "01:02:03:04 Trim"
                                                << " | "
                                                << "";
    QTest::newRow("a zero-width space after the timecode") << "01:02:03:04\u200B Trim"
                                                           << " | "
                                                           << "";
}

void TestLineMarks::proposes_only_a_delimiter_that_keeps_the_timecode()
{
    QFETCH(QString, line);
    QFETCH(QString, delimiter);
    QFETCH(QString, proposed);

    const LineMark mark = mark_of(line, delimiter);
    QCOMPARE(mark.kind, LineKind::dropped_note);
    QCOMPARE(markerlist::delimiter_for(line, mark), proposed);
    // A proposal is tried out as well as compared: splitting the line with it has to give one
    // marker whose second column is exactly the timecode found in the line.
    if (!proposed.isEmpty()) {
        const QStringList markers = markerlist::build_marker_lines(line, "V1", proposed, "w", "S");
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers.first().split('\t')[1],
                 line.mid(mark.timecode_begin, mark.timecode_length));
    }
}

// Rows for changing the delimiter of notes that already give markers. `kept` is true when the
// markers given now come out unchanged with the new delimiter; new markers beside them do no harm.
void TestLineMarks::keeps_every_marker_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("instead");
    QTest::addColumn<bool>("kept");

    // With " | " these lines give no marker, so there is nothing to lose and the change passes.
    QTest::newRow("no marker now") << "01:00:00:00 - a\n01:00:01:00 - b"
                                   << " | "
                                   << "-" << true;
    QTest::newRow("a marker without the new delimiter") << "01:00:00:00 | a\n01:00:01:00 - b"
                                                        << " | "
                                                        << "-" << false;
    // With "-" the first line would split before "b" and its field would become "01:00:00:00 | a".
    QTest::newRow("a marker split elsewhere") << "01:00:00:00 | a - b\n01:00:01:00 - b"
                                              << " | "
                                              << "-" << false;
    // The first line splits at the same bar, and trimming takes the spaces off either way. The
    // second line becomes a marker as well, which is allowed.
    QTest::newRow("the same markers with the bare bar") << "01:00:00:00 | a\n01:00:01:00 |b"
                                                        << " | "
                                                        << "|" << true;
    QTest::newRow("a bare bar inside the comment") << "01:00:00:00 | a|b"
                                                   << " | "
                                                   << "|" << true;
    // With "|" the comment is "|x"; with "||" it is "x". The timecode stays the same, so it takes
    // the comment to tell the two apart.
    QTest::newRow("a comment that would change") << "01:00:00:00 ||x"
                                                 << "|"
                                                 << "||" << false;
    // With " | " the field is "a|b", with the bare bar it is "a".
    QTest::newRow("a timecode that would change") << "a|b | c"
                                                  << " | "
                                                  << "|" << false;
    QTest::newRow("the last line") << "x\n01:00:00:00 | a"
                                   << " | "
                                   << "-" << false;
}

void TestLineMarks::keeps_every_marker()
{
    QFETCH(QString, notes);
    QFETCH(QString, now);
    QFETCH(QString, instead);
    QFETCH(bool, kept);

    QCOMPARE(markerlist::keeps_every_marker(notes, now, instead), kept);
    // Every marker of now stands among those of instead, in order.
    const QStringList before = markerlist::build_marker_lines(notes, "V1", now, "w", "S");
    const QStringList after = markerlist::build_marker_lines(notes, "V1", instead, "w", "S");
    // Walks the new markers once and moves on in the old ones at each match, so `found` reaches
    // the old count exactly when the old markers occur among the new in the same order. The size
    // check comes first and keeps the index in range once all are found, and with no old markers 0
    // == 0 gives kept.
    qsizetype found = 0;
    for (const QString &marker : after)
        found += found < before.size() && marker == before[found] ? 1 : 0;
    QCOMPARE(found == before.size(), kept);
}

// Rows for alerts, which are bits like the faults but concern the line as a whole: a table row,
// characters that cannot be seen, a second note, a range or a quote. No rate is given in this
// table, so a range has no length and raises its alert.
void TestLineMarks::marks_what_else_needs_a_look_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<unsigned>("alerts");
    QTest::addColumn<unsigned>("faults");
    // A range's end, or the second note's timecode.
    QTest::addColumn<QString>("other");

    using namespace markerlist;
    const auto row = [](const char *tag, const QString &line, unsigned alerts,
                        unsigned faults = no_fault, const QString &other = {},
                        LineKind kind = LineKind::marker, const QString &delimiter = " | ") {
        // The lambda takes its arguments in another order than the columns, to let the common rows
        // leave out the last ones. This line puts them back in column order.
        QTest::newRow(tag) << line << delimiter << kind << alerts << faults << other;
    };
    row("TAB in the comment", "01:00:40:00 | Swap the wide\tHigh", invisible);
    // Rows of a table of notes: a sheet's, pasted as text, or a platform's CSV.
    row("a sheet's row", "01:00:40:00\tSwap the wide\tHigh", table_row, no_fault, {},
        LineKind::dropped_note);
    row("a sheet's row, a prefix on its timecode", "TC 01:00:40:00\tSwap\t\tHigh", table_row,
        no_fault, {}, LineKind::dropped_note);
    // The delimiter inside a cell makes the line a marker, and its field is then
    // "01:00:40:00\tGrade: warmer". The TAB gives invisible, the word behind the timecode gives
    // text_after, and the cells still show it as a row.
    row("a sheet's row whose note holds the delimiter",
        "01:00:40:00\tGrade: warmer | less red\tHigh", table_row | invisible, text_after);
    row("two cells, the delimiter in one", "01:00:40:00\tGrade: warmer | less red",
        table_row | invisible, text_after);
    // With two cells and no delimiter in either, the TAB is simply what stands where the delimiter
    // should be. The row above has two cells as well, but the delimiter in the second makes it a
    // table row.
    row("two cells, no delimiter: the TAB is a near miss", "01:00:40:00\tSwap", no_alert, no_fault,
        {}, LineKind::dropped_note);
    row("a marker with TABs around its delimiter is no row", "01:00:40:00\t|\tSwap\tHigh",
        invisible, no_fault, {}, LineKind::marker, "|");
    row("cells with no timecode cell", "Shot 4\tSwap at 01:00:40:00\tHigh", no_alert, no_fault, {},
        LineKind::dropped_note);
    row("comma-separated values", "01:00:40:00,Swap the wide,High", table_row, no_fault, {},
        LineKind::dropped_note);
    row("CSV's quoted commas and quotes", "1,Ana,\"Swap the wide, \"\"now\"\"\",01:00:40:00",
        table_row, no_fault, {}, LineKind::dropped_note);
    row("a CSV cell that starts with a space", "01:00:00:00, Swap,Open", table_row, no_fault, {},
        LineKind::dropped_note);
    row("a CSV cell that starts with a space, the delimiter in another",
        "01:00:01:00, Swap | now,Open", table_row, text_after);
    row("a TAB inside a quoted CSV field", "01:00:40:00,\"Swap\tthe wide\",High", table_row,
        no_fault, {}, LineKind::dropped_note);
    // A space follows both commas, as in prose. In the row above that has a cell starting with a
    // space, the comma in "Swap,Open" has none, and that line counts as a row.
    row("a sentence with commas is no row", "01:00:40:00, swap the wide, then trim", no_alert,
        no_fault, {}, LineKind::dropped_note);
    row("two comma-separated values are no row", "01:00:40:00,Swap", no_alert, no_fault, {},
        LineKind::dropped_note);
    // A quoted field left open goes on under the line, as CSV reads it.
    row("a quote left open opens a row", "01:00:40:00,Trim,\"Swap,High", table_row, no_fault, {},
        LineKind::dropped_note);
    row("text after a closing quote is no row", "01:00:40:00,\"Swap\" now,High", no_alert, no_fault,
        {}, LineKind::dropped_note);
    // Trimming takes the TAB away, so it does not reach the comment and raises nothing; nor does
    // it make the line a row of two cells.
    row("a TAB at the end of the comment, trimmed", "01:00:00:00 | Trim the head\t", no_alert);
    row("TAB in the field", "12.\t01:02:03:04 | Trim", invisible, text_before);
    row("TAB around the delimiter, trimmed", "01:00:40:00\t|\tSwap", no_alert, no_fault, {},
        LineKind::marker, "|");
    // The zero-width space stands between the timecode and the delimiter, yet there is no
    // text_after fault: it is reported as invisible alone.
    row("zero-width space after the timecode", "01:00:00:00\u200B | Trim", invisible);
    row("zero-width joiner in the comment", "01:00:00:00 | Trim\u200D it", invisible);
    row("byte-order mark before the comment", "01:00:00:00 | \uFEFFTrim", invisible);
    row("right-to-left mark", "01:00:00:00 | Trim\u200F", invisible);
    row("bidirectional isolate", "01:00:00:00 | \u2066Trim\u2069 it", invisible);
    // The space after the escape ends it. A hex digit in that place would be read as part of the
    // character's number.
    row("a control character", "01:00:00:00 | Trim\x07 it", invisible);
    row("a bullet and a zero-width space", "\u2022\u200B01:00:00:00 | Trim", invisible,
        text_before);
    row("a letter of another script is no invisible one", "01:00:00:00 | Trim \u00e9\u4e2d",
        no_alert);

    row("two notes", "01:00:04:00 | Cut here. 01:00:05:00 | And trim here", two_notes, no_fault,
        "01:00:05:00");
    row("two notes, a bare bar", "01:00:04:00|Cut here 01:00:05:00 | And", two_notes, no_fault,
        "01:00:05:00", LineKind::marker, "|");
    row("two notes, the second's first", "01:00:04:00 | Cut 01:00:05:00 | a 01:00:06:00 | b",
        two_notes, no_fault, "01:00:05:00");
    // A second timecode alone is ordinary in a comment. It takes the delimiter right behind it, as
    // in the rows above, to make a second note.
    row("a timecode in the comment, no delimiter", "01:00:04:00 | Cut to 01:00:05:00 here",
        no_alert);
    row("a timecode in the comment, the delimiter further on",
        "01:00:00:00 - Hold 01:00:04:00 for a beat - then cut", no_alert, no_fault, {},
        LineKind::marker, "-");
    row("a timecode in the comment, not well formed", "01:00:04:00 | Cut. 1:00:05:00 | And",
        no_alert);
    // The second timecode opens the comment, so there is no first note in front of it that could
    // have run into a second.
    row("a timecode that opens the comment", "01:00:04:00 | 01:00:05:00 | And", no_alert);
    row("a timecode inside a word", "01:00:04:00 | Cut x01:00:05:00 | And", no_alert);

    row("range with to", "01:05:10:00 to 01:05:14:00 | Music", range, no_fault, "01:05:14:00");
    row("range with a hyphen", "01:05:10:00-01:05:14:00 | Music", range, no_fault, "01:05:14:00");
    row("range with an en dash", "01:05:10:00 \u2013 01:05:14:00 | Music", range, no_fault,
        "01:05:14:00");
    row("range with until", "01:05:10:00 Until 01:05:14:00 | Music", range, no_fault,
        "01:05:14:00");
    // The end is pointed at even though its hours have one digit, and the field counts as a range
    // without a fault of its own.
    row("range ending in a bad timecode", "01:05:10:00 to 1:05:14:00 | Music", range, no_fault,
        "1:05:14:00");
    row("range after a bullet", "\u2022 01:05:10:00 to 01:05:14:00 | Music", range, text_before,
        "01:05:14:00");
    // A word needs a space on both sides to join a range, unlike the hyphen two blocks up. Without
    // it the line has no range, and what follows the first timecode is text after it.
    row("a word glued to the start", "01:05:10:00to 01:05:14:00 | Music", no_alert, text_after);
    row("no range: text after its end", "01:05:10:00 to 01:05:14:00 ish | Music", no_alert,
        text_after);
    row("no range: a word between", "01:05:10:00 or 01:05:14:00 | Music", no_alert, text_after);

    // The quote mark stands in the field, so a quoted marker has text_before as well as the alert.
    row("quoted", "> 01:00:30:00 | Trim", quoted, text_before);
    row("quoted at depth", ">> > 01:00:30:00 | Trim", quoted, text_before);
    row("quoted, indented", "  > 01:00:30:00 | Trim", quoted, text_before);
    row("quoted dropped note", "> 01:00:30:00 - Trim", quoted, no_fault, {},
        LineKind::dropped_note);
    row("quoted greeting", "> Hi all, notes below", no_alert, no_fault, {}, LineKind::quiet);
    row("not quoted: a greater-than sign further on", "01:00:30:00 | a > b", no_alert);
}

void TestLineMarks::marks_what_else_needs_a_look()
{
    QFETCH(QString, line);
    QFETCH(QString, delimiter);
    QFETCH(LineKind, kind);
    QFETCH(unsigned, alerts);
    QFETCH(unsigned, faults);
    QFETCH(QString, other);

    const LineMark mark = mark_of(line, delimiter);
    QCOMPARE(mark.kind, kind);
    QCOMPARE(mark.alerts, alerts);
    // Lines that give no marker stop here, so in their rows the faults column is not compared.
    if (kind != LineKind::marker)
        return;
    QCOMPARE(mark.faults, faults);
    if (alerts & markerlist::range)
        QCOMPARE(line.mid(mark.range_end_begin, mark.range_end_length), other);
    if (alerts & markerlist::two_notes)
        QCOMPARE(line.mid(mark.second_note_begin, mark.second_note_length), other);
    // The comment as the file gets it: after the delimiter, trimmed.
    QCOMPARE(line.mid(mark.comment_begin, mark.comment_length),
             line.mid(line.indexOf(delimiter) + delimiter.size()).trimmed());
    QCOMPARE(markerlist::needs_a_look(mark), alerts != markerlist::no_alert || faults != 0);
}

void TestLineMarks::summarizes_the_notes()
{
    const QString notes = "Hi,\n"
                          "01:00:00:00 | One, a note long enough for the mail to have wrapped "
                          "it\n"
                          "rest of one\n"
                          "\n"
                          "01:00:10:00 - Two\n"
                          "1. 01:00:20:00 | Three\n"
                          "01:00:30:00 | Four\n"
                          "01:00:40:00 \uFF5C Five\n"
                          "Post Producer | Northlight Films\n"
                          "\u2022 01:00:50:99 | Six\n"
                          "Thanks\n";
    const markerlist::MarksSummary summary = markerlist::summarize_marks(notes, u" | ");
    QCOMPARE(summary.markers, 5);
    // The extra parentheses keep the preprocessor from splitting the list at its comma into
    // further macro arguments.
    QCOMPARE(summary.dropped_notes, (QList<qsizetype> {5, 8}));
    QCOMPARE(summary.left_out, (QList<qsizetype> {3}));
    QCOMPARE(summary.bad_timecodes, (QList<qsizetype> {10}));
    QCOMPARE(summary.text_beside, (QList<qsizetype> {6}));
    QCOMPARE(summary.no_timecodes, (QList<qsizetype> {9}));
    QCOMPARE(summary.lines_to_look_at(), 6);
    QCOMPARE(summary.lines, 12); // the line break at the end starts an empty line
    QVERIFY(!summary.blank);

    // Read a line at a time, as the editor reads long notes, it is the same.
    markerlist::MarksSummary in_pieces;
    for (const QString &line : notes.split(u'\n'))
        markerlist::summarize_more(in_pieces, line, u" | ");
    QCOMPARE(in_pieces.markers, summary.markers);
    QCOMPARE(in_pieces.dropped_notes, summary.dropped_notes);
    QCOMPARE(in_pieces.left_out, summary.left_out);
    QCOMPARE(in_pieces.bad_timecodes, summary.bad_timecodes);
    QCOMPARE(in_pieces.text_beside, summary.text_beside);
    QCOMPARE(in_pieces.no_timecodes, summary.no_timecodes);
    QCOMPARE(in_pieces.lines, summary.lines);
    QVERIFY(markerlist::summarize_marks(u" \n\t\n", u" | ").blank);

    // Each line that needs a look counted once, as giving no marker or as a
    // marker Media Composer may not read, or else as another marker.
    const QString more = "01:00:00:00 | Trim\tit\n" // invisible
                         "> 01:00:10:00 | Old\n" // quoted, and an unreadable field
                         "01:00:20:00 to 01:00:30:00 | Music\n" // a range, unreadable
                         "01:00:40:00 | Cut. 01:00:50:00 | Trim\n" // two notes
                         "1:00:00:00 | Bad\tand a TAB\n" // unreadable, invisible
                         "> 01:01:00:00 - Old\n" // quoted, gives no marker
                         "01:02:00:00 - Dropped\n"
                         "01:03:00:00 | Fine.\n";
    const markerlist::MarksSummary counted = markerlist::summarize_marks(more, u" | ");
    QCOMPARE(counted.markers, 6);
    QCOMPARE(counted.lines_to_look_at(), 7);
    QCOMPARE(counted.giving_no_marker, 2);
    QCOMPARE(counted.unreadable_timecodes, 3);
    QCOMPARE(counted.quoted, (QList<qsizetype> {2, 6}));
    QCOMPARE(counted.invisible, (QList<qsizetype> {1, 5}));
    QCOMPARE(counted.ranges, (QList<qsizetype> {3}));
    QCOMPARE(counted.two_notes, (QList<qsizetype> {4}));
    QCOMPARE(counted.bad_timecodes, (QList<qsizetype> {5}));
    QCOMPARE(counted.dropped_notes, (QList<qsizetype> {7}));
}

QTEST_GUILESS_MAIN(TestLineMarks)
#include "tst_line_marks.moc"
