/*
 * Trims, tests and skips white space by the header's one definition, and tells unseen characters
 * apart by range or Unicode category.
 */
#include "characters.h"

namespace markerlist {

QString trimmed(QStringView text)
{
    return trimmed_view(text).toString();
}

bool is_blank(QStringView text)
{
    return trimmed_view(text).isEmpty();
}

qsizetype skip_white_space(QStringView text, qsizetype i)
{
    while (i < text.size() && is_white_space(text[i]))
        ++i;
    return i;
}

bool is_invisible(QChar c)
{
    if (c < u'\x80')
        return c < u'\x20' || c == u'\x7f';
    // Takes in U+200B, a format character, but not U+00A0, a space.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace markerlist
