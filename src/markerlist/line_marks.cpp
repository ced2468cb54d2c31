#include "line_marks.h"

#include "markerlist.h"
#include "note_lines.h"

#include <algorithm>

namespace markerlist {

namespace {

bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool is_separator(QChar c)
{
    return c == u':' || c == u';' || c == u'.';
}

qsizetype skip_white_space(QStringView text, qsizetype i)
{
    while (i < text.size() && is_white_space(text[i]))
        ++i;
    return i;
}

// A text that looks like a timecode: the groups of digits run from `begin`
// to `end`.
struct Found
{
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

// Reads the groups of digits, each after the first behind one ":", ";" or
// ".", that start at `from`. They look like a timecode when there are three
// or four groups of one or two digits (the last may have three, for
// milliseconds) and one separator at least is ":" or ";", or four groups
// joined by "." alone: "01:02:03:04", "1:16:03:04", "01:17:25.08",
// "01.00.00.00", "12:30:00"; not "10:30", a date "18.12.26", a version
// "1.2.3.4.5" or a phone number "555.123.4567". Returns where the groups end.
qsizetype read_groups(QStringView line, qsizetype from, bool &looks_like_timecode)
{
    std::array<qsizetype, 5> sizes {};
    int groups = 0;
    bool colon = false;
    qsizetype i = from;
    for (;;) {
        const qsizetype digits = i;
        while (i < line.size() && is_digit(line[i]))
            ++i;
        if (groups < int(sizes.size()))
            sizes[std::size_t(groups)] = i - digits;
        ++groups;
        const bool more = i + 1 < line.size() && is_separator(line[i]) && is_digit(line[i + 1]);
        if (!more)
            break;
        colon = colon || line[i] != u'.';
        ++i;
    }
    looks_like_timecode = groups == 4 || (groups == 3 && colon);
    for (int group = 0; looks_like_timecode && group < groups; ++group)
        looks_like_timecode = sizes[std::size_t(group)] <= (group == groups - 1 ? 3 : 2);
    return i;
}

// The first text in the line that looks like a timecode. Each character is
// read once.
Found find_timecode(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size()) {
        if (!is_digit(line[i])) {
            ++i;
            continue;
        }
        bool looks_like_timecode = false;
        const qsizetype end = read_groups(line, i, looks_like_timecode);
        if (looks_like_timecode)
            return {i, end};
        i = end;
    }
    return {};
}

// What a text that looks like a timecode is not: four groups of two digits,
// joined by ":" (";" before the frames for drop frame), each in range. It has
// three or four groups.
unsigned clock_faults(QStringView timecode)
{
    unsigned faults = no_fault;
    std::array<int, 4> values {};
    int groups = 0;
    qsizetype group_begin = 0;
    for (qsizetype i = 0; i <= timecode.size(); ++i) {
        if (i < timecode.size() && is_digit(timecode[i]))
            continue;
        const QStringView group = timecode.sliced(group_begin, i - group_begin);
        if (group.size() != 2)
            faults |= shape;
        values[std::size_t(groups++)] = group.toInt();
        if (i < timecode.size()) {
            if (timecode[i] == u'.')
                faults |= dots;
            else if (timecode[i] == u';' && groups != 3)
                faults |= shape;
        }
        group_begin = i + 1;
    }
    if (groups != 4 || (faults & shape))
        return faults | shape;
    if (values[0] > 23)
        faults |= hours;
    if (values[1] > 59)
        faults |= minutes;
    if (values[2] > 59)
        faults |= seconds;
    if (values[3] > 59)
        faults |= frames;
    return faults;
}

// The faults of a marker's timecode field, and where its timecode stands.
void mark_timecode_field(QStringView line, LineMark &mark, qsizetype field_begin)
{
    const QStringView field = line.sliced(field_begin, mark.field_length);
    mark.timecode_begin = mark.field_begin;
    mark.timecode_length = mark.field_length;
    if (field.isEmpty()) {
        mark.faults = empty;
        return;
    }
    if (std::none_of(field.cbegin(), field.cend(), is_digit)) {
        mark.faults = no_timecode;
        return;
    }
    const Found timecode = find_timecode(field);
    if (!timecode.found()) {
        const bool letter
            = std::any_of(field.cbegin(), field.cend(), [](QChar c) { return c.isLetter(); });
        mark.faults = letter ? letters : shape;
        return;
    }
    mark.timecode_begin = mark.field_begin + timecode.begin;
    mark.timecode_length = timecode.end - timecode.begin;
    mark.faults = clock_faults(field.sliced(timecode.begin, mark.timecode_length));
    if (timecode.begin > 0)
        mark.faults |= text_before;
    if (timecode.end < field.size())
        mark.faults |= text_after;
}

} // namespace

TimecodePlace place_before(QStringView before)
{
    int words = 0;
    qsizetype i = 0;
    bool any = false;
    while (i < before.size()) {
        if (!before[i].isLetterOrNumber()) {
            any = any || !is_white_space(before[i]);
            ++i;
            continue;
        }
        bool letters_in_it = false;
        while (i < before.size() && before[i].isLetterOrNumber()) {
            letters_in_it = letters_in_it || !is_digit(before[i]);
            ++i;
        }
        any = true;
        words += letters_in_it ? 1 : 0;
    }
    if (!any)
        return TimecodePlace::start;
    return words <= 1 ? TimecodePlace::after_prefix : TimecodePlace::inside;
}

namespace {

// Dashes and the full-width bar count as what they stand for, and letters
// match in any case; white space is left out of the comparison.
QChar loosened(QChar c)
{
    if (c < u'\x80') // most of mail: no lookup in Unicode's tables
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    if (c == u'\u2013' || c == u'\u2014')
        return u'-';
    if (c == u'\uFF5C')
        return u'|';
    return c.toCaseFolded();
}

// The delimiter as a near miss is looked for, made once for all the lines,
// and room for the lines' loosened text, which each line reuses.
struct NearMissSearch
{
    QStringView delimiter;
    QString loose_delimiter; // without white space, case folded
    QString delimiter_chars; // without white space
    QString loose_line;
    QList<qsizetype> source; // where each char of loose_line stands in the line
    QString repaired;

    explicit NearMissSearch(QStringView delimiter)
        : delimiter(delimiter)
    {
        for (QChar c : delimiter) {
            if (!is_white_space(c)) {
                loose_delimiter += c.toCaseFolded();
                delimiter_chars += c;
            }
        }
    }
};

void find_near_miss(QStringView line, NearMissSearch &search, qsizetype timecode_end,
                    LineMark &mark)
{
    const QStringView delimiter = search.delimiter;
    const QString &loose_delimiter = search.loose_delimiter;
    const QString &delimiter_chars = search.delimiter_chars;
    QString &loose_line = search.loose_line;
    QList<qsizetype> &source = search.source;
    loose_line.resize(line.size());
    source.resize(line.size());
    QChar *loose = loose_line.data();
    qsizetype *from = source.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!is_white_space(line[i])) {
            loose[kept] = loosened(line[i]);
            from[kept++] = i;
        }
    }
    loose_line.resize(kept);
    source.resize(kept);

    const qsizetype found = loose_delimiter.isEmpty() ? -1 : loose_line.indexOf(loose_delimiter);
    qsizetype begin = 0;
    qsizetype end = 0;
    if (found >= 0) {
        QString &repaired = search.repaired;
        repaired.resize(0);
        repaired += line;
        for (qsizetype k = 0; k < delimiter_chars.size(); ++k) {
            const qsizetype at = source[found + k];
            const QChar was = line[at];
            const QChar wanted = delimiter_chars[k];
            if (was == wanted)
                continue;
            if (wanted == u'-' && was == u'\u2013')
                mark.near_miss |= en_dash;
            else if (wanted == u'-' && was == u'\u2014')
                mark.near_miss |= em_dash;
            else if (wanted == u'|' && was == u'\uFF5C')
                mark.near_miss |= full_width_bar;
            else
                mark.near_miss |= other_case;
            repaired[at] = wanted;
        }
        if (!repaired.contains(delimiter))
            mark.near_miss |= other_spaces;
        begin = source[found];
        end = source[found + delimiter_chars.size() - 1] + 1;
    } else {
        // What stands after the timecode, up to the first letter or digit.
        begin = timecode_end;
        end = skip_white_space(line, timecode_end);
        const qsizetype symbols = end;
        while (end < line.size() && !line[end].isLetterOrNumber() && !is_white_space(line[end]))
            ++end;
        if (end == symbols)
            return;
        mark.near_miss = other_delimiter;
    }
    while (begin > 0 && is_white_space(line[begin - 1]))
        --begin;
    end = skip_white_space(line, end);
    mark.near_miss_begin = mark.begin + begin;
    mark.near_miss_length = end - begin;
}

// A line's width as a mail client wrapped it: without the white space at its
// end, which format=flowed leaves on each wrapped line.
qsizetype width_of(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && is_white_space(line[end - 1]))
        --end;
    return end;
}

// The first word of a line, after any quote marks.
qsizetype first_word_length(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (is_white_space(line[i]) || line[i] == u'>'))
        ++i;
    const qsizetype word = i;
    while (i < line.size() && !is_white_space(line[i]))
        ++i;
    return i - word;
}

bool continues_note_above(QStringView line, const LinesAbove &above)
{
    if (above.note_lines == 0 || above.note_lines >= longest_wrapped_note
        || above.last_length > widest_wrap || is_blank(line))
        return false;
    const qsizetype wrap
        = std::max(narrowest_wrap, *std::max_element(above.widths.cbegin(), above.widths.cend()));
    return above.last_length + 1 + first_word_length(line) > wrap;
}

void note_line_read(LinesAbove &above, QStringView line, int note_lines)
{
    above.note_lines = note_lines;
    above.last_length = width_of(line);
    const QStringView words = line.first(above.last_length);
    const bool space_inside
        = std::any_of(words.cbegin() + skip_white_space(words, 0), words.cend(), is_white_space);
    above.widths[std::size_t(above.next_width)] = space_inside ? above.last_length : 0;
    above.next_width = (above.next_width + 1) % widths_seen;
}

LineMark mark_line(QStringView line, qsizetype begin, NearMissSearch &search, LinesAbove &above)
{
    const QStringView delimiter = search.delimiter;
    LineMark mark;
    mark.begin = begin;
    mark.length = line.size();
    // Whatever the line is, every position in its mark lies in it.
    mark.field_begin = mark.delimiter_begin = mark.timecode_begin = mark.near_miss_begin = begin;

    int note_lines = 0;
    const qsizetype at = line.indexOf(delimiter);
    if (at >= 0) {
        mark.kind = LineKind::marker;
        mark.delimiter_begin = begin + at;
        qsizetype field_begin = skip_white_space(line, 0);
        qsizetype field_end = at;
        if (field_begin > at)
            field_begin = at; // the delimiter itself starts with white space
        while (field_end > field_begin && is_white_space(line[field_end - 1]))
            --field_end;
        mark.field_begin = begin + field_begin;
        mark.field_length = field_end - field_begin;
        mark_timecode_field(line, mark, field_begin);
        // A signature's line does not start a note.
        note_lines = (mark.faults & no_timecode) ? 0 : 1;
    } else if (const Found timecode = find_timecode(line); timecode.found()) {
        mark.kind = LineKind::dropped_note;
        mark.timecode_begin = begin + timecode.begin;
        mark.timecode_length = timecode.end - timecode.begin;
        mark.place = place_before(line.first(timecode.begin));
        find_near_miss(line, search, timecode.end, mark);
        note_lines = 1; // its wrapped lines are left out with it
    } else if (continues_note_above(line, above)) {
        mark.kind = LineKind::left_out;
        note_lines = above.note_lines + 1;
    }
    note_line_read(above, line, note_lines);
    return mark;
}

template<typename OnMark>
void for_each_mark(QStringView text, QStringView delimiter, LinesAbove &above, OnMark on_mark)
{
    NearMissSearch search(delimiter);
    for_each_line(text, [&](QStringView line) {
        on_mark(mark_line(line, line.data() - text.data(), search, above));
    });
}

} // namespace

unsigned timecode_faults(QStringView field)
{
    LineMark mark;
    mark.field_length = field.size();
    mark_timecode_field(field, mark, 0);
    return mark.faults;
}

bool holds_timecode(QStringView line)
{
    return find_timecode(line).found();
}

QList<LineMark> mark_lines(QStringView text, QStringView delimiter, LinesAbove &above)
{
    QList<LineMark> marks;
    for_each_mark(text, delimiter, above, [&](const LineMark &mark) { marks.append(mark); });
    return marks;
}

QList<LineMark> mark_lines(QStringView text, QStringView delimiter)
{
    LinesAbove above;
    return mark_lines(text, delimiter, above);
}

QString delimiter_for(QStringView line, const LineMark &mark)
{
    if (mark.kind != LineKind::dropped_note || mark.near_miss == no_near_miss)
        return {};
    const QString instead = resolve_delimiter(
        line.sliced(mark.near_miss_begin - mark.begin, mark.near_miss_length).toString());
    const qsizetype at = line.indexOf(instead);
    const QStringView timecode
        = line.sliced(mark.timecode_begin - mark.begin, mark.timecode_length);
    if (at < 0 || trimmed(line.first(at)) != timecode)
        return {};
    return instead;
}

bool keeps_every_marker(QStringView notes, QStringView now, QStringView instead)
{
    bool kept = true;
    for_each_line(notes, [&](QStringView line) {
        const qsizetype at = kept ? line.indexOf(now) : -1;
        if (at < 0)
            return;
        const qsizetype at_instead = line.indexOf(instead);
        kept = at_instead >= 0 && trimmed(line.first(at)) == trimmed(line.first(at_instead))
            && trimmed(line.sliced(at + now.size()))
                == trimmed(line.sliced(at_instead + instead.size()));
    });
    return kept;
}

void summarize_more(MarksSummary &summary, QStringView lines, QStringView delimiter)
{
    summary.blank = summary.blank && is_blank(lines);
    for_each_mark(lines, delimiter, summary.above, [&](const LineMark &mark) {
        const qsizetype number = ++summary.lines;
        switch (mark.kind) {
        case LineKind::marker:
            ++summary.markers;
            if (mark.faults & no_timecode)
                summary.no_timecodes.append(number);
            else if (mark.faults & ~(text_before | text_after))
                summary.bad_timecodes.append(number);
            else if (mark.faults != no_fault)
                summary.text_beside.append(number);
            break;
        case LineKind::dropped_note:
            summary.dropped_notes.append(number);
            break;
        case LineKind::left_out:
            summary.left_out.append(number);
            break;
        case LineKind::quiet:
            break;
        }
    });
}

MarksSummary summarize_marks(QStringView text, QStringView delimiter)
{
    MarksSummary summary;
    summarize_more(summary, text, delimiter);
    return summary;
}

} // namespace markerlist
