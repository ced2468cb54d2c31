#include "html_references.h"

#include "html_characters.h"
#include "html_entities.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace markerlist::html {
namespace {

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

const NamedCharacter *named_character(QStringView name)
{
    const auto *begin = std::begin(named_characters);
    const auto *end = std::end(named_characters);
    const auto *found
        = std::lower_bound(begin, end, name, [](const NamedCharacter &entry, QStringView wanted) {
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

} // namespace

Reference reference_at(QStringView in, qsizetype at)
{
    Reference reference;
    const auto give = [&reference](qsizetype length, char32_t c) {
        reference.length = length;
        if (c > 0xFFFF) {
            reference.characters[0] = QChar::highSurrogate(c);
            reference.characters[1] = QChar::lowSurrogate(c);
        } else {
            reference.characters[0] = char16_t(c);
        }
    };
    const qsizetype start = at++;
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
        if (p == digits)
            return reference; // no digits: no reference
        if (p < in.size() && in[p] == u';')
            ++p;
        give(p - start, referenced_character(value));
        return reference;
    }
    qsizetype p = at;
    while (p < in.size() && p - at <= longest_name && is_ascii_alphanumeric(in[p]))
        ++p;
    const QStringView name = in.sliced(at, p - at);
    const NamedCharacter *found = nullptr;
    qsizetype length = 0;
    if (p < in.size() && in[p] == u';') {
        found = named_character(name);
        length = name.size() + 1;
    }
    // Without its semicolon, the longest old name it starts with counts.
    for (qsizetype n = std::min<qsizetype>(name.size(), longest_legacy_name); !found && n >= 2;
         --n) {
        const NamedCharacter *old = named_character(name.first(n));
        if (old && old->legacy) {
            found = old;
            length = n;
        }
    }
    if (found) {
        reference.length = 1 + length;
        std::copy(std::begin(found->characters), std::end(found->characters), reference.characters);
    }
    return reference;
}

} // namespace markerlist::html
