// libFuzzer target for the conversion and the marks it shows. Checks properties that must hold for
// every input, and compares build_marker_lines with a deliberately plain
// reference written here character by character, without Qt's string helpers.
//
// Input: byte 0 is the delimiter field's length and byte 1 the track field's
// length, both in UTF-16 units; byte 2 picks the colour and, by its upper
// bits, the frame rate; the rest is UTF-16LE text: the delimiter field, then
// the track field, then the notes.
#include "formats/avid_marker_list.h"
#include "formats/format_settings.h"
#include "formats/premiere_xml.h"
#include "formats/resolve_edl.h"
#include "notes/line_fixes.h"
#include "notes/line_marks.h"
#include "notes/marker_reading.h"

#include "premiere_xml_reader.h"
#include "resolve_edl_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Text = std::u16string;

// The white space that trim strips, written out as a table so that the reference owes nothing to
// Qt's own idea of it. Each line boundary of is_boundary is in it too, but not the other way
// round: TAB and U+001F are space without ending a line.
bool is_space(char16_t c)
{
    static const char16_t set[]
        = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,
           0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
           0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t s : set) {
        if (c == s)
            return true;
    }
    return false;
}

// The units that end a note line. CR and LF are listed singly here; split_lines joins the pair
// into one break.
bool is_boundary(char16_t c)
{
    static const char16_t set[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x85, 0x2028, 0x2029};
    for (char16_t s : set) {
        if (c == s)
            return true;
    }
    return false;
}

// Narrows from the front first, then from the back down to begin, so text of nothing but white
// space ends with begin equal to end and gives an empty text.
Text trim(const Text &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin]))
        ++begin;
    while (end > begin && is_space(text[end - 1]))
        --end;
    return Text(text, begin, end - begin);
}

// Gives one line more than there are breaks, so never an empty list: empty text gives one empty
// line, and "a\n" gives "a" and an empty line. The count of marks is compared with this further
// down.
std::vector<Text> split_lines(const Text &text)
{
    std::vector<Text> lines;
    Text line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_boundary(text[i])) {
            line += text[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        // CR followed by LF is one break: "a\r\nb" gives two lines, while "a\n\rb" gives three,
        // the middle one empty.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    lines.push_back(line);
    return lines;
}

// Position of the first occurrence of needle in haystack, or -1.
long find(const Text &haystack, const Text &needle)
{
    // Adding to the position, rather than subtracting the sizes, keeps the unsigned arithmetic
    // from wrapping when the needle is longer than the haystack. An empty needle is found at 0,
    // even in an empty haystack.
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::size_t same = 0;
        while (same < needle.size() && haystack[at + same] == needle[same])
            ++same;
        if (same == needle.size())
            return long(at);
    }
    return -1;
}

// What one note line should give: both fields already trimmed, and the whole line they were cut
// from, kept so that each field can be looked up in it again.
struct Marker
{
    Text timecode;
    Text comment;
    Text source_line;
};

// Cuts each line at the first delimiter only, and skips lines without one. With " | ", the line "a
// | b | c" gives the timecode "a" and the comment "b | c". Nothing asks whether the first field
// looks like a timecode, and either field may be empty.
std::vector<Marker> reference_markers(const Text &notes, const Text &delimiter)
{
    std::vector<Marker> markers;
    for (const Text &line : split_lines(notes)) {
        const long at = find(line, delimiter);
        if (at < 0)
            continue;
        markers.push_back({trim(Text(line, 0, std::size_t(at))),
                           trim(Text(line, std::size_t(at) + delimiter.size())), line});
    }
    return markers;
}

// Aborts, which libFuzzer takes for a crash, so the input that broke the property is kept and can
// be run again.
void check(bool property, const char *what)
{
    if (!property) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

Text text_of(const QString &string)
{
    return string.toStdU16String();
}

// Not QString::fromStdU16String: it takes a leading U+FEFF or U+FFFE for a
// byte-order mark and drops or swaps it.
QString qstring_of(const Text &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// A field with anything but white space resolves to its trimmed text, a blank one to the fallback
// as it stands: " - " becomes "-", while an empty delimiter field becomes " | ", spaces included.
// A resolved delimiter that was empty would be found at the start of every line and make each one
// a marker.
void check_resolved(const Text &raw, const QString &resolved, const Text &fallback)
{
    check(!resolved.isEmpty() && !markerlist::is_blank(resolved), "resolved setting is not blank");
    const Text trimmed = trim(raw);
    check(text_of(resolved) == (trimmed.empty() ? fallback : trimmed), "setting resolves");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The three leading bytes are read without further tests below, so shorter input stops here.
    // Three bytes alone are enough: fields and notes are then empty.
    if (size < 3)
        return 0;
    static const char *const colors[]
        = {"red", "green", "blue", "yellow", "magenta", "cyan", "black", "white"};
    // The remainders keep the fields short, 0 to 7 units for the delimiter and 0 to 3 for the
    // track, so that most of a longer input is left for the notes.
    const std::size_t delimiter_length = data[0] % 8;
    const std::size_t track_length = data[1] % 4;
    const QString color = QString::fromLatin1(colors[data[2] % 8]);
    // The low three bits pick the colour, the upper five the rate. With byte 2 at 90, 90 % 8 is 2,
    // which is blue, and 90 >> 3 is 11, the last of the twelve rates.
    const auto rate = markerlist::FrameRate((data[2] >> 3) % 12);

    Text units;
    // Puts the low byte first, so 41 00 gives U+0041. A last byte without a partner is dropped.
    // Nothing pairs up surrogates, so lone ones reach the conversion too.
    for (std::size_t i = 3; i + 1 < size; i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    // Input may end before the fields do. The delimiter is served first, then the track: with
    // lengths 5 and 3 but only 6 units, the delimiter gets 5, the track 1, and the notes are
    // empty.
    const std::size_t field_units = std::min(units.size(), delimiter_length + track_length);
    const Text raw_delimiter(units, 0, std::min(delimiter_length, field_units));
    const Text raw_track(units, raw_delimiter.size(), field_units - raw_delimiter.size());
    const Text notes(units, field_units);

    // The one definition of white space, everywhere.
    for (const Text *text : {&raw_delimiter, &raw_track, &notes}) {
        check(text_of(markerlist::trimmed(qstring_of(*text))) == trim(*text), "trimmed");
        check(markerlist::is_blank(qstring_of(*text)) == trim(*text).empty(), "is_blank");
    }

    const QString delimiter = markerlist::resolve_delimiter(qstring_of(raw_delimiter));
    const QString track = markerlist::resolve_track(qstring_of(raw_track));
    check_resolved(raw_delimiter, delimiter, u" | ");
    check_resolved(raw_track, track, u"V1");

    const QString date_str = QStringLiteral("261214");
    const QStringList lines
        = markerlist::build_marker_lines(qstring_of(notes), track, delimiter, color, date_str);
    // The reference is given the resolved delimiter, not the raw field, so that both sides cut the
    // lines at the same text.
    const std::vector<Marker> expected = reference_markers(notes, text_of(delimiter));

    check(lines.size() <= qsizetype(split_lines(notes).size()), "no more markers than note lines");
    // Must hold before the loop below, which takes lines by the index of the expected markers.
    check(std::size_t(lines.size()) == expected.size(), "as many markers as the reference");
    // 13 units long with its TAB: six of date, seven of "_Notes" and TAB. The check of ranges
    // further down relies on the timecode field starting there.
    const Text head = u"261214_Notes\t";
    const Text middle = u"\t" + text_of(track) + u"\t" + text_of(color) + u"\t";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Marker &marker = expected[i];
        const Text line = text_of(lines[qsizetype(i)]);
        // The equality covers the whole line, and the checks after it restate parts of it, so that
        // rules which the reference itself might break are tested as well.
        check(line == head + marker.timecode + middle + marker.comment + u"\t1",
              "marker line equals the reference");
        check(line.compare(0, head.size(), head) == 0, "starts with the name field");
        check(line.size() >= 2 && line.compare(line.size() - 2, 2, u"\t1") == 0,
              "ends with the constant field");
        for (const Text *field : {&marker.timecode, &marker.comment}) {
            for (char16_t c : *field)
                check(!is_boundary(c), "no line boundary inside a field");
            check(field->empty() || (!is_space(field->front()) && !is_space(field->back())),
                  "field is trimmed");
            // Fields are cut out of the note line, never rewritten, so each must be found in it
            // unchanged.
            check(find(marker.source_line, *field) >= 0, "field comes from its note line");
        }
        check(find(marker.source_line, text_of(delimiter)) >= 0, "note line holds the delimiter");
    }

    // The marks: each line once, in order, inside the notes; a line is marked
    // as a marker exactly when it gives one, with the same timecode field.
    const QString notes_string = qstring_of(notes);
    // Marked without a rate at first. The list is replaced by the marks at the rate before the
    // fixes are tried.
    QList<markerlist::LineMark> marks = markerlist::mark_lines(notes_string, delimiter);
    // Empty lines and lines that give no marker have a mark as well, so the index of a mark is the
    // index of its line.
    check(std::size_t(marks.size()) == split_lines(notes).size(), "one mark a line");
    // Counts the marks of markers seen so far, which makes it the index of the expected marker
    // that belongs to the current mark.
    std::size_t marker = 0;
    qsizetype line_end = 0;
    for (const markerlist::LineMark &mark : marks) {
        check(mark.begin >= line_end && mark.length >= 0
                  && mark.begin + mark.length <= notes_string.size(),
              "mark inside its line, lines in order");
        line_end = mark.begin + mark.length;
        // Holds for an empty part too: even with length 0 its begin must lie in the line or just
        // at its end. The lambda reads line_end, already moved to the end of this mark.
        const auto inside = [&](qsizetype begin, qsizetype length) {
            return length >= 0 && begin >= mark.begin && begin + length <= line_end;
        };
        check(inside(mark.near_miss_begin, mark.near_miss_length)
                  && inside(mark.timecode_begin, mark.timecode_length),
              "near miss and timecode inside the line");
        const QStringView line = QStringView(notes_string).sliced(mark.begin, mark.length);
        if (mark.kind == markerlist::LineKind::dropped_note) {
            // A delimiter is proposed only when it makes the line a marker
            // whose timecode field is the timecode.
            const QString proposed = markerlist::delimiter_for(line, mark);
            if (!proposed.isEmpty()) {
                // Converts this line alone with the proposed delimiter. The second TAB-separated
                // field of the result is the timecode field, and it must be exactly the timecode
                // the mark found, with no text around it.
                const QStringList given = markerlist::build_marker_lines(line.toString(), track,
                                                                         proposed, color, date_str);
                check(given.size() == 1
                          && given.first().section(u'\t', 1, 1)
                              == notes_string.mid(mark.timecode_begin, mark.timecode_length),
                      "a proposed delimiter keeps the timecode");
            }
        }
        if (mark.kind != markerlist::LineKind::marker)
            continue;
        // Comes before the first use of expected[marker], which would otherwise read past the end
        // if too many lines were marked.
        check(marker < expected.size(), "no more marked markers than markers");
        check(inside(mark.field_begin, mark.field_length)
                  && inside(mark.delimiter_begin, delimiter.size()),
              "timecode field and delimiter inside the line");
        check(mark.timecode_begin >= mark.field_begin
                  && mark.timecode_begin + mark.timecode_length
                      <= mark.field_begin + mark.field_length,
              "timecode inside its field");
        check(text_of(notes_string.mid(mark.field_begin, mark.field_length))
                  == expected[marker].timecode,
              "marked timecode field is the marker's");
        check(inside(mark.comment_begin, mark.comment_length)
                  && inside(mark.range_end_begin, mark.range_end_length)
                  && inside(mark.second_note_begin, mark.second_note_length),
              "comment, range's end and second note inside the line");
        check(text_of(notes_string.mid(mark.comment_begin, mark.comment_length))
                  == expected[marker].comment,
              "marked comment is the marker's");
        // Beside it, only what can't be seen, or a range's end.
        check(mark.faults != markerlist::no_fault
                  || (mark.alerts & (markerlist::invisible | markerlist::range))
                  || (mark.timecode_length == 11 && mark.timecode_length == mark.field_length),
              "a timecode without fault is all its field, and 11 long");
        ++marker;
    }
    check(marker == expected.size(), "every marker marked");
    const markerlist::MarksSummary summary = markerlist::summarize_marks(notes_string, delimiter);
    check(summary.markers == lines.size(), "summary counts the markers");
    check(markerlist::keeps_every_marker(notes_string, delimiter, delimiter),
          "a delimiter keeps its own markers");

    // Marked from a few lines above any line, with nothing known of the
    // rest, the lines get the marks they get among all the notes.
    if (!marks.isEmpty()) {
        // Byte 2 also picks the line to start from, wrapped to the number of lines. The start is
        // held at 0 near the top of the notes.
        const qsizetype from = qsizetype(data[2]) % marks.size();
        const qsizetype start = std::max<qsizetype>(0, from - markerlist::lines_read_above);
        const QList<markerlist::LineMark> again = markerlist::mark_lines(
            QStringView(notes_string).sliced(marks[start].begin), delimiter);
        // The second list begins at line start, so its entry i - start is line i. Lines above from
        // are not compared, since they may lack the lines they need above them.
        for (qsizetype i = from; i < marks.size(); ++i)
            check(again[i - start].kind == marks[i].kind, "marks from a few lines above");
    }

    // The fixes: edits inside the notes, in order, none overlapping, each
    // doing what it says to the markers.
    const auto valid = [&](const QList<markerlist::Edit> &edits) {
        // The end of the edit before. Edits may touch but not overlap: one at 0 of length 3 may be
        // followed by one at 3, not by one at 2.
        qsizetype end = 0;
        for (const markerlist::Edit &edit : edits) {
            if (edit.begin < end || edit.length < 0
                || edit.begin + edit.length > notes_string.size())
                return false;
            end = edit.begin + edit.length;
        }
        return true;
    };
    // Applies the edits to a copy of the notes and converts the result, so each caller tests its
    // edits alone against the unchanged notes.
    const auto markers_after = [&](const QList<markerlist::Edit> &edits, const QString &with) {
        return markerlist::build_marker_lines(markerlist::edited(notes_string, edits), track, with,
                                              color, date_str)
            .size();
    };
    // At the rate, the same lines give markers, and every marker line is
    // the one it is unset, but where a range lasts: then it starts at the
    // range's start and is as long as the range, counted back to its end.
    const QList<markerlist::LineMark> unset_marks = marks;
    const QList<markerlist::LineMark> marks_at_rate
        = markerlist::mark_lines(notes_string, delimiter, rate);
    const QStringList lines_at_rate = markerlist::build_marker_lines(
        qstring_of(notes), track, delimiter, color, date_str, rate);
    check(marks_at_rate.size() == marks.size() && lines_at_rate.size() == lines.size(),
          "the rate changes no line's kind, and no marker's count");
    // Index into both lists of marker lines. It moves on only at a marker, and the equal kinds and
    // counts checked here keep it in range.
    qsizetype at = 0;
    for (qsizetype i = 0; i < marks_at_rate.size(); ++i) {
        const markerlist::LineMark &mark = marks_at_rate[i];
        check(mark.kind == unset_marks[i].kind, "the rate changes no line's kind");
        if (mark.kind != markerlist::LineKind::marker)
            continue;
        const QString &line = lines_at_rate[at];
        const QString &unset_line = lines[at++];
        check(rate != markerlist::FrameRate::unset || line == unset_line,
              "unset, the file is as it was");
        const qint64 length = markerlist::range_frames(
            QStringView(notes_string).sliced(mark.field_begin, mark.field_length), rate);
        // A marker with any fault must give 0, even if its field looks like a range. The length
        // read from the field alone has to agree with the one in the mark.
        check(length == (mark.faults == markerlist::no_fault ? mark.range_frames : 0),
              "a range lasts when its marker has no fault");
        if (length == 0) {
            check(line == unset_line, "only a range that lasts changes its marker");
            continue;
        }
        const QString start = notes_string.mid(mark.timecode_begin, mark.timecode_length);
        const QString end = notes_string.mid(mark.range_end_begin, mark.range_end_length);
        // Reached only with a length other than 0, which the check above allows only for a marker
        // without fault. That is why the clocks are read here without asking first whether there
        // is one.
        const std::optional<qint64> from = markerlist::frame_of(*markerlist::clock_in(start), rate);
        // The line unset, with the range's start for its field and its
        // length for the last.
        QString expected = unset_line;
        // Takes off the closing TAB and "1", to put the length in their place. At 25 frames a
        // second, a range from 01:00:00:00 to 01:00:02:00 ends its line with 50.
        expected.chop(2);
        expected += u'\t' + QString::number(length);
        // The timecode field starts after the six units of the date and the seven of "_Notes" and
        // TAB, at 13. Its whole text, both ends of the range, gives way to the start alone.
        expected.replace(date_str.size() + 7, mark.field_length, start);
        check(from && markerlist::clock_of(*from + length, rate) == *markerlist::clock_in(end)
                  && line == expected,
              "a range's marker starts at its start and lasts up to its end");
    }
    {
        // Every timecode moved and back gives the notes as they were, when
        // none leaves the day; the markers stay.
        const qint64 offset = qint64(data[1]) * 977 * (data[0] % 2 ? -1 : 1);
        const markerlist::TimecodesMoved there
            = markerlist::timecodes_moved(notes_string, marks_at_rate, offset, rate);
        check(valid(there.edits) && markers_after(there.edits, delimiter) == lines.size(),
              "a move keeps every marker");
        const QString moved = markerlist::edited(notes_string, there.edits);
        const QList<markerlist::LineMark> moved_marks
            = markerlist::mark_lines(moved, delimiter, rate);
        qsizetype well_formed = 0;
        for (qsizetype i = 0; i < marks_at_rate.size(); ++i) {
            const markerlist::LineMark &mark = marks_at_rate[i];
            // Text before or after the timecode doesn't stop it from being moved, so these two
            // faults are masked out. A marker with any other fault isn't counted.
            if (mark.kind != markerlist::LineKind::marker
                || (mark.faults & ~(markerlist::text_before | markerlist::text_after)))
                continue;
            ++well_formed;
            check(moved_marks[i].faults == mark.faults
                      && moved_marks[i].range_frames == mark.range_frames,
                  "a timecode moved stays well-formed, a range as long");
        }
        // Without a rate the two counts aren't held to anything. At a rate, a timecode that could
        // not be moved must be told in left, not passed over.
        check(rate == markerlist::FrameRate::unset || there.lines + there.left == well_formed,
              "every well-formed timecode is moved or left");
        if (there.left == 0) {
            // The way back is worked out from the moved notes and their own marks, because edits
            // and marks hold positions in the text they were made for.
            const markerlist::TimecodesMoved back
                = markerlist::timecodes_moved(moved, moved_marks, -offset, rate);
            check(markerlist::edited(moved, back.edits) == notes_string,
                  "moved and back, the notes are as they were");
        }
    }
    {
        // The EDL reads back strictly, a marker a frame, or is not written
        // for a reason it tells.
        const markerlist::ResolveEdl edl
            = markerlist::build_resolve_edl(qstring_of(notes), delimiter, color, date_str, rate);
        // Having no lines means that no file is written. Both outcomes are checked, so an empty
        // result can't pass without a reason.
        if (!edl.lines.isEmpty()) {
            const EdlRead read = read_resolve_edl(edl.lines.join(u'\n').toUtf8(),
                                                  markerlist::nominal_frames(rate));
            // Events may be fewer than the markers of the Avid list, but never more, and the
            // reader must find just as many as the builder reports.
            check(read.error.isEmpty() && read.markers.size() == edl.events
                      && edl.events <= lines.size(),
                  "the EDL reads back, a marker a frame");
        } else {
            // An unset rate, a marker that can't be placed and too many events are the only
            // accepted reasons.
            check(rate == markerlist::FrameRate::unset || edl.unplaced > 0
                      || edl.events > markerlist::most_edl_events,
                  "an EDL is written unless it can't place a marker");
        }
    }
    {
        // The Premiere file reads back strictly, a marker a note of the
        // Avid list, or is not written for a reason it tells.
        const markerlist::PremiereXml xml
            = markerlist::build_premiere_xml(qstring_of(notes), delimiter, date_str, rate);
        if (!xml.lines.isEmpty()) {
            const XmlRead read = read_premiere_xml(xml.lines.join(u'\n').toUtf8());
            check(read.error.isEmpty() && read.markers.size() == xml.markers,
                  "the Premiere file reads back, a marker a note");
        } else {
            check(rate == markerlist::FrameRate::unset || xml.unplaced > 0,
                  "a Premiere file is written unless it can't place a marker");
        }
    }
    // From here on the marks are those read at the rate, as the fixes and shifts below are given
    // the same rate or work from these marks.
    marks = marks_at_rate;
    const QList<markerlist::Fix> all
        = markerlist::fixes_for_all(notes_string, marks, delimiter, rate);
    for (const markerlist::Fix &fix : all) {
        check(!fix.edits.isEmpty() && valid(fix.edits), "a fix's edits are in order, in the notes");
        check(fix.kind != markerlist::FixKind::timecode
                  || markerlist::timecode_faults(fix.written, rate) == markerlist::no_fault,
              "a timecode fix writes a timecode without fault at the rate");
        // Each fix is applied by itself to the unchanged notes, so the counts below are the effect
        // of that one fix.
        const qsizetype given = markers_after(fix.edits, delimiter);
        switch (fix.kind) {
        case markerlist::FixKind::delimiter:
            check(given == lines.size() + 1, "a delimiter fix makes one marker more");
            break;
        case markerlist::FixKind::delete_line:
            check(given == lines.size() - 1, "a line deleted takes its marker");
            break;
        case markerlist::FixKind::delete_quoted:
        case markerlist::FixKind::delete_this_line:
            // The line deleted may or may not have been a marker, so the count may stay or fall by
            // one. More would mean that the fix took a neighbour along.
            check(given == lines.size() || given == lines.size() - 1,
                  "a line deleted takes no more than its own marker");
            break;
        case markerlist::FixKind::split:
            check(given == lines.size() + 1, "a split makes two markers of one");
            break;
        case markerlist::FixKind::join:
            // A dropped note's rest may bring it the delimiter across the join.
            check(given == lines.size() || given == lines.size() + 1,
                  "a join keeps the markers there are");
            break;
        case markerlist::FixKind::table_row: {
            // The whole row, made one note line that gives one marker.
            const markerlist::Edit &row = fix.edits.first();
            // A row that already held the delimiter gave a marker before, so the fix must leave
            // the count alone. Any other row must add one.
            const bool was_marker
                = QStringView(notes_string).sliced(row.begin, row.length).contains(delimiter);
            // No TAB or line break but the delimiter's own.
            const qsizetype at = row.text.indexOf(delimiter);
            // Leaves out the first delimiter, which may hold a TAB of its own inside. A missing
            // one is clamped to 0, as QString::left returns the whole text for a negative length,
            // and the check then fails on at.
            const QString fields
                = row.text.left(std::max<qsizetype>(at, 0)) + row.text.mid(at + delimiter.size());
            check(fix.edits.size() == 1 && at >= 0 && !fields.contains(u'\t')
                      && !fields.contains(u'\n') && given == lines.size() + (was_marker ? 0 : 1),
                  "a row made a note line gives its one marker");
            break;
        }
        default:
            check(given == lines.size(), "a fix keeps the number of markers");
            break;
        }
    }
    if (!marks.isEmpty()) {
        // Fixes for a single line are tried on one line an input, picked by byte 2.
        const qsizetype line = qsizetype(data[2]) % marks.size();
        for (const markerlist::Fix &fix :
             markerlist::fixes_for_line(notes_string, marks, line, delimiter, rate)) {
            qsizetype count = 0;
            // Widens the fix to all places like it. The count includes the fix it started from, so
            // it is at least 1.
            const markerlist::Fix alike
                = markerlist::all_alike(notes_string, marks, fix, delimiter, &count, rate);
            check(count >= 1 && valid(alike.edits), "fix-all's edits are in order, in the notes");
            // Read for one line or for all, a line's fixes are the same.
            if (fix.kind != markerlist::FixKind::join
                || marks[line].kind != markerlist::LineKind::left_out)
                check(std::any_of(all.cbegin(), all.cend(),
                                  [&fix](const markerlist::Fix &other) {
                                      return other.kind == fix.kind && other.edits == fix.edits;
                                  }),
                      "a line's fixes are among all the fixes");
        }
        const QString instead = markerlist::delimiter_for(
            QStringView(notes_string).sliced(marks[line].begin, marks[line].length), marks[line]);
        // The proposal comes from one line, but it is only offered when it suits all the notes.
        // Then no dropped note may remain, and there must be strictly more markers than with the
        // present delimiter.
        if (!instead.isEmpty()
            && markerlist::makes_every_note_a_marker(notes_string, delimiter, instead)) {
            const markerlist::MarksSummary with
                = markerlist::summarize_marks(notes_string, instead);
            check(with.dropped_notes.isEmpty() && with.markers > lines.size(),
                  "a delimiter offered makes every note a marker");
        }
    }
    // Tried in both directions, so that timecodes near either end of the day are met as well.
    for (const int hours : {1, -1}) {
        const QList<markerlist::Edit> moved = markerlist::hours_moved(notes_string, marks, hours);
        check(valid(moved) && markers_after(moved, delimiter) == lines.size(),
              "an hour's shift keeps every marker");
    }
    return 0;
}
