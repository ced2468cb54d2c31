#include "line_marks.h"

#include "marker_reading.h"
#include "note_lines.h"
#include "note_tables.h"

#include "timecode/characters.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace markerlist {

namespace {

// The faults of a marker's timecode field, and where its timecode stands.
void mark_timecode_field(QStringView line, LineMark &mark, qsizetype field_begin, FrameRate rate)
{
    const TimecodeField read
        = read_timecode_field(line.sliced(field_begin, mark.field_length), rate);
    mark.faults = read.faults;
    mark.timecode_begin = mark.field_begin + read.timecode_begin;
    mark.timecode_length = read.timecode_length;
    if (read.range_end_length > 0) {
        mark.range_end_begin = mark.field_begin + read.range_end_begin;
        mark.range_end_length = read.range_end_length;
    }
    mark.range_frames = read.range_frames;
    if (read.unreadable_range)
        mark.alerts |= range;
}

// The second note in a marker's comment: a well-formed timecode after some
// text, then nothing but white space up to the delimiter. The delimiter's
// next place is looked up once for many timecodes, so a line of timecodes
// costs no more than its length.
TimecodeSpan second_note(QStringView comment, QStringView delimiter)
{
    qsizetype next_delimiter = -1;
    for (TimecodeSpan timecode = find_timecode(comment); timecode.found();
         timecode = find_timecode(comment, timecode.end)) {
        const qsizetype i = timecode.begin;
        const qsizetype end = timecode.end;
        if (i > 0 && is_white_space(comment[i - 1])
            && clock_faults(comment.sliced(i, end - i), FrameRate::unset) == no_fault) {
            if (next_delimiter < i && next_delimiter != -2) {
                next_delimiter = comment.indexOf(delimiter, i);
                if (next_delimiter < 0)
                    next_delimiter = -2; // none further on
            }
            if (next_delimiter >= end
                && skip_white_space(comment.first(next_delimiter), end) == next_delimiter)
                return timecode;
        }
    }
    return {};
}

bool starts_quoted(QStringView line)
{
    const qsizetype i = skip_white_space(line, 0);
    return i < line.size() && line[i] == u'>';
}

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
        while (end < line.size() && !line[end].isLetterOrNumber() && !is_white_space(line[end])
               && !opens_words(line[end]))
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

enum class SignOff {
    none,
    words, // "Thanks", "Best, Sam", a phone number
    name, // a name alone
};

SignOff sign_off_of(QStringView line)
{
    const QStringView words = trimmed_view(line);
    if (words.isEmpty())
        return SignOff::none;
    // A phone number, a line of dashes: no word to continue a note with.
    if (std::none_of(words.cbegin(), words.cend(), [](QChar c) { return c.isLetter(); }))
        return SignOff::words;
    // Words that open a sign-off, or a greeting that opens a mail's next
    // part: all but the last may go on ("Thanks for these!", "Best regards
    // from us"); "best" only with a name ("Best, Sam"), as a take may be best.
    static constexpr std::array<std::u16string_view, 16> openings {
        u"thanks",       u"thank you",    u"thx",          u"many thanks",
        u"cheers",       u"sent from",    u"hi",           u"hello",
        u"hey",          u"dear",         u"all the best", u"kind regards",
        u"best regards", u"warm regards", u"regards",      u"best"};
    constexpr std::size_t may_go_on = 15;
    for (std::size_t k = 0; k < openings.size(); ++k) {
        const QStringView opening(openings[k].data(), qsizetype(openings[k].size()));
        if (!words.startsWith(opening, Qt::CaseInsensitive))
            continue;
        if (words.size() == opening.size())
            return SignOff::words;
        const QChar next = words[opening.size()];
        if (k < may_go_on ? !next.isLetter() : (next == u',' || next == u'!' || next == u'.'))
            return SignOff::words;
    }
    // A name alone: one to three words, each with a capital first.
    int count = 0;
    qsizetype i = 0;
    while (i < words.size()) {
        if (!words[i].isUpper() || ++count > 3)
            return SignOff::none;
        for (++i; i < words.size() && !is_white_space(words[i]); ++i) {
            const QChar c = words[i];
            if (!c.isLetter() && c != u'.' && c != u'-' && c != u'\'' && c != u'\u2019')
                return SignOff::none;
        }
        // A possessive wants the word it owns.
        if (words.sliced(0, i).endsWith(u"'s") || words.sliced(0, i).endsWith(u"\u2019s"))
            return SignOff::none;
        i = skip_white_space(words, i);
    }
    return SignOff::name;
}

// A line of words ends mid-sentence when nothing closes it: no full stop,
// question or exclamation mark, before any closing quote or bracket.
bool ends_mid_sentence(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0
           && (is_white_space(line[end - 1])
               || QStringView(u"\"')]\u201D\u2019\u00BB").contains(line[end - 1])))
        --end;
    return end > 0 && !QStringView(u".!?\u2026").contains(line[end - 1]);
}

// A comma, or a word that no sentence ends on.
bool ends_on_a_joining_word(QStringView line)
{
    if (line.endsWith(u','))
        return true;
    for (const QStringView word : {u"and", u"or", u"the", u"a", u"to", u"on", u"of", u"with",
                                   u"for", u"in", u"at", u"from", u"but"}) {
        if (line.endsWith(word, Qt::CaseInsensitive)
            && (line.size() == word.size() || !line[line.size() - word.size() - 1].isLetter()))
            return true;
    }
    return false;
}

bool starts_in_lower_case(QStringView line)
{
    for (QChar c : line) {
        if (c.isLetter())
            return c.isLower();
        if (!is_white_space(c) && c != u'>')
            return false;
    }
    return false;
}

bool continues_note_above(QStringView line, bool quoted_line, const LinesAbove &above)
{
    if (above.note_lines == 0 || above.note_lines >= longest_wrapped_note || is_blank(line)
        || quoted_line != above.quoted_note)
        return false;
    if (const SignOff sign_off = sign_off_of(line);
        sign_off == SignOff::words || (sign_off == SignOff::name && !above.ends_on_a_joining_word))
        return false;
    // A marker's note broken by hand.
    if (above.marker_note && (starts_in_lower_case(line) || above.ends_mid_sentence))
        return true;
    if (above.last_length > widest_wrap)
        return false;
    const qsizetype wrap
        = std::max(narrowest_wrap, *std::max_element(above.widths.cbegin(), above.widths.cend()));
    return above.last_length + 1 + first_word_length(line) > wrap;
}

void note_line_read(LinesAbove &above, QStringView line, int note_lines, bool quoted_note,
                    bool marker_note)
{
    above.note_lines = note_lines;
    above.quoted_note = quoted_note;
    above.marker_note = note_lines > 0 && marker_note;
    above.last_length = width_of(line);
    const QStringView words = line.first(above.last_length);
    above.ends_mid_sentence = note_lines > 0 && ends_mid_sentence(words);
    above.ends_on_a_joining_word = note_lines > 0 && ends_on_a_joining_word(words);
    const bool space_inside
        = std::any_of(words.cbegin() + skip_white_space(words, 0), words.cend(), is_white_space);
    above.widths[std::size_t(above.next_width)] = space_inside ? above.last_length : 0;
    above.next_width = (above.next_width + 1) % widths_seen;
}

// Where a marker's comment stands, what it holds that can't be seen, and a
// second note in it.
void mark_comment(QStringView line, QStringView delimiter, LineMark &mark)
{
    const qsizetype begin = mark.begin;
    qsizetype comment_begin
        = skip_white_space(line, mark.delimiter_begin - begin + delimiter.size());
    const qsizetype comment_end = width_of(line);
    comment_begin = std::min(comment_begin, comment_end);
    mark.comment_begin = begin + comment_begin;
    mark.comment_length = comment_end - comment_begin;
    const QStringView field = line.sliced(mark.field_begin - begin, mark.field_length);
    const QStringView comment = line.sliced(comment_begin, mark.comment_length);
    if (std::any_of(field.cbegin(), field.cend(), is_invisible)
        || std::any_of(comment.cbegin(), comment.cend(), is_invisible))
        mark.alerts |= invisible;
    if (const TimecodeSpan second = second_note(comment, delimiter); second.found()) {
        mark.alerts |= two_notes;
        mark.second_note_begin = mark.comment_begin + second.begin;
        mark.second_note_length = second.end - second.begin;
    }
}

LineMark mark_line(QStringView line, qsizetype begin, NearMissSearch &search, LinesAbove &above,
                   FrameRate rate)
{
    const QStringView delimiter = search.delimiter;
    LineMark mark;
    mark.begin = begin;
    mark.length = line.size();
    // Whatever the line is, every position in its mark lies in it.
    mark.field_begin = mark.delimiter_begin = mark.timecode_begin = mark.near_miss_begin
        = mark.comment_begin = mark.range_end_begin = mark.second_note_begin = begin;

    const bool quoted_line = starts_quoted(line);
    // A line that holds the delimiter gives a marker: it is no row's rest.
    if (above.record_lines > 0 && line.contains(delimiter))
        above.record_lines = 0;
    if (above.record_lines > 0) {
        // The rest of a row whose quoted field spans lines, as CSV reads it.
        mark.kind = LineKind::left_out;
        mark.alerts = table_row;
        const bool closes = line.count(u'"') % 2 == 1;
        above.record_lines
            = closes || above.record_lines >= longest_wrapped_note ? 0 : above.record_lines + 1;
        note_line_read(above, line, 0, quoted_line, false);
        return mark;
    }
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
        mark_timecode_field(line, mark, field_begin, rate);
        mark_comment(line, delimiter, mark);
        // A signature's line does not start a note.
        note_lines = (mark.faults & no_timecode) ? 0 : 1;
    } else if (const TimecodeSpan timecode = find_timecode(line); timecode.found()) {
        mark.kind = LineKind::dropped_note;
        mark.timecode_begin = begin + timecode.begin;
        mark.timecode_length = timecode.end - timecode.begin;
        mark.place = place_before(line.first(timecode.begin));
        find_near_miss(line, search, timecode.end, mark);
        note_lines = 1; // its wrapped lines are left out with it
    } else if (continues_note_above(line, quoted_line, above)) {
        mark.kind = LineKind::left_out;
        note_lines = above.note_lines + 1;
    }
    if (quoted_line && mark.kind != LineKind::quiet)
        mark.alerts |= quoted;
    if (mark.kind != LineKind::quiet && is_table_row(line, delimiter)) {
        mark.alerts |= table_row;
        note_lines = 0; // a row is whole: no line under it continues it
    } else if (mark.kind != LineKind::quiet && !quoted_line && opens_a_record(line, delimiter)) {
        mark.alerts |= table_row;
        note_lines = 0;
        above.record_lines = 1;
    }
    const bool marker_note
        = mark.kind == LineKind::marker || (mark.kind == LineKind::left_out && above.marker_note);
    note_line_read(above, line, note_lines, quoted_line, marker_note);
    return mark;
}

template<typename OnMark>
void for_each_mark(QStringView text, QStringView delimiter, LinesAbove &above, FrameRate rate,
                   OnMark on_mark)
{
    NearMissSearch search(delimiter);
    for_each_line(text, [&](QStringView line) {
        on_mark(mark_line(line, line.data() - text.data(), search, above, rate));
    });
}

} // namespace

bool is_sign_off(QStringView line)
{
    return sign_off_of(line) != SignOff::none;
}

bool has_unreadable_timecode(const LineMark &mark)
{
    return mark.kind == LineKind::marker && (mark.faults != no_fault || (mark.alerts & range));
}

bool needs_a_look(const LineMark &mark)
{
    return mark.kind == LineKind::dropped_note || mark.kind == LineKind::left_out
        || (mark.kind == LineKind::marker && (mark.faults != no_fault || mark.alerts != no_alert));
}

QList<LineMark> mark_lines(QStringView text, QStringView delimiter, LinesAbove &above,
                           FrameRate rate)
{
    QList<LineMark> marks;
    for_each_mark(text, delimiter, above, rate, [&](const LineMark &mark) { marks.append(mark); });
    return marks;
}

qsizetype first_line_to_look_at(QStringView text, QStringView delimiter, FrameRate rate)
{
    NearMissSearch search(delimiter);
    LinesAbove above;
    qsizetype found = -1;
    for_each_line(text, [&](QStringView line) {
        if (found < 0) {
            const LineMark mark = mark_line(line, line.data() - text.data(), search, above, rate);
            found = needs_a_look(mark) ? mark.begin : -1;
        }
    });
    return found;
}

QList<LineMark> mark_lines(QStringView text, QStringView delimiter, FrameRate rate)
{
    LinesAbove above;
    return mark_lines(text, delimiter, above, rate);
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
    // A delimiter that can't be seen would be a trap, in the field and in
    // every note written after.
    if (at < 0 || trimmed(line.first(at)) != timecode
        || std::any_of(instead.cbegin(), instead.cend(), is_invisible))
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

void summarize_more(MarksSummary &summary, QStringView lines, QStringView delimiter, FrameRate rate)
{
    summary.blank = summary.blank && is_blank(lines);
    for_each_mark(lines, delimiter, summary.above, rate, [&](const LineMark &mark) {
        const qsizetype number = ++summary.lines;
        if (mark.kind == LineKind::marker)
            ++summary.markers;
        if (!needs_a_look(mark))
            return;
        ++summary.to_look_at;
        if (mark.kind != LineKind::marker)
            ++summary.giving_no_marker;
        else if (has_unreadable_timecode(mark))
            ++summary.unreadable_timecodes;
        else if (mark.alerts & two_notes)
            ++summary.markers_of_two_notes;
        else if (mark.alerts & invisible)
            ++summary.markers_with_invisible;
        else
            ++summary.other_markers;
        // A quoted line is told as quoted alone: what else is wrong with it
        // matters only if it is kept.
        if (mark.alerts & quoted) {
            summary.quoted.append(number);
            return;
        }
        // A row is made a note line whole, whatever else its cells hold.
        if (mark.alerts & table_row) {
            summary.table_rows.append(number);
            return;
        }
        switch (mark.kind) {
        case LineKind::marker:
            if (mark.faults & no_timecode)
                summary.no_timecodes.append(number);
            else if (mark.faults & ~(text_before | text_after | rate_faults))
                summary.bad_timecodes.append(number);
            else if (mark.faults & rate_faults)
                summary.off_rate.append(number);
            else if (mark.faults != no_fault)
                summary.text_beside.append(number);
            if (mark.alerts & range)
                summary.ranges.append(number);
            if (mark.alerts & two_notes)
                summary.two_notes.append(number);
            if (mark.alerts & invisible)
                summary.invisible.append(number);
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

MarksSummary summarize_marks(QStringView text, QStringView delimiter, FrameRate rate)
{
    MarksSummary summary;
    summarize_more(summary, text, delimiter, rate);
    return summary;
}

} // namespace markerlist
