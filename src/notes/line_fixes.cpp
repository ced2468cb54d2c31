#include "line_fixes.h"

#include "note_lines.h"
#include "note_tables.h"

#include "timecode/characters.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace markerlist {

namespace {

qsizetype skip_white_space(QStringView text, qsizetype i, qsizetype end)
{
    while (i < end && is_white_space(text[i]))
        ++i;
    return i;
}

// A timecode found in a longer run of letters and digits is no timecode to
// fix: "1O:00:00:00" holds no hours.
bool stands_apart(QStringView text, const LineMark &mark)
{
    const qsizetype end = mark.timecode_begin + mark.timecode_length;
    const bool after = end < mark.begin + mark.length && text[end].isLetterOrNumber();
    if (mark.timecode_begin == mark.begin || after)
        return !after;
    const QChar before = text[mark.timecode_begin - 1];
    return !before.isLetterOrNumber() && before != u':' && before != u';' && before != u'.';
}

QStringView line_of(QStringView text, const LineMark &mark)
{
    return text.sliced(mark.begin, mark.length);
}

// Fixes of one shape are alike whatever their numbers: "1." and "12." are
// both list numbers.
QString shape_of(QStringView text)
{
    QString shape;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!is_digit(text[i]))
            shape += text[i];
        else if (i == 0 || !is_digit(text[i - 1]))
            shape += u'1';
    }
    return shape;
}

// The timecode field and the comment that a line gives, as the reading of
// the markers reads it; nothing when it gives no marker.
struct Marker
{
    QStringView field;
    QStringView comment;
};

std::optional<Marker> marker_of(QStringView line, QStringView delimiter)
{
    const qsizetype at = line.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    return Marker {trimmed_view(line.first(at)), trimmed_view(line.sliced(at + delimiter.size()))};
}

// True when the edits, made in the line, leave a marker whose field is
// exactly the timecode and whose comment is `comment`.
bool gives_marker(QStringView text, const LineMark &mark, const QList<Edit> &edits,
                  QStringView delimiter, QStringView timecode, QStringView comment)
{
    QList<Edit> in_line = edits;
    for (Edit &edit : in_line)
        edit.begin -= mark.begin;
    const QString fixed = edited(line_of(text, mark), in_line);
    // A delimiter that holds a line break gives no marker, but two lines.
    if (std::any_of(fixed.cbegin(), fixed.cend(),
                    [](QChar c) { return is_line_boundary(c.unicode()); }))
        return false;
    const std::optional<Marker> marker = marker_of(fixed, delimiter);
    return marker && marker->field == timecode && marker->comment == comment;
}

// What stands between a timecode and its note in mail, and never starts a
// note's words.
bool is_separator_symbol(QChar c)
{
    return QStringView(u":;-|\u2013\u2014\uFF5C").contains(c);
}

std::optional<Fix> delimiter_fix(QStringView text, const LineMark &mark, QStringView delimiter)
{
    if (mark.kind != LineKind::dropped_note || mark.place == TimecodePlace::inside
        || !stands_apart(text, mark))
        return std::nullopt;
    const qsizetype end = mark.begin + mark.length;
    const qsizetype timecode_end = mark.timecode_begin + mark.timecode_length;
    // The near miss, where it follows the timecode; a hyphen further on is
    // the comment's own ("close-up"). Else the symbols there, spaces around.
    qsizetype separator_end = skip_white_space(text, timecode_end, end);
    if (mark.near_miss != no_near_miss && mark.near_miss_begin == timecode_end) {
        separator_end = mark.near_miss_begin + mark.near_miss_length;
    } else {
        const qsizetype symbols = separator_end;
        while (separator_end < end && !text[separator_end].isLetterOrNumber()
               && !is_white_space(text[separator_end]) && !opens_words(text[separator_end]))
            ++separator_end;
        if (separator_end > symbols)
            separator_end = skip_white_space(text, separator_end, end);
    }
    // What is left of a separator goes with it, so that the comment starts
    // with the note's words: a second hyphen, or the colon after a character
    // that can't be seen.
    while (separator_end < end
           && (is_separator_symbol(text[separator_end]) || is_white_space(text[separator_end])
               || is_invisible(text[separator_end])))
        ++separator_end;
    const QStringView comment = trimmed_view(text.sliced(separator_end, end - separator_end));
    if (comment.isEmpty())
        return std::nullopt; // a timecode alone is a heading more likely than a note

    Fix fix;
    fix.kind = FixKind::delimiter;
    const QStringView separator = text.sliced(timecode_end, separator_end - timecode_end);
    QString seen;
    for (const QChar c : separator) {
        if (is_white_space(c) || !is_invisible(c))
            seen += c;
        else if (!fix.invisible.contains(c))
            fix.invisible += c;
    }
    fix.replaced = trimmed(seen);
    if (fix.replaced.isEmpty() && separator.contains(u'\t'))
        fix.replaced = QStringLiteral("\t");
    if (mark.place == TimecodePlace::after_prefix) {
        fix.removed
            = trimmed_view(text.sliced(mark.begin, mark.timecode_begin - mark.begin)).toString();
        fix.edits.append({mark.begin, mark.timecode_begin - mark.begin, {}});
    }
    fix.written = delimiter.toString();
    fix.edits.append({timecode_end, separator_end - timecode_end, delimiter.toString()});
    fix.like = shape_of(fix.removed) + u'\x1f' + fix.replaced;
    const QStringView timecode = text.sliced(mark.timecode_begin, mark.timecode_length);
    if (!gives_marker(text, mark, fix.edits, delimiter, timecode, comment))
        return std::nullopt;
    return fix;
}

std::optional<Fix> text_beside_fix(QStringView text, const LineMark &mark, QStringView delimiter)
{
    if (mark.kind != LineKind::marker || (mark.faults & (empty | no_timecode))
        || !(mark.faults & (text_before | text_after)) || !stands_apart(text, mark))
        return std::nullopt;
    // Only a prefix, and only symbols after: words there are the reviewer's.
    const qsizetype timecode_end = mark.timecode_begin + mark.timecode_length;
    const qsizetype field_end = mark.field_begin + mark.field_length;
    const QStringView after = text.sliced(timecode_end, field_end - timecode_end);
    if (place_before(text.sliced(mark.field_begin, mark.timecode_begin - mark.field_begin))
            == TimecodePlace::inside
        || std::any_of(after.cbegin(), after.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return std::nullopt;
    Fix fix;
    fix.kind = FixKind::text_beside;
    if (mark.timecode_begin > mark.field_begin) {
        const qsizetype length = mark.timecode_begin - mark.field_begin;
        fix.removed = trimmed_view(text.sliced(mark.field_begin, length)).toString();
        fix.edits.append({mark.field_begin, length, {}});
    }
    if (field_end > timecode_end) {
        fix.removed_after
            = trimmed_view(text.sliced(timecode_end, field_end - timecode_end)).toString();
        fix.edits.append({timecode_end, field_end - timecode_end, {}});
    }
    fix.like = shape_of(fix.removed) + u'\x1f' + shape_of(fix.removed_after);
    const QStringView line = line_of(text, mark);
    const std::optional<Marker> now = marker_of(line, delimiter);
    const QStringView timecode = text.sliced(mark.timecode_begin, mark.timecode_length);
    if (!now || !gives_marker(text, mark, fix.edits, delimiter, timecode, now->comment))
        return std::nullopt;
    return fix;
}

// Four groups of one or two digits in range, as Media Composer reads them,
// and at a set rate a label that names a frame.
bool in_range(const std::array<int, 4> &clock, FrameRate rate, QChar before_frames)
{
    if (rate != FrameRate::unset) {
        return (before_frames != u';' || dropped_each_minute(rate) > 0)
            && frame_of({clock[0], clock[1], clock[2], clock[3]}, rate).has_value();
    }
    return clock[0] <= 23 && clock[1] <= 59 && clock[2] <= 59 && clock[3] <= 59;
}

QString clock_text(const std::array<int, 4> &clock, QChar before_frames)
{
    return timecode_text({clock[0], clock[1], clock[2], clock[3]}, before_frames);
}

// The likely readings of a timecode that is not hh:mm:ss:ff but has three
// or four groups of one or two digits; at a set rate, those that name a
// frame at it.
QList<std::pair<Reading, QString>> readings_of(QStringView timecode, FrameRate rate)
{
    std::array<int, 4> values {};
    std::array<QChar, 3> separators {};
    int groups = 0;
    qsizetype group_begin = 0;
    for (qsizetype i = 0; i <= timecode.size(); ++i) {
        if (i < timecode.size() && is_digit(timecode[i]))
            continue;
        const qsizetype digits = i - group_begin;
        if (digits < 1 || digits > 2 || groups == 4)
            return {}; // milliseconds need a frame rate
        values[std::size_t(groups)] = timecode.sliced(group_begin, digits).toInt();
        if (i < timecode.size()) {
            if (groups == 3)
                return {};
            separators[std::size_t(groups)] = timecode[i];
        }
        ++groups;
        group_begin = i + 1;
    }

    QList<std::pair<Reading, QString>> readings;
    const auto offer = [&](Reading reading, const std::array<int, 4> &clock, QChar before_frames) {
        const QString written = clock_text(clock, before_frames);
        if (in_range(clock, rate, before_frames) && written != timecode)
            readings.append({reading, written});
    };
    if (groups == 3) {
        offer(Reading::hours_minutes_seconds, {values[0], values[1], values[2], 0}, u':');
        offer(Reading::minutes_seconds_frames, {0, values[0], values[1], values[2]}, u':');
        return readings;
    }
    if (groups != 4)
        return {};
    // A "." before the frames alone, where ":" joins the others, is frames
    // to some and drop frame to others: both are offered. Dots throughout
    // are a way of writing colons.
    if (separators[2] == u'.' && (separators[0] != u'.' || separators[1] != u'.')) {
        offer(Reading::dot_as_frames, values, u':');
        offer(Reading::dot_as_drop_frame, values, u';');
        return readings;
    }
    const bool drop_frame
        = separators[2] == u';' && (rate == FrameRate::unset || dropped_each_minute(rate) > 0);
    offer(Reading::written_out, values, drop_frame ? u';' : u':');
    return readings;
}

QList<Fix> timecode_fixes(QStringView text, const LineMark &mark, QStringView delimiter,
                          FrameRate rate)
{
    constexpr unsigned unreadable
        = empty | no_timecode | letters | hours | minutes | seconds | frames;
    if (mark.kind != LineKind::marker || (mark.faults & unreadable) || !stands_apart(text, mark))
        return {};
    const QStringView timecode = text.sliced(mark.timecode_begin, mark.timecode_length);
    const unsigned own = mark.faults & ~(text_before | text_after);
    QList<std::pair<Reading, QString>> readings;
    if (own & (dots | shape)) {
        readings = readings_of(timecode, rate);
    } else if (own == dropped_label) {
        // The label a frame later than the skipped ones, as written.
        Clock next = *clock_in(timecode);
        next.frames = dropped_each_minute(rate);
        readings.append({Reading::next_frame, timecode_text(next, timecode[8])});
    } else if (own == drop_separator) {
        readings.append({Reading::without_drop_frame,
                         timecode.first(8).toString() + u':' + timecode.last(2).toString()});
    }
    const qsizetype timecode_end = mark.timecode_begin + mark.timecode_length;
    const QStringView before
        = text.sliced(mark.field_begin, mark.timecode_begin - mark.field_begin);
    const QStringView after
        = text.sliced(timecode_end, mark.field_begin + mark.field_length - timecode_end);
    const std::optional<Marker> now = marker_of(line_of(text, mark), delimiter);
    QList<Fix> fixes;
    for (const auto &[reading, written] : readings) {
        // A timecode that holds the delimiter would split there.
        if (!now
            || !gives_marker(text, mark, {{mark.timecode_begin, mark.timecode_length, written}},
                             delimiter, before.toString() + written + after.toString(),
                             now->comment))
            continue;
        Fix fix;
        fix.kind = FixKind::timecode;
        fix.reading = reading;
        fix.like = QString::number(int(reading));
        fix.removed = timecode.toString();
        fix.written = written;
        fix.edits.append({mark.timecode_begin, mark.timecode_length, written});
        fixes.append(fix);
    }
    return fixes;
}

// A line's width as a mail client wrapped it: without its white space at
// the end.
qsizetype end_of_words(QStringView text, const LineMark &mark)
{
    qsizetype end = mark.begin + mark.length;
    while (end > mark.begin && is_white_space(text[end - 1]))
        --end;
    return end;
}

bool is_quote_or_space(QChar c)
{
    return c == u'>' || is_white_space(c);
}

std::optional<Fix> join_fix(QStringView text, const QList<LineMark> &marks, qsizetype line)
{
    qsizetype first = line;
    while (first > 0 && marks[first].kind == LineKind::left_out)
        --first;
    // A row's rest, where its quoted field spans lines, is the row's.
    if (marks[first].kind == LineKind::left_out || first + 1 >= marks.size()
        || marks[first + 1].kind != LineKind::left_out || (marks[first].alerts & table_row))
        return std::nullopt;
    // A quoted note's lines each start with the quote marks.
    const QStringView first_line = trimmed_view(line_of(text, marks[first]));
    const bool quoted = first_line.startsWith(u'>');
    Fix fix;
    fix.kind = FixKind::join;
    fix.like = QStringLiteral("join");
    for (qsizetype k = first + 1; k < marks.size() && marks[k].kind == LineKind::left_out; ++k) {
        const qsizetype from = end_of_words(text, marks[k - 1]);
        const qsizetype line_end = marks[k].begin + marks[k].length;
        qsizetype to = marks[k].begin;
        while (to < line_end && (quoted ? is_quote_or_space(text[to]) : is_white_space(text[to])))
            ++to;
        fix.edits.append({from, to - from, QStringLiteral(" ")});
    }
    return fix;
}

// The line with its line break: the one after it, or for the last line the
// one before it.
Edit line_deleted(const QList<LineMark> &marks, qsizetype line)
{
    const LineMark &mark = marks[line];
    qsizetype begin = mark.begin;
    qsizetype end = mark.begin + mark.length;
    if (line + 1 < marks.size())
        end = marks[line + 1].begin;
    else if (line > 0)
        begin = marks[line - 1].begin + marks[line - 1].length;
    return {begin, end - begin, {}};
}

// A note, or a note's rest: deleting the line would lose a note. A line
// whose timecode stands inside a sentence, or with no timecode, is none.
bool is_a_note(const LineMark &mark)
{
    switch (mark.kind) {
    case LineKind::marker:
        return !(mark.faults & (empty | no_timecode));
    case LineKind::dropped_note:
        return mark.place != TimecodePlace::inside;
    case LineKind::left_out:
        return true;
    case LineKind::quiet:
        return false;
    }
    return false;
}

// A line that needs a look and has no other fix can still be deleted,
// unless it is a note: it keeps its mark until the user types.
std::optional<Fix> delete_line_fix(const QList<LineMark> &marks, qsizetype line, bool has_other_fix)
{
    const LineMark &mark = marks[line];
    Fix fix;
    if (mark.alerts & quoted) {
        fix.kind = FixKind::delete_quoted;
        fix.like = QStringLiteral("quoted");
    } else if (mark.kind == LineKind::marker && (mark.faults & no_timecode)) {
        fix.kind = FixKind::delete_line;
        fix.like = QStringLiteral("delete");
    } else if (needs_a_look(mark) && !has_other_fix && !is_a_note(mark)) {
        fix.kind = FixKind::delete_this_line;
        fix.like = QStringLiteral("line %1").arg(mark.begin); // no other is alike
    } else {
        return std::nullopt;
    }
    fix.edits.append(line_deleted(marks, line));
    return fix;
}

std::optional<Fix> invisible_fix(QStringView text, const LineMark &mark)
{
    if (mark.kind != LineKind::marker || !(mark.alerts & invisible))
        return std::nullopt;
    Fix fix;
    fix.kind = FixKind::invisible;
    bool tabs = false;
    bool others = false;
    const auto mend = [&](qsizetype begin, qsizetype length) {
        for (qsizetype i = begin; i < begin + length; ++i) {
            const QChar c = text[i];
            if (!is_invisible(c))
                continue;
            if (!fix.invisible.contains(c))
                fix.invisible += c;
            const bool tab = c == u'\t';
            tabs = tabs || tab;
            others = others || !tab;
            fix.edits.append({i, 1, tab ? QStringLiteral(" ") : QString()});
        }
    };
    mend(mark.field_begin, mark.field_length);
    mend(mark.comment_begin, mark.comment_length);
    fix.like = tabs && others ? QStringLiteral("both")
        : tabs                ? QStringLiteral("tabs")
                              : QStringLiteral("invisible");
    return fix;
}

std::optional<Fix> split_fix(QStringView text, const LineMark &mark)
{
    if (mark.kind != LineKind::marker || !(mark.alerts & two_notes))
        return std::nullopt;
    qsizetype begin = mark.second_note_begin;
    while (begin > mark.comment_begin && is_white_space(text[begin - 1]))
        --begin;
    Fix fix;
    fix.kind = FixKind::split;
    fix.like = QStringLiteral("split");
    fix.written = text.sliced(mark.second_note_begin, mark.second_note_length).toString();
    fix.edits.append({begin, mark.second_note_begin - begin, QStringLiteral("\n")});
    return fix;
}

std::optional<Fix> range_fix(QStringView text, const LineMark &mark, QStringView delimiter)
{
    if (mark.kind != LineKind::marker || !(mark.alerts & range))
        return std::nullopt;
    const qsizetype start_end = mark.timecode_begin + mark.timecode_length;
    const qsizetype field_end = mark.field_begin + mark.field_length;
    const QStringView between
        = trimmed_view(text.sliced(start_end, mark.range_end_begin - start_end));
    const QString word = between.compare(u"until", Qt::CaseInsensitive) == 0
        ? QStringLiteral("until")
        : QStringLiteral("to");
    const QStringView end = text.sliced(mark.range_end_begin, mark.range_end_length);
    Fix fix;
    fix.kind = FixKind::range;
    fix.like = QStringLiteral("range");
    fix.removed = text.sliced(start_end, field_end - start_end).trimmed().toString();
    fix.written = u'(' + word + u' ' + end.toString() + u')';
    const qsizetype comment_at
        = std::max(mark.comment_begin, mark.delimiter_begin + delimiter.size());
    const QStringView comment = text.sliced(mark.comment_begin, mark.comment_length);
    fix.edits.append({start_end, field_end - start_end, {}});
    const QString fixed_comment
        = comment.isEmpty() ? fix.written : fix.written + u' ' + comment.toString();
    fix.edits.append({comment_at, 0, comment.isEmpty() ? fix.written : fix.written + u' '});
    const QStringView start = text.sliced(mark.timecode_begin, mark.timecode_length);
    const QStringView before
        = text.sliced(mark.field_begin, mark.timecode_begin - mark.field_begin);
    if (!gives_marker(text, mark, fix.edits, delimiter, before.toString() + start.toString(),
                      fixed_comment))
        return std::nullopt;
    return fix;
}

// For each line, the header of the table whose row stands on it: the line
// above the run of rows, and of rows already made note lines. -1 for a line
// that is no row, or whose table has no header. One pass for every line: a
// row's own walk up to its header would cost the rows above it, each time.
std::vector<qsizetype> header_lines(QStringView text, const QList<LineMark> &marks)
{
    std::vector<qsizetype> headers(std::size_t(marks.size()), -1);
    qsizetype above = -1; // the last line that is no row and no marker
    qsizetype read = -1; // the header line last read, with the separator `tabs`
    bool tabs = false;
    bool is_header = false;
    for (qsizetype line = 0; line < marks.size(); ++line) {
        const LineMark &mark = marks[line];
        if (!(mark.alerts & table_row)) {
            if (mark.kind != LineKind::marker)
                above = line;
            continue;
        }
        if (above < 0)
            continue;
        const QStringView row = line_of(text, mark);
        if (above != read || splits_at_tabs(row) != tabs) {
            read = above;
            tabs = splits_at_tabs(row);
            is_header = header_of_line(line_of(text, marks[above]), row).has_value();
        }
        if (is_header)
            headers[std::size_t(line)] = above;
    }
    return headers;
}

// The rest of a row whose quoted field spans lines.
bool is_rest_of_row(const LineMark &mark)
{
    return mark.kind == LineKind::left_out && (mark.alerts & table_row);
}

std::optional<Fix> table_row_fix(QStringView text, const QList<LineMark> &marks, qsizetype line,
                                 QStringView delimiter, qsizetype header)
{
    if (!(marks[line].alerts & table_row))
        return std::nullopt;
    // A row read whole, from any of its lines, over the lines its quoted
    // field spans.
    qsizetype first = line;
    while (first > 0 && is_rest_of_row(marks[first]))
        --first;
    qsizetype last = first;
    while (last + 1 < marks.size() && is_rest_of_row(marks[last + 1]))
        ++last;
    const LineMark &mark = marks[first];
    const qsizetype end = marks[last].begin + marks[last].length;
    const QStringView row = text.sliced(mark.begin, end - mark.begin);
    const std::optional<Header> named = header < 0
        ? std::nullopt
        : header_of_line(line_of(text, marks[header]), line_of(text, mark));
    Fix fix;
    fix.kind = FixKind::table_row;
    QList<bool> left_out(named ? named->cells.size() : 0, false);
    fix.written = note_line_of(last > first ? comma_separated_fields(row, 3)
                                            : cells_of_row(line_of(text, mark)),
                               named ? &*named : nullptr, delimiter, &left_out);
    if (fix.written.isEmpty())
        return std::nullopt;
    if (named)
        fix.columns_left_out = flagged_names(*named, left_out);
    fix.edits.append({mark.begin, end - mark.begin, fix.written});
    return fix;
}

// True when each line that the fix writes, where it gives a marker, starts
// its comment with the note's words: no separator or invisible character
// is left there. Only the lines the edits touch are read.
bool leaves_the_words_first(QStringView text, const Fix &fix, QStringView delimiter)
{
    if (fix.edits.isEmpty())
        return true;
    qsizetype begin = fix.edits.front().begin;
    while (begin > 0 && !is_line_boundary(text[begin - 1].unicode()))
        --begin;
    qsizetype end = fix.edits.back().begin + fix.edits.back().length;
    while (end < text.size() && !is_line_boundary(text[end].unicode()))
        ++end;
    QList<Edit> in_lines = fix.edits;
    for (Edit &edit : in_lines)
        edit.begin -= begin;
    bool first = true;
    for_each_line(edited(text.sliced(begin, end - begin), in_lines), [&](QStringView line) {
        const std::optional<Marker> marker = marker_of(line, delimiter);
        if (marker && !marker->comment.isEmpty()
            && (is_separator_symbol(marker->comment.front())
                || is_invisible(marker->comment.front())))
            first = false;
    });
    return first;
}

// The fixes of a line; `header` is its header's line, if it is a row.
QList<Fix> fixes_of_line(QStringView text, const QList<LineMark> &marks, qsizetype line,
                         QStringView delimiter, FrameRate rate, qsizetype header)
{
    QList<Fix> fixes;
    const LineMark &mark = marks[line];
    // A fix that would leave a wrong marker unmarked is not offered: the
    // line keeps its mark.
    const auto add = [&](const std::optional<Fix> &fix) {
        if (fix && leaves_the_words_first(text, *fix, delimiter))
            fixes.append(*fix);
    };
    // A row is made a note line whole: what its cells hold is seen after.
    if ((mark.alerts & table_row) && !(mark.alerts & quoted)) {
        add(table_row_fix(text, marks, line, delimiter, header));
        if (!fixes.isEmpty())
            return fixes;
    }
    // The join first: a fix that shortens the note's first line may make it
    // look unwrapped, and its rest no longer part of it.
    add(join_fix(text, marks, line));
    // What would make a quoted note real is not offered: it was read before.
    if (!(mark.alerts & quoted)) {
        add(delimiter_fix(text, mark, delimiter));
        add(text_beside_fix(text, mark, delimiter));
        for (const Fix &fix : timecode_fixes(text, mark, delimiter, rate))
            add(fix);
        add(invisible_fix(text, mark));
        add(split_fix(text, mark));
        add(range_fix(text, mark, delimiter));
    }
    if (const std::optional<Fix> deleted = delete_line_fix(marks, line, !fixes.isEmpty()))
        fixes.append(*deleted);
    return fixes;
}

} // namespace

QList<Fix> fixes_for_line(QStringView text, const QList<LineMark> &marks, qsizetype line,
                          QStringView delimiter, FrameRate rate)
{
    const bool row = marks[line].alerts & table_row;
    return fixes_of_line(text, marks, line, delimiter, rate,
                         row ? header_lines(text, marks)[std::size_t(line)] : -1);
}

QList<Fix> fixes_for_all(QStringView text, const QList<LineMark> &marks, QStringView delimiter,
                         FrameRate rate)
{
    QList<Fix> all;
    const std::vector<qsizetype> headers = header_lines(text, marks);
    for (qsizetype line = 0; line < marks.size(); ++line) {
        if (marks[line].kind == LineKind::quiet)
            continue;
        for (Fix &fix :
             fixes_of_line(text, marks, line, delimiter, rate, headers[std::size_t(line)])) {
            // A wrapped note's join once, with its first line; a row once.
            if ((fix.kind != FixKind::join || marks[line].kind != LineKind::left_out)
                && (fix.kind != FixKind::table_row || !is_rest_of_row(marks[line])))
                all.append(std::move(fix));
        }
    }
    return all;
}

// The kinds of line whose fixes may be of the kind.
bool may_give(LineKind line, FixKind fix)
{
    switch (fix) {
    case FixKind::delimiter:
        return line == LineKind::dropped_note;
    case FixKind::text_beside:
    case FixKind::timecode:
    case FixKind::delete_line:
    case FixKind::invisible:
    case FixKind::split:
    case FixKind::range:
        return line == LineKind::marker;
    case FixKind::join:
        return line == LineKind::marker || line == LineKind::dropped_note;
    case FixKind::delete_quoted:
    case FixKind::delete_this_line:
    case FixKind::table_row:
        return line != LineKind::quiet;
    }
    return false;
}

Fix all_alike(QStringView text, const QList<LineMark> &marks, const Fix &fix, QStringView delimiter,
              qsizetype *count, FrameRate rate)
{
    Fix made = fix;
    made.edits.clear();
    qsizetype alike = 0;
    qsizetype header_deleted = -1;
    QSet<QString> named_left_out(fix.columns_left_out.cbegin(), fix.columns_left_out.cend());
    const std::vector<qsizetype> headers = header_lines(text, marks);
    for (qsizetype line = 0; line < marks.size(); ++line) {
        if (!may_give(marks[line].kind, fix.kind)
            || (fix.kind == FixKind::table_row && is_rest_of_row(marks[line])))
            continue;
        const qsizetype header = headers[std::size_t(line)];
        for (const Fix &other : fixes_of_line(text, marks, line, delimiter, rate, header)) {
            if (other.kind != fix.kind || other.like != fix.like)
                continue;
            ++alike;
            for (const QString &name : other.columns_left_out) {
                if (!named_left_out.contains(name)) {
                    named_left_out.insert(name);
                    made.columns_left_out.append(name);
                }
            }
            if (fix.kind == FixKind::table_row) {
                // The header row is no note: it goes with its rows.
                // Rows of another table may stand between it and its rows,
                // their edits made already: it goes in its place among them.
                if (header >= 0 && header != header_deleted) {
                    const Edit deleted = line_deleted(marks, header);
                    const auto after = std::upper_bound(
                        made.edits.begin(), made.edits.end(), deleted.begin,
                        [](qsizetype begin, const Edit &edit) { return begin < edit.begin; });
                    made.edits.insert(after, deleted);
                    header_deleted = header;
                }
            }
            for (const Edit &edit : other.edits) {
                // Lines deleted one after another, the last of the notes
                // among them, overlap on the line break between them.
                Edit *last = made.edits.isEmpty() ? nullptr : &made.edits.last();
                if (last && edit.text.isEmpty() && last->text.isEmpty()
                    && edit.begin <= last->begin + last->length) {
                    last->length = std::max(last->begin + last->length, edit.begin + edit.length)
                        - last->begin;
                    continue;
                }
                made.edits.append(edit);
            }
        }
    }
    if (count)
        *count = alike;
    return made;
}

QString edited(QStringView text, const QList<Edit> &edits)
{
    QString result;
    qsizetype grows = 0;
    for (const Edit &edit : edits)
        grows += edit.text.size() - edit.length;
    result.reserve(text.size() + std::max<qsizetype>(grows, 0));
    qsizetype from = 0;
    for (const Edit &edit : edits) {
        result += text.sliced(from, edit.begin - from);
        result += edit.text;
        from = edit.begin + edit.length;
    }
    result += text.sliced(from);
    return result;
}

QList<Edit> hours_moved(QStringView text, const QList<LineMark> &marks, int hours)
{
    QList<Edit> edits;
    for (const LineMark &mark : marks) {
        if (mark.kind != LineKind::marker || (mark.faults & ~(text_before | text_after)))
            continue;
        const QString start = hours_shifted(text.sliced(mark.timecode_begin, 2), hours);
        // A range's end moves with its start, so that it lasts as long.
        const QStringView range_end = text.sliced(mark.range_end_begin, mark.range_end_length);
        const bool moves_end = mark.range_end_length > 0 && timecode_faults(range_end) == no_fault;
        const QString end = moves_end ? hours_shifted(range_end, hours) : QString();
        if (start.isEmpty() || (moves_end && end.isEmpty()))
            continue;
        edits.append({mark.timecode_begin, 2, start});
        if (moves_end)
            edits.append({mark.range_end_begin, 2, end});
    }
    return edits;
}

TimecodesMoved timecodes_moved(QStringView text, const QList<LineMark> &marks, qint64 frames,
                               FrameRate rate)
{
    TimecodesMoved moved;
    if (rate == FrameRate::unset)
        return moved;
    // The timecode at `begin`, moved; none where it would leave the day.
    const auto move = [&](qsizetype begin) -> std::optional<Edit> {
        const std::optional<QString> to = timecode_moved(text.sliced(begin, 11), frames, rate);
        if (!to)
            return std::nullopt;
        return Edit {begin, 11, *to};
    };
    for (const LineMark &mark : marks) {
        if (mark.kind != LineKind::marker || (mark.faults & ~(text_before | text_after)))
            continue;
        const std::optional<Edit> start = move(mark.timecode_begin);
        // A range's end that names a frame moves with its start, whatever
        // their order, so that a move and its opposite give the notes back.
        const bool moves_end = mark.range_end_length == 11
            && frame_of_timecode(text.sliced(mark.range_end_begin, 11), rate).has_value();
        const std::optional<Edit> end = moves_end ? move(mark.range_end_begin) : std::nullopt;
        if (!start || (moves_end && !end)) {
            ++moved.left;
            continue;
        }
        ++moved.lines;
        moved.edits.append(*start);
        if (end)
            moved.edits.append(*end);
    }
    return moved;
}

bool makes_every_note_a_marker(QStringView notes, QStringView now, QStringView instead)
{
    if (!keeps_every_marker(notes, now, instead))
        return false;
    // The other lines, as both delimiters split them: no marks needed.
    bool kept = true;
    bool any_note = false;
    for_each_line(notes, [&](QStringView line) {
        if (!kept || line.contains(now))
            return;
        if (const std::optional<Marker> is = marker_of(line, instead))
            kept = any_note = timecode_faults(is->field) == no_fault; // a note, or no note?
        else
            kept = !holds_timecode(line); // a note left without a marker
    });
    return kept && any_note;
}

} // namespace markerlist
