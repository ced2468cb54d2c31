#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Which characters are white space and which can't be seen: one definition
// for the timecode's reading and for every trim and mark made above it.
namespace markerlist {

// Qt's QChar::isSpace() plus U+001C..U+001F, which mail clients leave behind
// and Qt does not treat as space. Inline, as every line's reading asks it.
inline bool is_white_space(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0x20)
        return u == 0x20 || (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x1F);
    if (u < 0x85)
        return false;
    return u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028
        || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

// The text without white space at its start and end.
inline QStringView trimmed_view(QStringView text) // a view into the text, nothing copied
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_white_space(text[begin]))
        ++begin;
    while (end > begin && is_white_space(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}
QString trimmed(QStringView text);

// True when the text holds nothing but white space.
bool is_blank(QStringView text);

// Where the white space that starts at `i` ends.
qsizetype skip_white_space(QStringView text, qsizetype i);

// A TAB, or a character that stands in the file but not on screen.
bool is_invisible(QChar c);

// A bracket or a quote that opens words: "(wide)", "“Hold”". It belongs to
// the words, never to what stands before them.
inline bool opens_words(QChar c)
{
    const QChar::Category category = c.category();
    return c == u'"' || c == u'\'' || category == QChar::Punctuation_Open
        || category == QChar::Punctuation_InitialQuote;
}

// An ASCII digit: the only digits a timecode has.
inline bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace markerlist
