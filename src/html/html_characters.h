#pragma once

#include <QChar>

// The characters HTML reads by kind, all ASCII.
namespace markerlist::html {

inline constexpr char16_t no_break_space = 0x00A0;
inline constexpr char16_t replacement_character = 0xFFFD;

inline bool is_ascii_letter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool is_ascii_alphanumeric(QChar c)
{
    return is_ascii_letter(c) || is_ascii_digit(c);
}

// The white space that HTML collapses; a no-break space is not among it.
inline bool is_html_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

} // namespace markerlist::html
