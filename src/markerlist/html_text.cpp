#include "html_entities.h"
#include "pasted_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace markerlist {
namespace {

constexpr char16_t no_break_space = 0x00A0;
constexpr char16_t replacement_character = 0xFFFD;

bool is_ascii_letter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool is_ascii_alphanumeric(QChar c)
{
    return is_ascii_letter(c) || is_ascii_digit(c);
}

// The white space that HTML collapses; a no-break space is not among it.
bool is_html_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

int hex_digit_value(QChar c)
{
    if (is_ascii_digit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Byte order of the ASCII names, as the table is sorted.
int compare_name(QStringView name, const char *table_name)
{
    const auto table_length = qsizetype(std::strlen(table_name));
    for (qsizetype i = 0; i < std::min(name.size(), table_length); ++i) {
        const int difference
            = int(name[i].unicode()) - int(static_cast<unsigned char>(table_name[i]));
        if (difference != 0)
            return difference;
    }
    return int(name.size() - table_length);
}

const html::NamedCharacter *named_character(QStringView name)
{
    const auto *begin = std::begin(html::named_characters);
    const auto *end = std::end(html::named_characters);
    const auto *found = std::lower_bound(begin, end, name,
                                         [](const html::NamedCharacter &entry, QStringView wanted) {
                                             return compare_name(wanted, entry.name) > 0;
                                         });
    return found != end && compare_name(name, found->name) == 0 ? found : nullptr;
}

// What a numeric character reference stands for, as browsers read it: the C1
// range as Windows-1252, which mail from Windows still uses, and the
// impossible values as U+FFFD.
char32_t referenced_character(char32_t value)
{
    static constexpr char16_t windows_1252[32]
        = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return replacement_character;
    if (value >= 0x80 && value <= 0x9F)
        return windows_1252[value - 0x80];
    return value;
}

// The next place of a text at or after a position. Remembers its answer, so
// that asking again from further on costs nothing until that place is
// passed: a search that may find nothing must not cost the rest of the
// input every time it is made.
class Finder
{
public:
    Finder(QStringView haystack, QLatin1String needle)
        : haystack(haystack)
        , needle(needle)
    { }

    qsizetype from(qsizetype position)
    {
        if (!known || (found >= 0 && found < position)) {
            found = haystack.indexOf(needle, position, Qt::CaseInsensitive);
            known = true;
        }
        return found;
    }

    qsizetype length() const { return needle.size(); }

private:
    QStringView haystack;
    QLatin1String needle;
    qsizetype found = -1;
    bool known = false;
};

enum class Element {
    Other, // inline or unknown: only its text counts
    Void, // never has content or an end tag: <img>, <meta>...
    Block, // starts and ends a line
    Break, // <br>
    Preformatted, // <pre>, <listing>
    Span, // may hold one of Word's list markers
    Hidden, // its content is never shown: script, style, title...
    RawText, // shown as it stands, tags and all: <xmp>
    EscapableRawText, // shown with its references read, no tags: <textarea>
    PlainText, // everything after it is text
};

// A tag name in lower case, for names of at most 15 ASCII characters: longer
// ones name nothing that matters here.
using LowerName = std::array<char, 16>;

bool lower_name_of(QStringView name, LowerName *lower)
{
    *lower = {};
    if (name.size() >= qsizetype(lower->size()))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80)
            return false;
        (*lower)[std::size_t(i)] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return true;
}

Element element_named(const LowerName &name)
{
    struct Entry
    {
        const char *name;
        Element element;
    };
    static constexpr Entry elements[] = {
        // sorted by name
        {"address", Element::Block},    {"area", Element::Void},
        {"article", Element::Block},    {"aside", Element::Block},
        {"base", Element::Void},        {"blockquote", Element::Block},
        {"body", Element::Block},       {"br", Element::Break},
        {"caption", Element::Block},    {"center", Element::Block},
        {"col", Element::Void},         {"dd", Element::Block},
        {"details", Element::Block},    {"dialog", Element::Block},
        {"dir", Element::Block},        {"div", Element::Block},
        {"dl", Element::Block},         {"dt", Element::Block},
        {"embed", Element::Void},       {"fieldset", Element::Block},
        {"figcaption", Element::Block}, {"figure", Element::Block},
        {"footer", Element::Block},     {"form", Element::Block},
        {"frameset", Element::Block},   {"h1", Element::Block},
        {"h2", Element::Block},         {"h3", Element::Block},
        {"h4", Element::Block},         {"h5", Element::Block},
        {"h6", Element::Block},         {"header", Element::Block},
        {"hgroup", Element::Block},     {"hr", Element::Block},
        {"html", Element::Block},       {"iframe", Element::Hidden},
        {"img", Element::Void},         {"input", Element::Void},
        {"legend", Element::Block},     {"li", Element::Block},
        {"link", Element::Void},        {"listing", Element::Preformatted},
        {"main", Element::Block},       {"menu", Element::Block},
        {"meta", Element::Void},        {"nav", Element::Block},
        {"noembed", Element::Hidden},   {"noframes", Element::Hidden},
        {"ol", Element::Block},         {"optgroup", Element::Block},
        {"option", Element::Block},     {"p", Element::Block},
        {"param", Element::Void},       {"plaintext", Element::PlainText},
        {"pre", Element::Preformatted}, {"script", Element::Hidden},
        {"section", Element::Block},    {"source", Element::Void},
        {"span", Element::Span},        {"style", Element::Hidden},
        {"summary", Element::Block},    {"table", Element::Block},
        {"tbody", Element::Block},      {"td", Element::Block},
        {"template", Element::Hidden},  {"textarea", Element::EscapableRawText},
        {"tfoot", Element::Block},      {"th", Element::Block},
        {"thead", Element::Block},      {"title", Element::Hidden},
        {"tr", Element::Block},         {"track", Element::Void},
        {"ul", Element::Block},         {"wbr", Element::Void},
        {"xmp", Element::RawText},
    };
    const char *lower = name.data();
    const auto *found = std::lower_bound(
        std::begin(elements), std::end(elements), lower,
        [](const Entry &entry, const char *wanted) { return std::strcmp(entry.name, wanted) < 0; });
    return found != std::end(elements) && std::strcmp(found->name, lower) == 0 ? found->element
                                                                               : Element::Other;
}

// What an element's style says of its white space.
enum class WhiteSpace {
    Unsaid,
    Collapsed, // normal, nowrap
    LinesKept, // pre-line: spaces collapse, line ends stay
    Kept, // pre, pre-wrap, break-spaces: as <pre>
};

WhiteSpace white_space_of(QStringView style)
{
    WhiteSpace said = WhiteSpace::Unsaid;
    for (QStringView declaration : style.tokenize(u';')) { // the last one counts
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0
            || declaration.first(colon).trimmed().compare(u"white-space", Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = declaration.sliced(colon + 1).trimmed();
        if (value.endsWith(u"!important", Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        const auto is = [value](QStringView keyword) {
            return value.compare(keyword, Qt::CaseInsensitive) == 0;
        };
        if (is(u"pre") || is(u"pre-wrap") || is(u"break-spaces"))
            said = WhiteSpace::Kept;
        else if (is(u"pre-line"))
            said = WhiteSpace::LinesKept;
        else if (is(u"normal") || is(u"nowrap"))
            said = WhiteSpace::Collapsed;
    }
    return said;
}

// Word marks the bullet or number it writes before a list item, and the
// spaces after it, with this style: text for readers that have no lists.
bool is_list_marker_style(QStringView style)
{
    QString compact;
    for (QChar c : style) {
        if (!is_html_space(c))
            compact += c.toLower();
    }
    return compact.contains(u"mso-list:ignore");
}

// Word's condition around those markers, as <![if !supportLists]> or as the
// comment <!--[if !supportLists]-->.
bool is_list_marker_condition(QStringView content)
{
    return content.trimmed().compare(QLatin1String("[if !supportLists]"), Qt::CaseInsensitive) == 0;
}

// One pass over the HTML, character by character, with a handful of
// counters in place of an element tree.
class Reader
{
public:
    explicit Reader(QStringView html)
        : in(html)
        , comment_end_bang(html, QLatin1String("--!>"))
        , list_marker_end(html, QLatin1String("<![endif]>"))
        , hidden_list_marker_end(html, QLatin1String("<!--[endif]-->"))
    { }

    QString read()
    {
        while (at < in.size() && !done) {
            const QChar c = in[at];
            if (c == u'<') {
                read_markup();
            } else if (c == u'&') {
                read_reference();
            } else {
                ++at;
                if (c == u'\r') {
                    // CR LF and a lone CR are one line end, as in any HTML.
                    if (at < in.size() && in[at] == u'\n')
                        ++at;
                    text(u'\n');
                } else {
                    text(c.unicode());
                }
            }
        }
        return out;
    }

private:
    bool starts_with_at(qsizetype position, QLatin1String what) const
    {
        return in.sliced(position).startsWith(what);
    }

    // At a '<'.
    void read_markup()
    {
        newline_after_pre = false;
        const qsizetype rest = in.size() - at;
        const QChar next = rest > 1 ? in[at + 1] : QChar();
        if (is_ascii_letter(next)) {
            at += 1;
            read_tag(false);
        } else if (next == u'/' && rest > 2 && is_ascii_letter(in[at + 2])) {
            at += 2;
            read_tag(true);
        } else if (next == u'/' && rest > 2 && in[at + 2] == u'>') {
            at += 3; // "</>" is nothing at all
        } else if (next == u'/' && rest > 2) {
            bogus_comment(at + 2);
        } else if (next == u'!' && starts_with_at(at + 2, QLatin1String("--"))) {
            read_comment(at + 4);
        } else if (next == u'!') {
            if (is_list_marker_condition(bogus_comment(at + 2)))
                skip_past(list_marker_end);
        } else if (next == u'?') {
            bogus_comment(at + 2);
        } else {
            ++at;
            text(u'<');
        }
    }

    // Up to the next '>', which HTML reads as a comment; returns its content.
    QStringView bogus_comment(qsizetype from)
    {
        const qsizetype end = in.indexOf(u'>', from);
        const qsizetype stop = end < 0 ? in.size() : end;
        at = end < 0 ? in.size() : end + 1;
        return in.sliced(from, stop - from);
    }

    void read_comment(qsizetype from)
    {
        qsizetype end = in.size();
        qsizetype end_length = 0;
        if (from < in.size() && in[from] == u'>') { // <!-->
            end = from;
            end_length = 1;
        } else if (starts_with_at(from, QLatin1String("->"))) { // <!--->
            end = from;
            end_length = 2;
        } else {
            const qsizetype dashes = in.indexOf(QLatin1String("-->"), from);
            const qsizetype bang = comment_end_bang.from(from);
            if (dashes >= 0 && (bang < 0 || dashes < bang)) {
                end = dashes;
                end_length = 3;
            } else if (bang >= 0) {
                end = bang;
                end_length = 4;
            }
        }
        const QStringView content = in.sliced(from, end - from);
        at = end + end_length;
        if (content == u"StartFragment") {
            // What the copying program marks as the copied part begins here:
            // anything before it is context, not text the user chose.
            out.clear();
            at_line_start = true;
            block_pending = false;
            space_pending = false;
        } else if (content == u"EndFragment") {
            done = true;
        } else if (is_list_marker_condition(content)) {
            skip_past(hidden_list_marker_end);
        }
    }

    // Goes on after the next occurrence, if there is one.
    void skip_past(Finder &finder)
    {
        const qsizetype found = finder.from(at);
        if (found >= 0)
            at = found + finder.length();
    }

    // At the first letter of a tag's name.
    void read_tag(bool end_tag)
    {
        const qsizetype name_start = at;
        while (at < in.size() && !is_html_space(in[at]) && in[at] != u'/' && in[at] != u'>')
            ++at;
        const QStringView name = in.sliced(name_start, at - name_start);
        LowerName lower;
        const bool known_length = lower_name_of(name, &lower);
        const Element element = known_length ? element_named(lower) : Element::Other;
        QStringView style;
        if (!read_attributes(end_tag ? nullptr : &style)) {
            at = in.size(); // a tag cut off by the end of the input is no tag
            return;
        }
        if (end_tag) {
            close(element);
            // An element that set how white space goes ends here; browsers
            // also end it with its parent, which this reader does not follow.
            if (!white_space_scopes.empty() && white_space_scopes.back().name == lower)
                white_space_scopes.pop_back();
            return;
        }
        const WhiteSpace said = white_space_of(style);
        if (said != WhiteSpace::Unsaid && known_length && element != Element::Void
            && element != Element::Break && name.compare(u"hr", Qt::CaseInsensitive) != 0)
            white_space_scopes.push_back({lower, said});
        open(element, name, style);
    }

    // Up to and past the tag's '>'; false when the input ends first. Only
    // the style attribute is ever kept, and only when asked for.
    bool read_attributes(QStringView *style)
    {
        for (;;) {
            while (at < in.size() && (is_html_space(in[at]) || in[at] == u'/'))
                ++at;
            if (at >= in.size())
                return false;
            if (in[at] == u'>') {
                ++at;
                return true;
            }
            const qsizetype name_start = at++; // a name may begin with '='
            while (at < in.size() && !is_html_space(in[at]) && in[at] != u'/' && in[at] != u'>'
                   && in[at] != u'=')
                ++at;
            const QStringView attribute = in.sliced(name_start, at - name_start);
            while (at < in.size() && is_html_space(in[at]))
                ++at;
            if (at >= in.size() || in[at] != u'=')
                continue;
            ++at;
            while (at < in.size() && is_html_space(in[at]))
                ++at;
            if (at >= in.size())
                return false;
            qsizetype value_start = at;
            qsizetype value_end = at;
            const QChar quote = in[at];
            if (quote == u'"' || quote == u'\'') {
                const qsizetype closing = in.indexOf(quote, at + 1);
                if (closing < 0)
                    return false;
                value_start = at + 1;
                value_end = closing;
                at = closing + 1;
            } else {
                while (at < in.size() && !is_html_space(in[at]) && in[at] != u'>')
                    ++at;
                value_end = at;
            }
            if (style && attribute.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
                *style = in.sliced(value_start, value_end - value_start);
        }
    }

    void open(Element element, QStringView name, QStringView style)
    {
        switch (element) {
        case Element::Block:
            block_boundary();
            break;
        case Element::Break:
            line_break();
            break;
        case Element::Preformatted:
            block_boundary();
            ++preformatted;
            newline_after_pre = true;
            break;
        case Element::Span:
            if (ignored_spans > 0)
                ++ignored_spans;
            else if (is_list_marker_style(style))
                ignored_spans = 1;
            break;
        case Element::Hidden:
            at = raw_text_end(name);
            break;
        case Element::RawText:
        case Element::EscapableRawText:
            block_boundary();
            read_preformatted_until(raw_text_end(name), element == Element::EscapableRawText);
            break;
        case Element::PlainText:
            block_boundary();
            read_preformatted_until(in.size(), false);
            break;
        case Element::Void:
        case Element::Other:
            break;
        }
    }

    void close(Element element)
    {
        switch (element) {
        case Element::Block:
        case Element::RawText:
        case Element::EscapableRawText:
            block_boundary();
            break;
        case Element::Break:
            line_break(); // browsers read </br> as <br>
            break;
        case Element::Preformatted:
            if (preformatted > 0)
                --preformatted;
            block_boundary();
            break;
        case Element::Span:
            if (ignored_spans > 0)
                --ignored_spans;
            break;
        case Element::Hidden:
        case Element::PlainText:
        case Element::Void:
        case Element::Other:
            break;
        }
    }

    // Where the end tag of an element whose content holds no tags starts:
    // "</name" followed by the end of a tag name. The end of the input when
    // there is none.
    qsizetype raw_text_end(QStringView name) const
    {
        for (qsizetype from = at;;) {
            const qsizetype found = in.indexOf(u"</", from);
            if (found < 0)
                return in.size();
            const qsizetype after = found + 2 + name.size();
            if (in.sliced(found + 2).startsWith(name, Qt::CaseInsensitive)
                && (after == in.size() || is_html_space(in[after]) || in[after] == u'/'
                    || in[after] == u'>'))
                return found;
            from = found + 2;
        }
    }

    // <textarea> is read as <pre> is, with its references; <xmp> and
    // <plaintext> as they stand.
    void read_preformatted_until(qsizetype end, bool read_references)
    {
        ++preformatted;
        newline_after_pre = read_references;
        while (at < end) {
            if (read_references && in[at] == u'&') {
                read_reference(); // never runs past end: a name holds no '<'
                continue;
            }
            const QChar c = in[at++];
            if (c == u'\r' && at < end && in[at] == u'\n')
                ++at;
            text(c == u'\r' ? u'\n' : c.unicode());
        }
        --preformatted;
        newline_after_pre = false;
    }

    // At a '&'.
    void read_reference()
    {
        ++at;
        if (at < in.size() && in[at] == u'#') {
            qsizetype p = at + 1;
            const bool hex = p < in.size() && (in[p] == u'x' || in[p] == u'X');
            if (hex)
                ++p;
            const qsizetype digits = p;
            char32_t value = 0;
            for (; p < in.size(); ++p) {
                const int digit = hex ? hex_digit_value(in[p])
                                      : (is_ascii_digit(in[p]) ? in[p].unicode() - u'0' : -1);
                if (digit < 0)
                    break;
                // Beyond U+10FFFF it stays too large, however many digits follow.
                value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            if (p == digits) {
                text(u'&'); // no digits: the text as it stands
                return;
            }
            if (p < in.size() && in[p] == u';')
                ++p;
            at = p;
            put_code_point(referenced_character(value));
            return;
        }
        qsizetype p = at;
        while (p < in.size() && p - at <= html::longest_name && is_ascii_alphanumeric(in[p]))
            ++p;
        const QStringView name = in.sliced(at, p - at);
        if (p < in.size() && in[p] == u';') {
            if (const html::NamedCharacter *found = named_character(name)) {
                at = p + 1;
                text(found->character);
                return;
            }
        }
        // Without its semicolon, the longest old name it starts with counts.
        for (qsizetype length = std::min<qsizetype>(name.size(), html::longest_legacy_name);
             length >= 2; --length) {
            const html::NamedCharacter *found = named_character(name.first(length));
            if (found && found->legacy) {
                at += length;
                text(found->character);
                return;
            }
        }
        text(u'&');
    }

    void put_code_point(char32_t c)
    {
        if (c > 0xFFFF) {
            text(QChar::highSurrogate(c));
            text(QChar::lowSurrogate(c));
        } else {
            text(char16_t(c));
        }
    }

    WhiteSpace white_space() const
    {
        if (preformatted > 0)
            return WhiteSpace::Kept;
        return white_space_scopes.empty() ? WhiteSpace::Collapsed : white_space_scopes.back().mode;
    }

    // A character of the text, as read in the HTML.
    void text(char16_t c)
    {
        if (ignored_spans > 0 || c == 0)
            return;
        const WhiteSpace white = white_space();
        if (white == WhiteSpace::Kept) {
            const bool first = std::exchange(newline_after_pre, false);
            if (c == u'\n') {
                if (!first) // the line end that may follow <pre> is not text
                    line_break();
                return;
            }
            put(c == no_break_space ? u' ' : c);
            return;
        }
        if (c == u'\n' && white == WhiteSpace::LinesKept) {
            line_break();
            return;
        }
        if (is_html_space(QChar(c))) {
            space_pending = true;
            return;
        }
        put(c == no_break_space ? u' ' : c);
    }

    void put(char16_t c)
    {
        if (block_pending && !at_line_start) {
            out += u'\n';
            at_line_start = true;
        }
        block_pending = false;
        if (space_pending && !at_line_start)
            out += u' ';
        space_pending = false;
        out += QChar(c);
        at_line_start = false;
    }

    // A block starts or ends: what follows goes on a line of its own, but a
    // line that holds nothing yet is not ended, so blocks in blocks give no
    // empty lines.
    void block_boundary()
    {
        block_pending = true;
        space_pending = false;
        ignored_spans = 0; // a marker span never reaches past its paragraph
    }

    void line_break()
    {
        if (ignored_spans > 0)
            return;
        if (block_pending && !at_line_start)
            out += u'\n';
        block_pending = false;
        out += u'\n';
        at_line_start = true;
        space_pending = false;
    }

    QStringView in;
    qsizetype at = 0;
    QString out;
    bool at_line_start = true;
    bool block_pending = false;
    bool space_pending = false;
    int preformatted = 0; // how many <pre> and <listing> are open
    bool newline_after_pre = false;
    int ignored_spans = 0; // inside one of Word's list markers: its depth of spans
    struct WhiteSpaceScope
    {
        LowerName name;
        WhiteSpace mode;
    };
    std::vector<WhiteSpaceScope> white_space_scopes; // the elements that said so, innermost last
    bool done = false;
    Finder comment_end_bang;
    Finder list_marker_end;
    Finder hidden_list_marker_end;
};

} // namespace

QString html_to_text(QStringView html)
{
    return Reader(html).read();
}

} // namespace markerlist
