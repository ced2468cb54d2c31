#include "note_tables.h"

#include "note_lines.h"

#include "timecode/characters.h"
#include "timecode/timecode_reading.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace markerlist {
namespace {

const QLatin1String cell_joiner("; ");

// A header's name as a label: as written, without a closing colon. Its
// column is told by it in lower case.
QString label_of(QStringView name)
{
    // What can't be seen goes too: the byte-order mark that opens a CSV
    // file saved by Excel stands before its first name.
    QString label;
    for (const QChar c : name) {
        if (!is_invisible(c) || is_white_space(c))
            label += c;
    }
    label = trimmed(label);
    if (label.endsWith(u':'))
        label.chop(1);
    return trimmed(label);
}

Column column_named(QStringView name)
{
    static const QStringList timecodes {QStringLiteral("tc"), QStringLiteral("timecode"),
                                        QStringLiteral("time"), QStringLiteral("in")};
    static const QStringList notes {QStringLiteral("note"), QStringLiteral("notes"),
                                    QStringLiteral("comment"), QStringLiteral("comments"),
                                    QStringLiteral("description")};
    static const QStringList labels {QStringLiteral("priority"), QStringLiteral("status"),
                                     QStringLiteral("author"), QStringLiteral("commenter"),
                                     QStringLiteral("reviewer")};
    static const QStringList bookkeeping {
        QStringLiteral("#"),         QStringLiteral("no"),           QStringLiteral("no."),
        QStringLiteral("number"),    QStringLiteral("row"),          QStringLiteral("id"),
        QStringLiteral("index"),     QStringLiteral("out"),          QStringLiteral("tc out"),
        QStringLiteral("out point"), QStringLiteral("timecode out"), QStringLiteral("frame"),
        QStringLiteral("frames"),    QStringLiteral("date"),         QStringLiteral("timestamp")};
    const QString key = label_of(name).toLower();
    if (timecodes.contains(key))
        return Column::timecode;
    if (notes.contains(key))
        return Column::note;
    if (labels.contains(key))
        return Column::label;
    if (bookkeeping.contains(key) || key.startsWith(QLatin1String("created"))
        || key.startsWith(QLatin1String("updated")) || key.startsWith(QLatin1String("modified"))
        || key.endsWith(QLatin1String(" id")))
        return Column::bookkeeping;
    return Column::other;
}

// A cell's text on one line: each run of white space that holds a TAB or a
// line break becomes one space.
QString one_line(QStringView cell)
{
    const QStringView text = trimmed_view(cell);
    QString line;
    line.reserve(text.size());
    bool breaking = false;
    for (const QChar c : text) {
        if (c == u'\t' || is_line_boundary(c.unicode())) {
            breaking = true;
            continue;
        }
        if (breaking) {
            if (is_white_space(c))
                continue;
            while (!line.isEmpty() && is_white_space(line.back()))
                line.chop(1);
            line += u' ';
            breaking = false;
        }
        line += c;
    }
    return line;
}

// What a timecode cell gives the note line: its timecode alone, or its
// range, without a prefix ("TC", "at") that the delimiter might split. A
// range that holds the delimiter is written "A to B", or else its end goes
// before the note, "(to B)". Empty where its timecode holds the delimiter.
std::pair<QString, QString> timecode_and_range_of(QStringView cell, QStringView delimiter)
{
    const QStringView field = trimmed_view(cell);
    const TimecodeField read = read_timecode_field(field, FrameRate::unset);
    const QStringView start = field.sliced(read.timecode_begin, read.timecode_length);
    if (read.range_end_length == 0)
        return {start.contains(delimiter) ? QString() : start.toString(), {}};
    const QStringView range = field.sliced(read.timecode_begin);
    if (!range.contains(delimiter))
        return {range.toString(), {}};
    const QStringView end = field.sliced(read.range_end_begin, read.range_end_length);
    const QString with_to = start.toString() + QStringLiteral(" to ") + end.toString();
    if (!with_to.contains(delimiter))
        return {with_to, {}};
    if (start.contains(delimiter))
        return {};
    return {start.toString(), QStringLiteral("(to ") + end.toString() + u')'};
}

// The first cell that holds a timecode, or -1.
qsizetype timecode_cell(const TableRow &row)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (is_timecode_cell(trimmed_view(row[i].text)))
            return i;
    }
    return -1;
}

bool is_empty_cell(const TableCell &cell)
{
    return is_blank(cell.text);
}

} // namespace

std::optional<Header> header_of(const TableRow &row)
{
    Header header;
    bool names_timecode = false;
    qsizetype column = 0;
    for (const TableCell &cell : row) {
        const Column named = column_named(cell.text);
        names_timecode = names_timecode || named == Column::timecode;
        header.names_note = header.names_note || named == Column::note;
        header.cells.append({column, cell.span, named, label_of(cell.text)});
        column += cell.span;
    }
    if (!names_timecode)
        return std::nullopt;
    return header;
}

QString note_line_of(const TableRow &row, const Header *header, QStringView delimiter,
                     QList<bool> *left_out)
{
    // A delimiter that breaks the line can't be in one.
    if (std::any_of(delimiter.cbegin(), delimiter.cend(),
                    [](QChar c) { return is_line_boundary(c.unicode()); }))
        return {};
    qsizetype timecode = -1;
    QStringList parts;
    if (header) {
        // The first cell under a timecode column that holds a timecode.
        QStringList labels;
        qsizetype column = 0;
        qsizetype under = 0; // the header cell over the column
        for (qsizetype i = 0; i < row.size(); column += row[i].span, ++i) {
            const QList<HeaderCell> &over = header->cells;
            while (under < over.size() && over[under].first_column + over[under].span <= column)
                ++under;
            const Column is = under < over.size() ? over[under].column : Column::other;
            // A cell past the header's, or under a blank one, has no name.
            const QString name = under < over.size() ? over[under].name : QString();
            if (is_empty_cell(row[i]))
                continue;
            if (is == Column::timecode && timecode < 0
                && is_timecode_cell(trimmed_view(row[i].text))) {
                timecode = i;
            } else if (is == Column::note
                       || (is == Column::other && (!header->names_note || name.isEmpty()))) {
                parts.append(one_line(row[i].text));
            } else if (is == Column::label || is == Column::other) {
                // What a reviewer wrote is kept, under the name of its column.
                labels.append(one_line(name) + QStringLiteral(": ") + one_line(row[i].text));
            } else if (left_out && under < left_out->size()) {
                (*left_out)[under] = true;
            }
        }
        parts += labels;
    } else {
        timecode = timecode_cell(row);
        if (timecode >= 0) {
            for (qsizetype i = timecode + 1; i < row.size(); ++i) {
                if (!is_empty_cell(row[i]))
                    parts.append(one_line(row[i].text));
            }
            const bool none_after = parts.isEmpty();
            for (qsizetype i = 0; none_after && i < timecode; ++i) {
                if (!is_empty_cell(row[i]))
                    parts.append(one_line(row[i].text));
            }
        }
    }
    if (timecode < 0 || parts.isEmpty())
        return {};
    const auto [timecode_text, range_end] = timecode_and_range_of(row[timecode].text, delimiter);
    if (timecode_text.isEmpty())
        return {};
    if (!range_end.isEmpty())
        parts.front().prepend(range_end + u' ');
    // Spaced as a person types it: the marker is the same, as both sides of
    // the delimiter are trimmed.
    const QLatin1String before(delimiter.isEmpty() || is_white_space(delimiter.front()) ? "" : " ");
    const QLatin1String after(delimiter.isEmpty() || is_white_space(delimiter.back()) ? "" : " ");
    return timecode_text + before + delimiter.toString() + after + parts.join(cell_joiner);
}

QStringList flagged_names(const Header &header, const QList<bool> &flags)
{
    QStringList names;
    QSet<QString> named;
    for (qsizetype i = 0; i < header.cells.size() && i < flags.size(); ++i) {
        if (flags[i] && !named.contains(header.cells[i].name)) {
            named.insert(header.cells[i].name);
            names.append(header.cells[i].name);
        }
    }
    return names;
}

TableRow tab_separated_cells(QStringView line)
{
    TableRow row;
    for (const QStringView cell : line.split(u'\t'))
        row.append({cell.toString(), 1});
    return row;
}

TableRow comma_separated_fields(QStringView line, int fewest)
{
    TableRow row;
    // The byte-order mark that opens a file Excel saved: no part of a field,
    // so that a quoted first field is read as one.
    qsizetype i = line.startsWith(u'\uFEFF') ? 1 : 0;
    for (;;) {
        QString field;
        if (i < line.size() && line[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return {}; // a quote left open
                if (line[i] == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != u',')
                return {}; // text after the closing quote
        } else {
            qsizetype end = line.indexOf(u',', i);
            if (end < 0)
                end = line.size();
            field = line.sliced(i, end - i).toString();
            i = end;
        }
        row.append({field, 1});
        if (i >= line.size())
            break;
        ++i; // the comma
    }
    if (row.size() < fewest)
        return {};
    return row;
}

namespace {

// As a program writes comma-separated values: a comma with no space after
// it, where a person writing a sentence puts one after each. A program
// writes a cell that starts with a space as it is: "01:00:00:00, Swap,Open".
bool written_by_a_program(QStringView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (!quoted && line[i] == u','
                 && (i + 1 == line.size() || !is_white_space(line[i + 1])))
            return true;
    }
    return false;
}

bool is_comma_separated(QStringView line)
{
    return line.contains(u',') && written_by_a_program(line)
        && !comma_separated_fields(line, 3).isEmpty();
}

bool has_note_and_timecode(const TableRow &row)
{
    const qsizetype timecode = timecode_cell(row);
    if (timecode < 0)
        return false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i != timecode && !is_empty_cell(row[i]))
            return true;
    }
    return false;
}

// A row's cells as is_table_row takes them: a marker whose timecode field
// is well-formed is no row.
bool row_of_cells(const TableRow &row, QStringView line, QStringView delimiter)
{
    if (!has_note_and_timecode(row))
        return false;
    const qsizetype at = line.indexOf(delimiter);
    if (at < 0)
        return row.size() > 2; // one TAB where the delimiter belongs is a near miss
    const QStringView field = trimmed_view(line.first(at));
    return timecode_faults(field) != no_fault
        || std::any_of(field.cbegin(), field.cend(), is_invisible);
}

} // namespace

bool splits_at_tabs(QStringView line)
{
    if (!line.contains(u'\t'))
        return false;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\t' && !quoted)
            return true;
    }
    return !is_comma_separated(line);
}

TableRow cells_of_row(QStringView line)
{
    if (splits_at_tabs(line))
        return tab_separated_cells(line);
    if (line.contains(u',') && written_by_a_program(line))
        return comma_separated_fields(line, 3);
    return {};
}

bool opens_a_record(QStringView line, QStringView delimiter)
{
    if (line.count(u'"') % 2 == 0 || line.contains(u'\t') || !line.contains(u',')
        || !written_by_a_program(line))
        return false;
    // Read as if its quoted field closed at the line's end.
    const TableRow row = comma_separated_fields(line.toString() + u'"', 3);
    return row_of_cells(row, line, delimiter);
}

bool is_table_row(QStringView line, QStringView delimiter)
{
    return row_of_cells(cells_of_row(line), line, delimiter);
}

std::optional<Header> header_of_line(QStringView line, QStringView row)
{
    if (splits_at_tabs(row))
        return line.contains(u'\t') ? header_of(tab_separated_cells(line)) : std::nullopt;
    const TableRow fields = comma_separated_fields(line);
    return fields.isEmpty() ? std::nullopt : header_of(fields);
}

QString with_note_rows(const HtmlText &read, QStringView delimiter, QStringList *columns_left_out)
{
    struct Row
    {
        int table = -1;
        bool nested = false; // holds another table's cells
    };
    // The rows, in the order their first cell opens; a nested table's cells
    // lie inside a cell of the row around them. Rows and tables are counted
    // from 0, each id at most once a tag.
    std::vector<Row> rows;
    std::vector<qsizetype> row_at; // by the row's id: in rows, or -1
    std::vector<std::vector<qsizetype>> cells_of; // each row's cells, in read.cells
    for (qsizetype i = 0; i < read.cells.size(); ++i) {
        const HtmlCell &cell = read.cells[i];
        if (std::size_t(cell.row) >= row_at.size())
            row_at.resize(std::size_t(cell.row) + 1, -1);
        qsizetype &at = row_at[std::size_t(cell.row)];
        if (at < 0) {
            at = qsizetype(rows.size());
            rows.push_back({cell.table, false});
            cells_of.emplace_back();
        }
        cells_of[std::size_t(at)].push_back(i);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<qsizetype> &cells = cells_of[r];
        const HtmlCell &first = read.cells[cells.front()];
        const HtmlCell &last = read.cells[cells.back()];
        // Another table's cell that begins inside this row's span: the
        // first one ends the search, so that nested tables cost no more
        // than their cells.
        for (qsizetype c = cells.front() + 1; c < read.cells.size(); ++c) {
            const HtmlCell &other = read.cells[c];
            if (other.begin >= last.end)
                break;
            if (other.table != first.table) {
                rows[r].nested = true;
                break;
            }
        }
    }

    const auto row_cells = [&](std::size_t r) {
        TableRow row;
        for (qsizetype c : cells_of[r]) {
            const HtmlCell &cell = read.cells[c];
            row.append({read.text.sliced(cell.begin, cell.end - cell.begin), cell.span});
        }
        return row;
    };

    struct Replacement
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        QString text;
    };
    QList<Replacement> replaced;
    QSet<QString> named_left_out;
    std::vector<std::vector<std::size_t>> rows_of_table; // by the table's id
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (std::size_t(rows[r].table) >= rows_of_table.size())
            rows_of_table.resize(std::size_t(rows[r].table) + 1);
        rows_of_table[std::size_t(rows[r].table)].push_back(r);
    }
    for (const std::vector<std::size_t> &its_rows : rows_of_table) {
        std::optional<Header> header;
        QList<bool> left_out;
        std::ptrdiff_t header_row = -1;
        qsizetype filled = 0;
        QList<std::pair<std::size_t, QString>> lines;
        for (std::size_t r : its_rows) {
            if (rows[r].nested) {
                // Its text is another table's, read with that table: never
                // copied here, so that nesting costs no more than its cells.
                if (std::any_of(cells_of[r].cbegin(), cells_of[r].cend(), [&](qsizetype c) {
                        return read.cells[c].end > read.cells[c].begin;
                    }))
                    ++filled;
                continue;
            }
            const TableRow row = row_cells(r);
            if (std::all_of(row.cbegin(), row.cend(), is_empty_cell))
                continue;
            if (!header && lines.isEmpty() && header_row < 0) {
                if ((header = header_of(row))) {
                    header_row = std::ptrdiff_t(r);
                    left_out = QList<bool>(header->cells.size(), false);
                    continue;
                }
            }
            ++filled;
            QString line = note_line_of(row, header ? &*header : nullptr, delimiter, &left_out);
            if (!line.isEmpty())
                lines.append({r, std::move(line)});
        }
        if (lines.isEmpty() || lines.size() * 2 <= filled)
            continue; // a mail laid out in a table: a cell a line
        const auto span_of_row = [&](std::size_t r) {
            return std::pair(read.cells[cells_of[r].front()].begin,
                             read.cells[cells_of[r].back()].end);
        };
        if (header_row >= 0) {
            const auto [begin, end] = span_of_row(std::size_t(header_row));
            replaced.append({begin, end, {}});
            for (const QString &name : flagged_names(*header, left_out)) {
                if (columns_left_out && !named_left_out.contains(name)) {
                    named_left_out.insert(name);
                    columns_left_out->append(name);
                }
            }
        }
        for (auto &[r, line] : lines) {
            const auto [begin, end] = span_of_row(r);
            replaced.append({begin, end, std::move(line)});
        }
    }
    if (replaced.isEmpty())
        return read.text;
    std::sort(replaced.begin(), replaced.end(),
              [](const Replacement &a, const Replacement &b) { return a.begin < b.begin; });

    // Each row's text in place of its cells', the white space around them
    // kept: the line breaks that set the row off from what stands around it.
    // A header row goes with one line break.
    QString text;
    text.reserve(read.text.size());
    const QStringView all(read.text);
    bool drop_break = false;
    const auto append = [&](QStringView part) {
        if (drop_break && !part.isEmpty()) {
            if (is_line_boundary(part.front().unicode()))
                part = part.sliced(1);
            drop_break = false;
        }
        text += part;
    };
    qsizetype from = 0;
    for (const Replacement &r : std::as_const(replaced)) {
        if (r.begin < from)
            continue; // inside a row already replaced
        append(all.sliced(from, r.begin - from));
        const QStringView span = all.sliced(r.begin, r.end - r.begin);
        qsizetype lead = 0;
        while (lead < span.size() && is_white_space(span[lead]))
            ++lead;
        qsizetype trail = span.size();
        while (trail > lead && is_white_space(span[trail - 1]))
            --trail;
        if (r.text.isEmpty()) {
            const QStringView before = span.first(lead);
            const auto lines_end = std::find_if(before.cbegin(), before.cend(), [](QChar c) {
                return is_line_boundary(c.unicode());
            });
            if (lines_end == before.cend()) {
                append(before);
                drop_break = true; // the one after it
            } else {
                append(before.first(lines_end - before.cbegin()));
            }
        } else {
            append(span.first(lead));
            append(r.text);
            append(span.sliced(trail));
        }
        from = r.end;
    }
    append(all.sliced(from));
    return text;
}

} // namespace markerlist
