#pragma once

#include <QStringView>

// How the notes split into lines, shared by the conversion and the marks so
// that both always see the same lines.
namespace markerlist {

// Line boundaries are the ones e-mail text brings along: LF, CR, CR LF (as
// one), VT, FF, the file/group/record separators, NEL and the Unicode line
// and paragraph separators. Every one of them is also white space.
inline bool is_line_boundary(char16_t c)
{
    if (c > 0x1E && c < 0x85) // U+001F to U+0084, printable ASCII among them
        return false;
    switch (c) {
    case 0x0A: // line feed
    case 0x0B: // vertical tab
    case 0x0C: // form feed
    case 0x0D: // carriage return
    case 0x1C: // file separator
    case 0x1D: // group separator
    case 0x1E: // record separator
    case 0x85: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Calls on_line with each line of the text, its boundary left out; each line
// is a view into the text.
template<typename OnLine> void for_each_line(QStringView text, OnLine on_line)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (!is_line_boundary(c))
            continue;
        on_line(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    on_line(text.sliced(start));
}

} // namespace markerlist
