#include "timecode_reading.h"

#include "characters.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace markerlist {

namespace {

bool is_separator(QChar c)
{
    return c == u':' || c == u';' || c == u'.';
}

// Reads the groups of digits, each after the first behind one ":", ";" or
// ".", that start at `from`, and tells whether they look like a timecode,
// as find_timecode tells it. Returns where the groups end.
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

// Where a range's end stands in what follows its start: "-", an en dash,
// "to" or "until", and a timecode that ends the text, white space between.
TimecodeSpan range_end(QStringView after)
{
    qsizetype i = skip_white_space(after, 0);
    const QStringView rest = after.sliced(i);
    if (rest.startsWith(u'-') || rest.startsWith(u'\u2013')) {
        ++i;
    } else {
        const qsizetype word = rest.startsWith(u"to ", Qt::CaseInsensitive) ? 2
            : rest.startsWith(u"until ", Qt::CaseInsensitive)               ? 5
                                                                            : 0;
        if (word == 0 || i == 0) // a word stands apart from the start's digits
            return {};
        i += word;
    }
    i = skip_white_space(after, i);
    if (i >= after.size() || !is_digit(after[i]))
        return {};
    bool looks_like_timecode = false;
    const qsizetype end = read_groups(after, i, looks_like_timecode);
    if (!looks_like_timecode || end != after.size())
        return {};
    return {i, end};
}

// The words that lead to a time in a note's prefix, "Also at", "And then
// at", and the words before a time that end it.
constexpr std::array<std::u16string_view, 6> leading_words {u"also",  u"and",  u"then",
                                                            u"check", u"plus", u"again"};
constexpr std::array<std::u16string_view, 3> words_before_a_time {u"at", u"around", u"from"};
constexpr int most_words_leading_to_a_time = 3;

template<std::size_t N>
bool is_word_of(QStringView word, const std::array<std::u16string_view, N> &words)
{
    return std::any_of(words.cbegin(), words.cend(), [word](std::u16string_view one) {
        return word.compare(QStringView(one.data(), qsizetype(one.size())), Qt::CaseInsensitive)
            == 0;
    });
}

bool only_invisible(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), is_invisible);
}

// The field with the letter O, which a hurried hand types for a zero, read
// as one.
QString zeros_for_letter_o(QStringView field)
{
    QString read = field.toString();
    for (QChar &c : read) {
        if (c == u'O' || c == u'o')
            c = u'0';
    }
    return read;
}

} // namespace

TimecodeSpan find_timecode(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        if (!is_digit(text[i])) {
            ++i;
            continue;
        }
        bool looks_like_timecode = false;
        const qsizetype end = read_groups(text, i, looks_like_timecode);
        if (looks_like_timecode)
            return {i, end};
        i = end;
    }
    return {};
}

bool holds_timecode(QStringView text)
{
    return find_timecode(text).found();
}

unsigned clock_faults(QStringView timecode, FrameRate rate)
{
    unsigned faults = no_fault;
    std::array<int, 4> values {};
    int groups = 0;
    bool drop_frame = false;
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
            drop_frame = drop_frame || timecode[i] == u';';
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
    if (rate == FrameRate::unset)
        return faults;
    const int dropped = dropped_each_minute(rate);
    if (values[3] >= nominal_frames(rate) && values[3] <= 59)
        faults |= past_rate;
    if (drop_frame && dropped == 0)
        faults |= drop_separator;
    if (dropped > 0 && values[2] == 0 && values[1] % 10 != 0 && values[3] < dropped)
        faults |= dropped_label;
    return faults;
}

TimecodeField read_timecode_field(QStringView field, FrameRate rate)
{
    TimecodeField read;
    read.timecode_length = field.size();
    if (field.isEmpty()) {
        read.faults = empty;
        return read;
    }
    if (std::none_of(field.cbegin(), field.cend(), is_digit)) {
        read.faults = no_timecode;
        return read;
    }
    const TimecodeSpan timecode = find_timecode(field);
    if (!timecode.found()) {
        // A timecode with a letter for a digit, or digits shaped like none:
        // a phone number, a date, a shot's number.
        read.faults = find_timecode(zeros_for_letter_o(field)).found() ? letters : no_timecode;
        return read;
    }
    read.timecode_begin = timecode.begin;
    read.timecode_length = timecode.end - timecode.begin;
    const QStringView start = field.sliced(timecode.begin, read.timecode_length);
    read.faults = clock_faults(start, rate);
    // What can't be seen is told apart: the same text beside it or not.
    if (!only_invisible(field.first(timecode.begin)))
        read.faults |= text_before;
    const QStringView after = field.sliced(timecode.end);
    if (const TimecodeSpan end = range_end(after); end.found()) {
        read.range_end_begin = timecode.end + end.begin;
        read.range_end_length = end.end - end.begin;
        // At a rate, a range that lasts gives a marker as long; only then.
        const std::optional<qint64> from = timecode.begin == 0 && rate != FrameRate::unset
            ? frame_of_timecode(start, rate)
            : std::nullopt;
        const std::optional<qint64> to = from
            ? frame_of_timecode(after.sliced(end.begin, end.end - end.begin), rate)
            : std::nullopt;
        if (to && *to > *from)
            read.range_frames = *to - *from;
        else
            read.unreadable_range = true;
    } else if (!only_invisible(after)) {
        read.faults |= text_after;
    }
    return read;
}

unsigned timecode_faults(QStringView field, FrameRate rate)
{
    return read_timecode_field(field, rate).faults;
}

std::optional<qint64> frame_of_timecode(QStringView timecode, FrameRate rate)
{
    const std::optional<Clock> clock = clock_in(timecode);
    if (!clock || clock_faults(timecode, rate) != no_fault)
        return std::nullopt;
    return frame_of(*clock, rate);
}

qint64 range_frames(QStringView field, FrameRate rate)
{
    if (rate == FrameRate::unset)
        return 0;
    const TimecodeField read = read_timecode_field(field, rate);
    return read.faults == no_fault ? read.range_frames : 0;
}

TimecodePlace place_before(QStringView before)
{
    int words = 0;
    qsizetype i = 0;
    bool any = false;
    // Words that lead to a time, as in "Also at", "And then at", "Check @":
    // each but the last one of these, the last "at", "around" or "from".
    bool leads_to_a_time = true;
    QStringView last_word;
    while (i < before.size()) {
        if (!before[i].isLetterOrNumber()) {
            any = any || !is_white_space(before[i]);
            ++i;
            continue;
        }
        bool letters_in_it = false;
        const qsizetype word = i;
        while (i < before.size() && before[i].isLetterOrNumber()) {
            letters_in_it = letters_in_it || !is_digit(before[i]);
            ++i;
        }
        any = true;
        if (!letters_in_it)
            continue;
        ++words;
        if (!last_word.isEmpty())
            leads_to_a_time = leads_to_a_time && is_word_of(last_word, leading_words);
        last_word = before.sliced(word, i - word);
    }
    if (!any)
        return TimecodePlace::start;
    if (words <= 1)
        return TimecodePlace::after_prefix;
    const QStringView tail = trimmed_view(before);
    leads_to_a_time = leads_to_a_time && words <= most_words_leading_to_a_time
        && (tail.endsWith(u'@')
                ? is_word_of(last_word, leading_words)
                : tail.endsWith(last_word) && is_word_of(last_word, words_before_a_time));
    return leads_to_a_time ? TimecodePlace::after_prefix : TimecodePlace::inside;
}

bool is_timecode_cell(QStringView cell)
{
    const TimecodeSpan timecode = find_timecode(cell);
    if (!timecode.found() || place_before(cell.first(timecode.begin)) == TimecodePlace::inside)
        return false;
    const QStringView after = cell.sliced(timecode.end);
    return only_invisible(after) || range_end(after).found();
}

QString hours_shifted(QStringView timecode, int hours)
{
    const int moved = timecode.first(2).toInt() + hours;
    return moved < 0 || moved > 23 ? QString()
                                   : QStringLiteral("%1").arg(moved, 2, 10, QChar(u'0'));
}

std::optional<QString> timecode_moved(QStringView timecode, qint64 frames, FrameRate rate)
{
    const std::optional<qint64> frame = frame_of_timecode(timecode, rate);
    if (!frame)
        return std::nullopt;
    const qint64 moved = *frame + frames;
    if (moved < 0 || moved >= frames_a_day(rate))
        return std::nullopt;
    return timecode_text(clock_of(moved, rate), timecode[8]);
}

} // namespace markerlist
