#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// What an element's inline style, and a document's type, say of what is shown.
namespace markerlist::html {

// What an element's style says of its white space.
enum class WhiteSpace : std::uint8_t {
    Collapsed, // normal, nowrap
    LinesKept, // pre-line: spaces collapse, line ends stay
    Kept, // pre, pre-wrap, break-spaces: as <pre>
};

// What its style or name says of its box.
enum class Display : std::uint8_t {
    Unsaid,
    Inline,
    InlineBlock, // inline-block, inline-flex...: a box in the line
    Block, // block, flex, list-item, table...
    Contents, // no box of its own: its content as if in its parent
    None, // nothing shown
};

struct Style
{
    QStringView text; // the attribute as written
    std::optional<WhiteSpace> white_space;
    Display display = Display::Unsaid;
    std::optional<bool> visible;
    bool list_marker = false;
};

// The inline style's declarations that decide what is shown, the last of
// each counting, as in CSS.
Style style_of(QStringView style);

// Word's condition around its list markers, as <![if !supportLists]> or as
// the comment <!--[if !supportLists]-->.
bool is_list_marker_condition(QStringView content);

// Whether a document type leaves the page in quirks mode, where a <table>
// does not close an open <p>: one of HTML 4's and older that browsers read
// so. Simplified to the types mail is written with.
bool is_quirks_doctype(QStringView doctype);

} // namespace markerlist::html
