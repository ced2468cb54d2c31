#include "line_marks.h"

#include "markerlist.h"
#include "note_lines.h"

#include <QString>

namespace markerlist {

namespace {

bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skip_white_space(QStringView text, qsizetype i)
{
    while (i < text.size() && is_white_space(text[i]))
        ++i;
    return i;
}

// What a list or a quote puts before a note, with the white space after it:
// bullets, dashes, quote marks and other symbols, then a list number such as
// "1." or "12)". A list copied as plain text keeps them.
qsizetype list_prefix_length(QStringView line)
{
    qsizetype i = skip_white_space(line, 0);
    while (i < line.size() && !line[i].isLetterOrNumber() && !is_white_space(line[i]))
        i = skip_white_space(line, i + 1);
    qsizetype digits_end = i;
    while (digits_end < line.size() && digits_end - i < 3 && is_digit(line[digits_end]))
        ++digits_end;
    const bool list_number = digits_end > i && digits_end + 1 < line.size()
        && (line[digits_end] == u'.' || line[digits_end] == u')')
        && is_white_space(line[digits_end + 1]);
    return list_number ? skip_white_space(line, digits_end + 1) : i;
}

// Where a timecode-like text that starts at from ends: at least three groups
// of digits, each after the first behind ":", ";" or ".". -1 if there is none.
qsizetype timecode_like_end(QStringView line, qsizetype from)
{
    qsizetype i = from;
    int groups = 0;
    for (;;) {
        const qsizetype digits = i;
        while (i < line.size() && is_digit(line[i]))
            ++i;
        if (i == digits)
            break;
        ++groups;
        const bool separator = i + 1 < line.size()
            && (line[i] == u':' || line[i] == u';' || line[i] == u'.') && is_digit(line[i + 1]);
        if (!separator)
            break;
        ++i;
    }
    return groups >= 3 ? i : -1;
}

// hh:mm:ss:ff or hh:mm:ss;ff, two digits each; with dots, "." may stand for
// any separator.
bool has_timecode_shape(QStringView text, bool dots)
{
    if (text.size() != 11)
        return false;
    for (qsizetype i = 0; i < 11; ++i) {
        const QChar c = text[i];
        if (i % 3 != 2) {
            if (!is_digit(c))
                return false;
        } else if (!(c == u':' || (i == 8 && c == u';') || (dots && c == u'.'))) {
            return false;
        }
    }
    return true;
}

int two_digits(QStringView text, qsizetype at)
{
    return (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
}

TimecodeFault timecode_fault(QStringView timecode, qsizetype &text_before_length)
{
    if (timecode.isEmpty())
        return TimecodeFault::empty;
    if (has_timecode_shape(timecode, false)) {
        if (two_digits(timecode, 0) > 23)
            return TimecodeFault::hours;
        if (two_digits(timecode, 3) > 59)
            return TimecodeFault::minutes;
        if (two_digits(timecode, 6) > 59)
            return TimecodeFault::seconds;
        if (two_digits(timecode, 9) > 59)
            return TimecodeFault::frames;
        return TimecodeFault::none;
    }
    const qsizetype before = list_prefix_length(timecode);
    if (before > 0 && has_timecode_shape(timecode.sliced(before), true)) {
        text_before_length = before;
        return TimecodeFault::text_before;
    }
    if (has_timecode_shape(timecode, true))
        return TimecodeFault::dots;
    for (QChar c : timecode) {
        if (c.isLetter())
            return TimecodeFault::letters;
    }
    return TimecodeFault::not_timecode;
}

// Dashes and the full-width bar count as what they stand for, and letters
// match in any case; white space is left out of the comparison.
QChar loosened(QChar c)
{
    if (c == u'\u2013' || c == u'\u2014')
        return u'-';
    if (c == u'\uFF5C')
        return u'|';
    return c.toCaseFolded();
}

void find_near_miss(QStringView line, QStringView delimiter, qsizetype timecode_end, LineMark &mark)
{
    QString loose_delimiter;
    QString delimiter_chars;
    for (QChar c : delimiter) {
        if (!is_white_space(c)) {
            loose_delimiter += c.toCaseFolded();
            delimiter_chars += c;
        }
    }
    QString loose_line;
    QList<qsizetype> source; // where each char of loose_line stands in the line
    loose_line.reserve(line.size());
    source.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!is_white_space(line[i])) {
            loose_line += loosened(line[i]);
            source.append(i);
        }
    }

    const qsizetype found = loose_delimiter.isEmpty() ? -1 : loose_line.indexOf(loose_delimiter);
    qsizetype begin = 0;
    qsizetype end = 0;
    if (found >= 0) {
        QString repaired = line.toString();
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

LineMark mark_line(QStringView line, qsizetype begin, QStringView delimiter, bool after_marker)
{
    LineMark mark;
    mark.begin = begin;
    mark.length = line.size();
    // Whatever the line is, every position in its mark lies in it.
    mark.timecode_begin = mark.delimiter_begin = mark.near_miss_begin = begin;

    const qsizetype at = line.indexOf(delimiter);
    if (at >= 0) {
        mark.kind = LineKind::marker;
        mark.delimiter_begin = begin + at;
        qsizetype timecode_begin = skip_white_space(line, 0);
        qsizetype timecode_end = at;
        if (timecode_begin > at)
            timecode_begin = at; // the delimiter itself starts with white space
        while (timecode_end > timecode_begin && is_white_space(line[timecode_end - 1]))
            --timecode_end;
        mark.timecode_begin = begin + timecode_begin;
        mark.timecode_length = timecode_end - timecode_begin;
        mark.timecode_fault = timecode_fault(line.sliced(timecode_begin, mark.timecode_length),
                                             mark.text_before_length);
        return mark;
    }

    const qsizetype timecode_end = timecode_like_end(line, list_prefix_length(line));
    if (timecode_end >= 0) {
        mark.kind = LineKind::dropped_note;
        find_near_miss(line, delimiter, timecode_end, mark);
    } else if (after_marker && !is_blank(line)) {
        mark.kind = LineKind::left_out;
    }
    return mark;
}

template<typename OnMark>
void for_each_mark(QStringView text, QStringView delimiter, bool after_marker, OnMark on_mark)
{
    for_each_line(text, [&](QStringView line) {
        const LineMark mark = mark_line(line, line.data() - text.data(), delimiter, after_marker);
        after_marker = mark.kind == LineKind::marker;
        on_mark(mark);
    });
}

} // namespace

QList<LineMark> mark_lines(QStringView text, QStringView delimiter, bool after_marker)
{
    QList<LineMark> marks;
    for_each_mark(text, delimiter, after_marker, [&](const LineMark &mark) { marks.append(mark); });
    return marks;
}

void summarize_more(MarksSummary &summary, QStringView lines, QStringView delimiter)
{
    summary.blank = summary.blank && is_blank(lines);
    for_each_mark(lines, delimiter, summary.last_line_gives_marker, [&](const LineMark &mark) {
        const qsizetype number = ++summary.lines;
        summary.last_line_gives_marker = mark.kind == LineKind::marker;
        switch (mark.kind) {
        case LineKind::marker:
            ++summary.markers;
            if (mark.timecode_fault != TimecodeFault::none)
                summary.bad_timecodes.append(number);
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
