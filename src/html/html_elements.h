#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

// The elements of HTML as the reader of pasted HTML needs to know them: how
// the parser treats each tag, and what its box does to the lines.
namespace markerlist::html {

// What an element is to this reader: how the parser treats its tag, and
// what its box does to the lines.
enum class Kind : std::uint8_t {
    Inline, // phrasing or unknown: only its content counts
    Block, // starts and ends a line
    Document, // html, head, body: always open, their tags change nothing
    Void, // no content, no end tag, nothing shown: <meta>, <wbr>...
    Replaced, // void, shows no text but holds its place in the line: <img>
    Break, // <br>
    Rule, // <hr>: void, and a line of its own
    Preformatted, // <pre>, <listing>
    Hidden, // content never shown: script, style, title...
    RawText, // shown as it stands, tags and all: <xmp>
    EscapableRawText, // shown with its references read, no tags: <textarea>
    PlainText, // everything after it is text
    Table,
    TableSection, // tbody, thead, tfoot
    Row,
    Cell,
    Caption,
    Column, // col, colgroup: nothing shown
};

// How the HTML parser treats the element, as flags.
enum Trait : std::uint16_t {
    special = 1 << 0, // an end tag of another element never reaches past it
    scope = 1 << 1, // bounds an element's scope: td, table, object...
    table_scope = 1 << 2, // bounds the scope of table elements: table, html
    closes_p = 1 << 3, // its start tag closes an open <p>
    heading = 1 << 4,
    list_item = 1 << 5, // li
    definition = 1 << 6, // dd, dt
    list = 1 << 7, // ol, ul: bound the scope of li
    button = 1 << 8,
    scoped_end = 1 << 9, // its end tag closes what is open inside it
    formatting = 1 << 10, // b, i, font...: its end tag closes only itself
    paragraph = 1 << 11, // p
    option = 1 << 12,
    walk_ends = 1 << 13, // special but not address, div, p, li, dd or dt
    span = 1 << 14, // may hold one of Word's list markers
    holds_place = 1 << 15, // Hidden content, but shown as a box: <iframe>
};

struct ElementType
{
    std::string_view name;
    Kind kind;
    std::uint16_t traits;
};

inline constexpr std::uint16_t block_start = special | closes_p | scoped_end | walk_ends;

// The elements this reader knows, sorted by name; any other is inline.
inline constexpr ElementType known_elements[] = {
    {"a", Kind::Inline, formatting},
    {"address", Kind::Block, special | closes_p | scoped_end},
    {"applet", Kind::Inline, special | scope | scoped_end | walk_ends},
    {"area", Kind::Void, special},
    {"article", Kind::Block, block_start},
    {"aside", Kind::Block, block_start},
    {"b", Kind::Inline, formatting},
    {"base", Kind::Void, special},
    {"basefont", Kind::Void, special},
    {"bgsound", Kind::Void, special},
    {"big", Kind::Inline, formatting},
    {"blockquote", Kind::Block, block_start},
    {"body", Kind::Document, special | walk_ends},
    {"br", Kind::Break, special},
    {"button", Kind::Inline, special | button | scoped_end | walk_ends},
    {"caption", Kind::Caption, special | scope | walk_ends},
    {"center", Kind::Block, block_start},
    {"code", Kind::Inline, formatting},
    {"col", Kind::Column, special},
    {"colgroup", Kind::Column, special},
    {"dd", Kind::Block, special | closes_p | definition},
    {"details", Kind::Block, block_start},
    {"dialog", Kind::Block, closes_p | scoped_end},
    {"dir", Kind::Block, block_start},
    {"div", Kind::Block, special | closes_p | scoped_end},
    {"dl", Kind::Block, block_start},
    {"dt", Kind::Block, special | closes_p | definition},
    {"em", Kind::Inline, formatting},
    {"embed", Kind::Replaced, special},
    {"fieldset", Kind::Block, block_start},
    {"figcaption", Kind::Block, block_start},
    {"figure", Kind::Block, block_start},
    {"font", Kind::Inline, formatting},
    {"footer", Kind::Block, block_start},
    {"form", Kind::Block, block_start},
    {"frame", Kind::Void, special},
    {"frameset", Kind::Document, special | walk_ends},
    {"h1", Kind::Block, block_start | heading},
    {"h2", Kind::Block, block_start | heading},
    {"h3", Kind::Block, block_start | heading},
    {"h4", Kind::Block, block_start | heading},
    {"h5", Kind::Block, block_start | heading},
    {"h6", Kind::Block, block_start | heading},
    {"head", Kind::Document, special | walk_ends},
    {"header", Kind::Block, block_start},
    {"hgroup", Kind::Block, block_start},
    {"hr", Kind::Rule, special | closes_p},
    {"html", Kind::Document, special | scope | table_scope | walk_ends},
    {"i", Kind::Inline, formatting},
    {"iframe", Kind::Hidden, special | holds_place},
    {"image", Kind::Replaced, special}, // the parser reads it as <img>
    {"img", Kind::Replaced, special},
    {"input", Kind::Replaced, special},
    {"keygen", Kind::Void, special},
    {"legend", Kind::Block, 0},
    {"li", Kind::Block, special | closes_p | list_item},
    {"link", Kind::Void, special},
    {"listing", Kind::Preformatted, block_start},
    {"main", Kind::Block, block_start},
    {"marquee", Kind::Inline, special | scope | scoped_end | walk_ends},
    {"menu", Kind::Block, block_start},
    {"meta", Kind::Void, special},
    {"nav", Kind::Block, block_start},
    {"nobr", Kind::Inline, formatting},
    {"noembed", Kind::Hidden, special},
    {"noframes", Kind::Hidden, special},
    // Shown as mail clients show it, which run no scripts.
    {"noscript", Kind::Inline, special | walk_ends},
    {"object", Kind::Inline, special | scope | scoped_end | walk_ends},
    {"ol", Kind::Block, block_start | list},
    {"optgroup", Kind::Block, option},
    {"option", Kind::Block, option},
    {"p", Kind::Block, special | closes_p | paragraph},
    {"param", Kind::Void, special},
    {"plaintext", Kind::PlainText, block_start},
    {"pre", Kind::Preformatted, block_start},
    {"s", Kind::Inline, formatting},
    {"script", Kind::Hidden, special},
    {"search", Kind::Block, block_start},
    {"section", Kind::Block, block_start},
    {"select", Kind::Inline, special | walk_ends},
    {"small", Kind::Inline, formatting},
    {"source", Kind::Void, special},
    {"span", Kind::Inline, span},
    {"strike", Kind::Inline, formatting},
    {"strong", Kind::Inline, formatting},
    {"style", Kind::Hidden, special},
    {"summary", Kind::Block, block_start},
    {"table", Kind::Table, special | scope | table_scope | walk_ends | closes_p},
    {"tbody", Kind::TableSection, special | walk_ends},
    {"td", Kind::Cell, special | scope | walk_ends},
    {"template", Kind::Hidden, special},
    {"textarea", Kind::EscapableRawText, special | walk_ends},
    {"tfoot", Kind::TableSection, special | walk_ends},
    {"th", Kind::Cell, special | scope | walk_ends},
    {"thead", Kind::TableSection, special | walk_ends},
    {"title", Kind::Hidden, special},
    {"tr", Kind::Row, special | walk_ends},
    {"track", Kind::Void, special},
    {"tt", Kind::Inline, formatting},
    {"u", Kind::Inline, formatting},
    {"ul", Kind::Block, block_start | list},
    {"wbr", Kind::Void, special},
    {"xmp", Kind::RawText, block_start},
};
inline constexpr int known_count = int(std::size(known_elements));
inline constexpr ElementType unknown_element = {"", Kind::Inline, 0};

// A name of at most 16 characters as two numbers: comparing two is two
// comparisons, where a tag is looked up.
struct NameKey
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator<(NameKey a, NameKey b)
    {
        return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
    friend constexpr bool operator==(NameKey a, NameKey b)
    {
        return a.high == b.high && a.low == b.low;
    }
};

constexpr NameKey name_key(std::string_view name)
{
    NameKey key;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint64_t c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (i < 8)
            key.high |= c << (8 * (7 - i));
        else
            key.low |= c << (8 * (15 - i));
    }
    return key;
}

constexpr std::size_t key_slot(NameKey key, std::size_t size)
{
    return std::size_t(((key.high ^ (key.low * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u) >> 40)
        % size;
}

// The known elements by their names' keys, in open addressing: a lookup
// takes one or two steps.
inline constexpr auto known_keys = [] {
    std::array<NameKey, std::size(known_elements)> keys {};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = name_key(known_elements[i].name);
    return keys;
}();
inline constexpr std::size_t known_slots = 512;
inline constexpr auto known_table = [] {
    std::array<std::int16_t, known_slots> table {};
    for (auto &slot : table)
        slot = -1;
    for (std::size_t i = 0; i < std::size(known_elements); ++i) {
        std::size_t slot = key_slot(known_keys[i], known_slots);
        while (table[slot] >= 0)
            slot = (slot + 1) % known_slots;
        table[slot] = std::int16_t(i);
    }
    return table;
}();

// The index of a known element by its name's key, the name in ASCII lower
// case; -1 for any other.
inline int known_element(NameKey key)
{
    for (std::size_t slot = key_slot(key, known_slots);; slot = (slot + 1) % known_slots) {
        const int index = known_table[slot];
        if (index < 0 || known_keys[std::size_t(index)] == key)
            return index;
    }
}

inline int known_element(std::string_view lower)
{
    return lower.size() <= 16 ? known_element(name_key(lower)) : -1;
}

} // namespace markerlist::html
