#include "html_text.h"

#include "html_characters.h"
#include "html_elements.h"
#include "html_references.h"
#include "html_style.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace markerlist {
namespace {

using namespace html;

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

// One pass over the HTML, with a stack of the open elements as the HTML
// parser keeps it, and for each kind of element the places of those open,
// so that no tag costs more than a few steps however deep the nesting.
// Text goes to flows of output: a table's content is a flow of its own, so
// that text the parser moves before a table can be written there later.
class Reader
{
public:
    explicit Reader(QStringView html)
        : in(html)
        , comment_end_bang(html, QLatin1String("--!>"))
        , list_marker_end(html, QLatin1String("<![endif]>"))
        , hidden_list_marker_end(html, QLatin1String("<!--[endif]-->"))
    {
        by_name.resize(known_count);
        nodes.push_back({});
        flows.push_back(0);
        push(open_entry(known_element("html"), {}, false));
        push(open_entry(known_element("body"), {}, false));
    }

    HtmlText read()
    {
        while (at < in.size() && !done) {
            const QChar c = in[at];
            if (c == u'<') {
                flush_table_text();
                read_markup();
            } else if (c == u'&') {
                read_reference();
            } else if (c != u'\r' && c != u'\0') {
                qsizetype end = at + 1;
                while (end < in.size() && in[end] != u'<' && in[end] != u'&' && in[end] != u'\r'
                       && in[end] != u'\0')
                    ++end;
                text_run(in.sliced(at, end - at));
                at = end;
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
        flush_table_text();
        // Cells the input leaves open end with it, and so with the text.
        for (auto e = stack.crbegin(); e != stack.crend(); ++e) {
            if (e->kind == Kind::Cell)
                cell_ended(*e, true);
        }
        // In the order the cells open: a cell before those inside it.
        std::sort(ended_cells.begin(), ended_cells.end(),
                  [](const EndedCell &a, const EndedCell &b) { return a.order < b.order; });
        HtmlText read;
        read.text = joined(read.cells);
        return read;
    }

private:
    // An open element, with what it passes to its content.
    struct Open
    {
        int type = 0; // an index into known_elements, or of an unknown name
        Kind kind = Kind::Inline;
        std::uint16_t traits = 0;
        int flow = 0; // where its content is written
        WhiteSpace white_space = WhiteSpace::Collapsed;
        bool shown = true; // rendered at all: no display:none on it or above
        bool visible = true; // its visibility
        bool in_list_marker = false;
        Display display = Display::Unsaid; // its own box
        int outer_flow = -1; // a table's: the flow it stands in
        int after = -1; // a table's: the node that follows it
        int style = -1; // its own, in styles, to open it again; -1 for none
        bool formatting = false; // listed among the active formatting elements
        int id = -1; // a table's or a row's, counted in the order they open
        // A cell's: its table, its row, its columns, and where its text begins.
        HtmlCell cell;
        int cell_node = -1;
        int cell_epoch = 0;
        int cell_order = 0;
    };

    // A cell that has ended: where its text begins and ends, in a node each.
    struct EndedCell
    {
        HtmlCell cell;
        int begin_node = -1;
        qsizetype begin = 0;
        int end_node = -1; // -1: the end of the text
        qsizetype end = 0;
        int epoch = 0;
        int order = 0; // of opening
    };

    // An entry of the parser's list of active formatting elements: b, i,
    // font... that the parser opens again where they were closed by
    // another element's end, and a marker at each cell.
    struct Formatting
    {
        int type = -1; // -1: a marker
        int style = -1; // in styles; -1 for none
        int place = -1; // on the stack, or -1 once closed
    };

    // A piece of the output. Nodes are linked in the order they are read
    // out; each keeps the state of its line.
    struct Node
    {
        QString text;
        int next = -1;
        int epoch = 0;
        bool starts_line = false; // what it holds goes on a line of its own
        bool line_empty = true; // nothing written on the line yet
        bool block_pending = false; // a block boundary since the last text
        bool line_start = true; // spaces here are at the start of a line
        bool space_pending = false;
        bool space_visible = false;
        int continues = -1; // the node whose line it goes on in, once first written
    };

    const ElementType &type_of(int type) const
    {
        return type < known_count ? known_elements[type] : unknown_element;
    }

    QLatin1String latin1_name(int type) const
    {
        const std::string_view name = type_of(type).name;
        return QLatin1String(name.data(), qsizetype(name.size()));
    }

    static char16_t ascii_lower(QChar c)
    {
        return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
    }

    int type_named(QStringView name)
    {
        if (name.size() <= 16) { // no known name is longer
            NameKey key;
            bool ascii = true;
            for (qsizetype i = 0; i < name.size(); ++i) {
                const char16_t c = ascii_lower(name[i]);
                ascii = ascii && c < 0x80;
                if (i < 8)
                    key.high |= std::uint64_t(c & 0x7F) << (8 * (7 - i));
                else
                    key.low |= std::uint64_t(c & 0x7F) << (8 * (15 - i));
            }
            const int known = ascii ? known_element(key) : -1;
            if (known >= 0)
                return known;
        }
        lower.clear();
        for (QChar c : name)
            lower += QChar(ascii_lower(c));
        const auto found = unknown_names.constFind(lower);
        if (found != unknown_names.cend())
            return *found;
        const int type = int(by_name.size());
        unknown_names.insert(lower, type);
        by_name.emplace_back();
        return type;
    }

    // ---- The output

    Node &node_of_flow(int flow)
    {
        Node &node = nodes[std::size_t(flows[std::size_t(flow)])];
        if (node.epoch != epoch) { // written before the fragment began
            const int next = node.next;
            const bool starts_line = node.starts_line;
            node = Node();
            node.next = next;
            node.starts_line = starts_line;
            node.epoch = epoch;
        }
        if (node.continues >= 0) {
            // Taken only now: text may have been put before the table since.
            const int from = std::exchange(node.continues, -1);
            continue_line(node, nodes[std::size_t(from)]);
        }
        return node;
    }

    int insert_node_after(int node)
    {
        Node fresh;
        fresh.next = nodes[std::size_t(node)].next;
        fresh.starts_line = true;
        fresh.epoch = epoch;
        nodes.push_back(fresh);
        const int index = int(nodes.size() - 1);
        nodes[std::size_t(node)].next = index;
        return index;
    }

    // A node that goes on in the line where another ends.
    static void continue_line(Node &node, const Node &before)
    {
        const int next = node.next;
        const int epoch = node.epoch;
        node = before;
        node.text.clear();
        node.next = next;
        node.epoch = epoch;
        node.starts_line = before.starts_line && before.text.isEmpty();
    }

    QString joined(QList<HtmlCell> &cells) const
    {
        QString out;
        out.reserve(in.size());
        std::vector<qsizetype> starts(nodes.size(), 0); // of each node's text in the output
        for (int i = 0; i >= 0; i = nodes[std::size_t(i)].next) {
            const Node &node = nodes[std::size_t(i)];
            if (node.epoch == epoch && !node.text.isEmpty() && node.starts_line && !out.isEmpty()
                && !out.endsWith(u'\n'))
                out += u'\n';
            starts[std::size_t(i)] = out.size();
            if (node.epoch == epoch)
                out += node.text;
        }
        for (const EndedCell &ended : ended_cells) {
            HtmlCell cell = ended.cell;
            cell.begin = starts[std::size_t(ended.begin_node)] + ended.begin;
            cell.end
                = ended.end_node < 0 ? out.size() : starts[std::size_t(ended.end_node)] + ended.end;
            if (ended.epoch == epoch && cell.end >= cell.begin)
                cells.append(cell);
        }

        return out;
    }

    static void end_pending_block(Node &node)
    {
        if (node.block_pending && !node.line_empty) {
            node.text += u'\n';
            node.line_empty = true;
        }
        node.block_pending = false;
    }

    // The space before something that holds its place is kept, as a browser
    // keeps it, shown if it was.
    static void keep_pending_space(Node &node)
    {
        if (node.space_pending && node.space_visible) {
            end_pending_block(node);
            node.text += u' ';
            node.line_empty = false;
        }
        node.space_pending = false;
    }

    // An image, a frame: no text, but a box in the line.
    static void hold_place(Node &node)
    {
        keep_pending_space(node);
        node.line_start = false;
    }

    // A character that is not white space, or white space that is kept.
    static void put(Node &node, char16_t c, bool visible)
    {
        if (visible) {
            end_pending_block(node);
            if (node.space_pending && node.space_visible)
                node.text += u' ';
            node.space_pending = false;
            node.text += QChar(c);
            node.line_empty = false;
        } else {
            keep_pending_space(node); // hidden text still takes its place
        }
        node.line_start = false;
    }

    static void collapsible_space(Node &node, bool visible)
    {
        if (node.line_start || node.space_pending)
            return;
        node.space_pending = true;
        node.space_visible = visible;
    }

    // A block starts or ends: what follows goes on a line of its own, but a
    // line that holds nothing yet is not ended, so blocks in blocks give no
    // empty lines. A hidden block ends no line, but its spaces still fold.
    static void block_boundary(Node &node, bool visible)
    {
        if (visible) {
            node.block_pending = true;
            if (node.text.isEmpty() && node.line_empty)
                node.starts_line = true; // ends the line of the nodes before it
        }
        node.space_pending = false;
        node.line_start = true;
    }

    static void line_break(Node &node, bool visible)
    {
        if (visible) {
            end_pending_block(node);
            node.text += u'\n';
            node.line_empty = true;
        }
        node.space_pending = false;
        node.line_start = true;
    }

    // ---- The open elements

    Open open_entry(int type, const Style &style, bool foster)
    {
        const ElementType &element = type_of(type);
        Open e;
        e.type = type;
        e.kind = element.kind;
        e.traits = element.traits;
        if (!stack.empty()) {
            const Open &parent = stack[std::size_t(foster ? foster_parent() : top())];
            e.flow = parent.flow;
            e.white_space = parent.white_space;
            e.shown = parent.shown;
            e.visible = parent.visible;
            e.in_list_marker = parent.in_list_marker;
        }
        if (!style.text.isNull() || style.display != Display::Unsaid) {
            styles.push_back(style);
            e.style = int(styles.size() - 1);
        }
        Display display = default_display(element.kind);
        if ((element.kind == Kind::TableSection || element.kind == Kind::Row) && !tables.empty()
            && stack[std::size_t(tables.back())].display != Display::Block)
            display = Display::Inline; // rows of an inline table are in its line
        if (style.display != Display::Unsaid)
            display = style.display;
        e.display = display;
        if (display == Display::None)
            e.shown = false;
        if (style.visible)
            e.visible = *style.visible;
        if (display == Display::Block)
            e.in_list_marker = false; // a marker never reaches past its paragraph
        if ((element.traits & span) && style.list_marker)
            e.in_list_marker = true;
        if (element.kind == Kind::Preformatted || element.kind == Kind::RawText
            || element.kind == Kind::EscapableRawText || element.kind == Kind::PlainText)
            e.white_space = WhiteSpace::Kept;
        if (element.kind == Kind::Table && quirks)
            e.white_space = WhiteSpace::Collapsed; // quirks mode's tables take none from outside
        if (style.white_space)
            e.white_space = *style.white_space;
        return e;
    }

    static Display default_display(Kind kind)
    {
        switch (kind) {
        case Kind::Inline:
        case Kind::Replaced:
        case Kind::Break:
        case Kind::Void:
        case Kind::Hidden:
        case Kind::Column:
            return Display::Inline;
        case Kind::Document:
            return Display::Contents;
        default:
            return Display::Block;
        }
    }

    bool renders(const Open &e) const { return e.shown && !e.in_list_marker; }

    int top() const { return int(stack.size()) - 1; }

    static int top_of(const std::vector<int> &places)
    {
        return places.empty() ? -1 : places.back();
    }

    // Text and elements met directly in a table, outside its cells, are put
    // before the table, into the element the table stands in.
    bool in_table_text() const
    {
        const Kind kind = stack.back().kind;
        return kind == Kind::Table || kind == Kind::TableSection || kind == Kind::Row;
    }

    int foster_parent() const { return in_table_text() ? top_of(tables) - 1 : top(); }

    // Each list of places that an open element is listed in.
    template<typename Visit> void for_each_place_list(const Open &e, Visit visit)
    {
        visit(by_name[std::size_t(e.type)]);
        const std::pair<std::uint16_t, std::vector<int> *> by_trait[] = {
            {special, &specials},        {scope, &scopes},     {table_scope, &table_scopes},
            {walk_ends, &walk_barriers}, {heading, &headings}, {list_item, &list_items},
            {definition, &definitions},  {list, &lists},       {button, &buttons},
        };
        for (const auto &[trait, places] : by_trait) {
            if (e.traits & trait)
                visit(*places);
        }
        if (e.kind == Kind::Table)
            visit(tables);
        if (e.kind >= Kind::Table && e.kind <= Kind::Caption)
            visit(structure);
    }

    void push(const Open &e)
    {
        const int place = int(stack.size());
        for_each_place_list(e, [place](std::vector<int> &places) { places.push_back(place); });
        stack.push_back(e);
    }

    void pop()
    {
        const Open e = stack.back();
        unlist_top();
        ended(e);
    }

    // Takes the top element off the stack and out of every list of places.
    void unlist_top()
    {
        const Open &e = stack.back();
        const int place = top();
        if (e.formatting) {
            for (auto f = formatting_list.rbegin(); f != formatting_list.rend() && f->type >= 0;
                 ++f) {
                if (f->place == place) {
                    f->place = -1;
                    break;
                }
            }
        }
        if (e.kind == Kind::Cell || e.kind == Kind::Caption
            || ((e.traits & scope) && e.kind == Kind::Inline)) {
            // A cell's formatting ends with it.
            while (!formatting_list.empty()) {
                const bool marker = formatting_list.back().type < 0;
                formatting_list.pop_back();
                if (marker)
                    break;
            }
        }
        for_each_place_list(e, [](std::vector<int> &places) { places.pop_back(); });
        stack.pop_back();
    }

    void pop_to(int place)
    {
        while (top() >= place)
            pop();
    }

    // What an element's box does to the line as it starts.
    void opened(Open &e)
    {
        if (e.kind == Kind::Row)
            e.id = rows_opened++;
        if (e.kind == Kind::Cell)
            cell_opened(e);
        if (e.kind == Kind::Table) {
            e.id = tables_opened++;
            e.outer_flow = e.flow;
            const int outer_node = flows[std::size_t(e.flow)];
            node_of_flow(e.flow); // brought up to date, so that what follows links to it
            const int content = insert_node_after(outer_node);
            e.after = insert_node_after(content);
            if (e.display != Display::Block) // an inline table goes on in the line
                nodes[std::size_t(content)].continues = outer_node;
            else
                nodes[std::size_t(content)].starts_line = renders(e) && e.visible;
            flows.push_back(content);
            e.flow = int(flows.size() - 1);
            return;
        }
        if (!renders(e))
            return;
        if (e.display == Display::Block)
            block_boundary(node_of_flow(e.flow), e.visible);
        else if (e.display == Display::InlineBlock) {
            Node &node = node_of_flow(e.flow);
            keep_pending_space(node);
            node.line_start = true;
        }
    }

    void ended(const Open &e)
    {
        if (e.kind == Kind::Cell)
            cell_ended(e);
        if (e.kind == Kind::Table) {
            if (!renders(e) || !e.visible || e.display != Display::Block) {
                // No line of its own: what follows goes on in the line of
                // what came last, the table's content or what stood before it.
                const Node &content = node_of_flow(e.flow);
                const Node &before = content.text.isEmpty() ? node_of_flow(e.outer_flow) : content;
                continue_line(nodes[std::size_t(e.after)], before);
                if (renders(e) && e.display == Display::Block)
                    block_boundary(nodes[std::size_t(e.after)], false);
            }
            flows[std::size_t(e.outer_flow)] = e.after;
            return;
        }
        if (!renders(e))
            return;
        if (e.display == Display::Block)
            block_boundary(node_of_flow(e.flow), e.visible);
        else if (e.display == Display::InlineBlock) {
            Node &node = node_of_flow(e.flow);
            node.space_pending = false;
            node.line_start = false;
        }
    }

    // Where a cell's text begins, in its table's row; recorded in the node
    // its text goes to, as it stands when the cell opens.
    void cell_opened(Open &e)
    {
        if (tables.empty() || structure.size() < 2)
            return;
        const Open &row = stack[std::size_t(structure[structure.size() - 2])];
        if (row.kind != Kind::Row)
            return;
        e.cell.table = stack[std::size_t(tables.back())].id;
        e.cell.row = row.id;
        e.cell.span = tag_span;
        e.cell_node = flows[std::size_t(e.flow)];
        node_of_flow(e.flow);
        e.cell.begin = nodes[std::size_t(e.cell_node)].text.size();
        e.cell_epoch = epoch;
        e.cell_order = cells_opened++;
    }

    // Where a cell's text ends: where its flow stands now, or the end of
    // the text for a cell the input leaves open.
    void cell_ended(const Open &e, bool at_text_end = false)
    {
        if (e.cell_node < 0 || e.cell_epoch != epoch)
            return; // begun before the fragment
        EndedCell ended {e.cell, e.cell_node, e.cell.begin, -1, 0, epoch, e.cell_order};
        if (!at_text_end) {
            ended.end = node_of_flow(e.flow).text.size();
            ended.end_node = flows[std::size_t(e.flow)];
        }
        ended_cells.push_back(ended);
    }

    void insert(const Open &e)
    {
        push(e);
        opened(stack.back());
        if (e.kind == Kind::Cell || e.kind == Kind::Caption
            || ((e.traits & scope) && e.kind == Kind::Inline))
            formatting_list.push_back({}); // a marker
    }

    Style style_at(int index) const { return index >= 0 ? styles[std::size_t(index)] : Style(); }

    // ---- Formatting elements, as the parser keeps them

    // The first entry after the last marker.
    std::size_t formatting_since_marker() const
    {
        std::size_t first = formatting_list.size();
        while (first > 0 && formatting_list[first - 1].type >= 0)
            --first;
        return first;
    }

    void insert_formatting(int type, const Style &style, QStringView attributes)
    {
        // At most three alike since the last marker, as in browsers; and, so
        // that opening them again costs a bounded number of steps, at most
        // a few dozen in all.
        const std::size_t first = formatting_since_marker();
        int alike = 0;
        std::size_t earliest = formatting_list.size();
        for (std::size_t i = first; i < formatting_list.size(); ++i) {
            const Formatting &f = formatting_list[i];
            if (f.type == type && style_at(f.style).text == attributes) {
                if (alike++ == 0)
                    earliest = i;
            }
        }
        if (alike >= 3)
            formatting_list.erase(formatting_list.begin() + std::ptrdiff_t(earliest));
        else if (formatting_list.size() - first >= most_formatting)
            formatting_list.erase(formatting_list.begin() + std::ptrdiff_t(first));
        Open e = open_entry(type, style, in_table_text());
        e.formatting = true;
        insert(e);
        formatting_list.push_back({type, stack.back().style, top()});
    }

    // Opens again, inside what is open now, the formatting elements that an
    // end tag closed while they were still active.
    void reopen_formatting()
    {
        if (formatting_list.empty() || formatting_list.back().type < 0
            || formatting_list.back().place >= 0)
            return;
        std::size_t i = formatting_list.size() - 1;
        while (i > 0 && formatting_list[i - 1].type >= 0 && formatting_list[i - 1].place < 0)
            --i;
        for (; i < formatting_list.size(); ++i) {
            Formatting &f = formatting_list[i];
            Open e = open_entry(f.type, style_at(f.style), in_table_text());
            e.formatting = true;
            insert(e);
            f.place = top();
        }
    }

    // The end tag of a formatting element, after the parser's adoption
    // agency: where other blocks were opened inside it, they stay open
    // and it alone ends; what was open inside it that is neither goes.
    void close_formatting(int type)
    {
        if (stack.back().type == type && !stack.back().formatting) {
            pop();
            return;
        }
        std::size_t f = formatting_list.size();
        for (std::size_t i = formatting_list.size(); i > formatting_since_marker(); --i) {
            if (formatting_list[i - 1].type == type) {
                f = i - 1;
                break;
            }
        }
        if (f == formatting_list.size()) {
            close_any_other(type);
            return;
        }
        const int place = formatting_list[f].place;
        if (place < 0) {
            formatting_list.erase(formatting_list.begin() + std::ptrdiff_t(f));
            return;
        }
        if (place < top_of(scopes))
            return;
        const auto furthest = std::upper_bound(specials.begin(), specials.end(), place);
        if (furthest == specials.end()) {
            pop_to(place);
            formatting_list.erase(formatting_list.begin() + std::ptrdiff_t(f));
            return;
        }
        // The blocks above it, and the formatting elements among them, are
        // opened again in place, taking nothing from it.
        const int last_special = specials.back();
        std::vector<Open> kept;
        for (int i = place + 1; i <= last_special; ++i) {
            const Open &e = stack[std::size_t(i)];
            if ((e.traits & special) || e.formatting)
                kept.push_back(e);
        }
        formatting_list.erase(formatting_list.begin() + std::ptrdiff_t(f));
        while (top() >= place)
            unlist_top();
        for (const Open &old : kept) {
            Open e = open_entry(old.type, style_at(old.style), in_table_text());
            e.formatting = old.formatting;
            push(e);
            if (e.formatting) {
                for (auto g = formatting_list.rbegin(); g != formatting_list.rend() && g->type >= 0;
                     ++g) {
                    if (g->type == e.type && g->place < 0) {
                        g->place = top();
                        break;
                    }
                }
            }
        }
    }

    bool a_is_active() const
    {
        for (std::size_t i = formatting_list.size(); i > formatting_since_marker(); --i) {
            if (formatting_list[i - 1].type == a_type)
                return true;
        }
        return false;
    }

    void close_any_other(int type)
    {
        const int open = top_of(by_name[std::size_t(type)]);
        if (open >= 2 && open >= top_of(specials))
            pop_to(open);
    }

    // Whether the topmost open element of a type stands above every
    // element in a set of places: in scope, in the parser's words.
    int in_scope(int type, std::initializer_list<const std::vector<int> *> bounds) const
    {
        return topmost_above(by_name[std::size_t(type)], bounds);
    }

    // The topmost place of a list, if it stands above every bound; else -1.
    static int topmost_above(const std::vector<int> &places,
                             std::initializer_list<const std::vector<int> *> bounds)
    {
        const int place = top_of(places);
        for (const std::vector<int> *bound : bounds) {
            if (place < top_of(*bound))
                return -1;
        }
        return place;
    }

    int in_default_scope(int type) const { return in_scope(type, {&scopes}); }
    int in_table_scope(int type) const { return in_scope(type, {&table_scopes}); }

    void close_p_in_button_scope()
    {
        const int p = in_scope(p_type, {&scopes, &buttons});
        if (p >= 0)
            pop_to(p);
    }

    // ---- Tags, as the parser builds the tree from them

    enum class Mode { Body, Table, Cell, Caption };

    Mode mode() const
    {
        if (structure.empty())
            return Mode::Body;
        switch (stack[std::size_t(structure.back())].kind) {
        case Kind::Cell:
            return Mode::Cell;
        case Kind::Caption:
            return Mode::Caption;
        default:
            return Mode::Table;
        }
    }

    // Pops what is open inside the innermost table, or its section or row.
    void clear_to(Kind kind)
    {
        while (stack.back().kind != kind && stack.back().kind != Kind::Table
               && stack.back().kind != Kind::Document)
            pop();
    }

    void start_tag(int type, const Style &style)
    {
        for (;;) {
            const Kind kind = type_of(type).kind;
            const bool structural = kind >= Kind::TableSection && kind <= Kind::Column;
            switch (mode()) {
            case Mode::Table:
                if (kind == Kind::Table) {
                    pop_to(top_of(tables)); // a table in a table ends it
                    continue;
                }
                if (structural) {
                    table_structure(type, kind, style);
                    return;
                }
                break;
            case Mode::Cell:
            case Mode::Caption:
                if (structural) { // a new cell or row ends this one
                    pop_to(structure.back());
                    continue;
                }
                break;
            case Mode::Body:
                break;
            }
            body_start(type, kind, style);
            return;
        }
    }

    void table_structure(int type, Kind kind, const Style &style)
    {
        if (kind == Kind::Column) {
            clear_to(Kind::Table);
            in_column_group = true; // whose white space is dropped
            return;
        }
        if (kind == Kind::Caption || kind == Kind::TableSection) {
            clear_to(Kind::Table);
            insert(open_entry(type, style, false));
            return;
        }
        if (stack[std::size_t(structure.back())].kind == Kind::Row && kind == Kind::Row)
            pop_to(structure.back());
        if (stack[std::size_t(structure.back())].kind == Kind::Table) {
            clear_to(Kind::Table);
            insert(open_entry(tbody_type, {}, false));
        }
        if (stack[std::size_t(structure.back())].kind == Kind::TableSection) {
            clear_to(Kind::TableSection);
            insert(open_entry(kind == Kind::Row ? type : tr_type,
                              kind == Kind::Row ? style : Style(), false));
            if (kind == Kind::Row)
                return;
        }
        clear_to(Kind::Row);
        insert(open_entry(type, style, false));
    }

    void body_start(int type, Kind kind, const Style &style)
    {
        const std::uint16_t traits = type_of(type).traits;
        switch (kind) {
        case Kind::Document:
        case Kind::TableSection:
        case Kind::Row:
        case Kind::Cell:
        case Kind::Caption:
        case Kind::Column:
            return; // outside a table, table tags are dropped
        case Kind::Void:
            return;
        default:
            break;
        }
        if (traits & list_item)
            close_open(list_items, {&walk_barriers, &definitions});
        else if (traits & definition)
            close_open(definitions, {&walk_barriers, &list_items});
        else if (traits & button) {
            const int open = in_default_scope(type);
            if (open >= 0)
                pop_to(open);
        } else if (traits & option) {
            if (type_of(stack.back().type).traits & option)
                pop();
        }
        if ((traits & closes_p) && !(kind == Kind::Table && quirks))
            close_p_in_button_scope();
        if ((traits & heading) && (stack.back().traits & heading))
            pop();
        if (kind == Kind::Inline || kind == Kind::Replaced || kind == Kind::Break
            || kind == Kind::RawText) {
            if (type == a_type && a_is_active())
                close_formatting(type); // a link in a link ends the first
            reopen_formatting();
        }
        if (traits & formatting) {
            insert_formatting(type, style, style.text);
            return;
        }

        const bool foster = in_table_text();
        switch (kind) {
        case Kind::Break:
        case Kind::Replaced:
        case Kind::Rule: {
            const Open e = open_entry(type, style, foster);
            if (!renders(e))
                return;
            Node &node = node_of_flow(e.flow);
            if (kind == Kind::Break)
                line_break(node, e.visible);
            else if (kind == Kind::Replaced)
                hold_place(node);
            else
                block_boundary(node, e.visible);
            return;
        }
        case Kind::Hidden: {
            at = raw_text_end(latin1_name(type));
            if (traits & holds_place) {
                const Open e = open_entry(type, style, foster);
                if (renders(e))
                    hold_place(node_of_flow(e.flow));
            }
            return;
        }
        default:
            break;
        }
        insert(open_entry(type, style, foster));
        switch (kind) {
        case Kind::Preformatted:
            newline_after_pre = true;
            break;
        case Kind::RawText:
        case Kind::EscapableRawText:
            read_raw_text_until(raw_text_end(latin1_name(type)), kind == Kind::EscapableRawText);
            break;
        case Kind::PlainText:
            read_raw_text_until(in.size(), false);
            break;
        default:
            break;
        }
    }

    // <li> closes an open <li>, <dd> an open <dd> or <dt>, unless another
    // block stands between them.
    void close_open(const std::vector<int> &open,
                    std::initializer_list<const std::vector<int> *> bounds)
    {
        const int place = topmost_above(open, bounds);
        if (place >= 0)
            pop_to(place);
    }

    void end_tag(int type)
    {
        for (;;) {
            const Kind kind = type_of(type).kind;
            switch (mode()) {
            case Mode::Table:
                if (kind == Kind::Table || kind == Kind::TableSection || kind == Kind::Row) {
                    const int open = in_table_scope(type);
                    if (open >= 0)
                        pop_to(open);
                    return;
                }
                if (kind == Kind::Document || kind == Kind::Cell || kind == Kind::Caption
                    || kind == Kind::Column)
                    return;
                break;
            case Mode::Cell:
                if (kind == Kind::Cell) {
                    const int open = in_table_scope(type);
                    if (open >= 0)
                        pop_to(open);
                    return;
                }
                if (kind == Kind::Table || kind == Kind::TableSection || kind == Kind::Row) {
                    if (in_table_scope(type) < 0)
                        return;
                    pop_to(structure.back()); // ends the cell, then the rest
                    continue;
                }
                if (kind == Kind::Document || kind == Kind::Caption || kind == Kind::Column)
                    return;
                break;
            case Mode::Caption:
                if (kind == Kind::Caption) {
                    pop_to(structure.back());
                    return;
                }
                if (kind == Kind::Table) {
                    pop_to(structure.back());
                    continue;
                }
                if (kind >= Kind::TableSection || kind == Kind::Document)
                    return;
                break;
            case Mode::Body:
                break;
            }
            body_end(type, kind);
            return;
        }
    }

    void body_end(int type, Kind kind)
    {
        const std::uint16_t traits = type_of(type).traits;
        if (kind == Kind::Document)
            return;
        if (kind == Kind::Break) { // browsers read </br> as <br>
            body_start(type, kind, {});
            return;
        }
        int open = -1;
        if (traits & paragraph) {
            open = in_scope(type, {&scopes, &buttons});
            if (open < 0) { // </p> alone is an empty paragraph
                insert(open_entry(type, {}, in_table_text()));
                pop();
                return;
            }
        } else if (traits & list_item) {
            open = in_scope(type, {&scopes, &lists});
        } else if (traits & definition) {
            open = in_default_scope(type);
        } else if (traits & heading) {
            open = top_of(headings) >= top_of(scopes) ? top_of(headings) : -1;
        } else if (traits & scoped_end) {
            open = in_default_scope(type);
        } else if (traits & formatting) {
            close_formatting(type);
            return;
        } else {
            // Any other end tag closes the element of its name, unless a
            // special element stands above it.
            close_any_other(type);
            return;
        }
        if (open >= 2) // html and body stay open
            pop_to(open);
    }

    // ---- Characters

    // A character of the text, as read in the HTML.
    void text(char16_t c)
    {
        if (c == 0)
            return;
        if (in_table_text()) {
            if (in_column_group && is_html_space(QChar(c)))
                return;
            in_column_group = false;
            table_text += QChar(c);
            return;
        }
        reopen_formatting();
        write_char(c, stack.back());
    }

    // A run of characters that holds no markup, no reference, no CR and no NUL.
    void text_run(QStringView run)
    {
        if (in_table_text() || stack.back().white_space != WhiteSpace::Collapsed) {
            for (QChar c : run)
                text(c.unicode());
            return;
        }
        reopen_formatting();
        const Open &where = stack.back();
        if (!renders(where))
            return;
        Node &node = node_of_flow(where.flow);
        for (QChar c : run) {
            if (is_html_space(c))
                collapsible_space(node, where.visible);
            else
                put(node, c == QChar(no_break_space) ? u' ' : c.unicode(), where.visible);
        }
    }

    // Text met in a table outside its cells goes before the table, unless
    // it is white space alone, which the parser leaves in the table.
    void flush_table_text()
    {
        if (table_text.isEmpty())
            return;
        const bool blank = std::all_of(table_text.cbegin(), table_text.cend(),
                                       [](QChar c) { return is_html_space(c); });
        if (!blank) {
            reopen_formatting();
            const Open &parent = stack[std::size_t(foster_parent())];
            for (QChar c : std::as_const(table_text))
                write_char(c.unicode(), parent);
        }
        table_text.clear();
    }

    void write_char(char16_t c, const Open &where)
    {
        if (!renders(where))
            return;
        Node &node = node_of_flow(where.flow);
        const bool visible = where.visible;
        if (where.white_space == WhiteSpace::Kept) {
            const bool first = std::exchange(newline_after_pre, false);
            if (c == u'\n') {
                if (!first) // the line end that may follow <pre> is not text
                    line_break(node, visible);
                return;
            }
            put(node, c == no_break_space ? u' ' : c, visible);
            return;
        }
        if (c == u'\n' && where.white_space == WhiteSpace::LinesKept) {
            line_break(node, visible);
            return;
        }
        if (is_html_space(QChar(c))) {
            collapsible_space(node, visible);
            return;
        }
        put(node, c == no_break_space ? u' ' : c, visible);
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

    // ---- Markup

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
            const QStringView content = bogus_comment(at + 2);
            if (is_list_marker_condition(content))
                skip_past(list_marker_end);
            else if (!seen_tag && content.startsWith(QLatin1String("doctype"), Qt::CaseInsensitive))
                quirks = is_quirks_doctype(content);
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
            ++epoch;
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
    void read_tag(bool end)
    {
        const qsizetype name_start = at;
        while (at < in.size() && !is_html_space(in[at]) && in[at] != u'/' && in[at] != u'>')
            ++at;
        const QStringView name = in.sliced(name_start, at - name_start);
        Attributes attributes;
        if (!read_attributes(end ? nullptr : &attributes)) {
            at = in.size(); // a tag cut off by the end of the input is no tag
            return;
        }
        seen_tag = true;
        const int type = type_named(name);
        if (type != col_type)
            in_column_group = false;
        if (end) {
            end_tag(type);
            return;
        }
        // A sheet's cells, a mail's paragraphs repeat one style each time.
        if (attributes.style.isNull() != last_style_text.isNull()
            || attributes.style != last_style_text) {
            last_style_text = attributes.style;
            last_style = style_of(attributes.style);
        }
        Style style = last_style;
        if (attributes.hidden && style.display == Display::Unsaid)
            style.display = Display::None;
        tag_span = attributes.colspan;
        start_tag(type, style);
        tag_span = 1; // a cell the parser makes up spans one column
    }

    struct Attributes
    {
        QStringView style;
        bool hidden = false;
        int colspan = 1;
        bool colspan_read = false; // the first of its repeats counts
    };

    // Up to and past the tag's '>'; false when the input ends first. Only
    // the attributes that decide what is shown are kept, and only when asked for.
    bool read_attributes(Attributes *kept)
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
            if (kept && attribute.compare(QLatin1String("hidden"), Qt::CaseInsensitive) == 0)
                kept->hidden = true;
            const bool first_colspan = kept && !kept->colspan_read
                && attribute.compare(QLatin1String("colspan"), Qt::CaseInsensitive) == 0;
            if (first_colspan)
                kept->colspan_read = true;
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
            // The first of an attribute's repeats counts, as in HTML.
            if (kept && kept->style.isNull()
                && attribute.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
                kept->style = in.sliced(value_start, value_end - value_start);
            if (first_colspan)
                kept->colspan = span_of(in.sliced(value_start, value_end - value_start));
        }
    }

    // A colspan's value as HTML reads it: the digits it starts with, after
    // white space; 1 where there are none or they make 0, and at most 1000.
    static int span_of(QStringView value)
    {
        qsizetype i = 0;
        while (i < value.size() && is_html_space(value[i]))
            ++i;
        int span = 0;
        for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
            span = std::min(span * 10 + (value[i].unicode() - u'0'), 1000);
        return span == 0 ? 1 : span;
    }

    // Where the end tag of an element whose content holds no tags starts:
    // "</name" followed by the end of a tag name. The end of the input when
    // there is none.
    qsizetype raw_text_end(QLatin1String name) const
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
    void read_raw_text_until(qsizetype end, bool read_references)
    {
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
        newline_after_pre = false;
    }

    // At a '&'.
    void read_reference()
    {
        const html::Reference reference = html::reference_at(in, at);
        if (reference.length == 0) {
            ++at;
            text(u'&'); // the text as it stands
            return;
        }
        at += reference.length;
        for (const char16_t *c = reference.characters; *c; ++c)
            text(*c);
    }

    QStringView in;
    qsizetype at = 0;
    bool done = false;
    bool seen_tag = false;
    bool quirks = true; // until a document type says otherwise
    bool newline_after_pre = false;
    bool in_column_group = false; // after <col> in a table
    int epoch = 0; // counts the starts of a clipboard's fragment
    int tables_opened = 0;
    int rows_opened = 0;
    int cells_opened = 0;
    int tag_span = 1; // the colspan of the start tag being read
    QStringView last_style_text; // the last style attribute read, and its style
    Style last_style;
    std::vector<EndedCell> ended_cells;
    std::vector<Node> nodes; // node 0 comes first
    std::vector<int> flows; // each flow's current node
    std::vector<Open> stack; // html and body at the bottom, always
    std::vector<Style> styles; // of the elements that have one
    QString table_text; // read in a table, outside its cells, not yet placed
    QString lower; // a tag name being looked up
    QHash<QString, int> unknown_names;
    // Where the open elements of each type are, and of each kind the
    // parser asks for, bottom first.
    std::vector<std::vector<int>> by_name;
    std::vector<int> specials, scopes, table_scopes, walk_barriers, headings, list_items,
        definitions, lists, buttons, tables, structure;
    const int p_type = known_element("p");
    const int tbody_type = known_element("tbody");
    const int tr_type = known_element("tr");
    const int col_type = known_element("col");
    const int a_type = known_element("a");
    std::vector<Formatting> formatting_list;
    static constexpr std::size_t most_formatting = 32;
    Finder comment_end_bang;
    Finder list_marker_end;
    Finder hidden_list_marker_end;
};

} // namespace

HtmlText read_html(QStringView html)
{
    return Reader(html).read();
}

QString html_to_text(QStringView html)
{
    return Reader(html).read().text;
}

} // namespace markerlist
