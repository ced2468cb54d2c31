#pragma once

#include "html/html_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Notes kept in a table, a sheet's or a review platform's: each row that
// holds a timecode cell is one note. Rows come from pasted HTML tables, from
// TAB-separated lines and from comma-separated values with a header.
namespace markerlist {

struct TableCell
{
    QString text;
    int span = 1; // columns
};
using TableRow = QList<TableCell>;

// What a header row names a column for.
enum class Column {
    other, // any other name: a label where the header names a note column
    timecode, // "TC", "Timecode", "Time", "In"
    note, // "Note", "Comment", "Description"
    label, // "Priority", "Status", "Author", "Commenter", "Reviewer"
    // Bookkeeping, never a reviewer's words, left out: a row's number or id,
    // when it was made, an out point, the frame the timecode names.
    bookkeeping,
};

struct HeaderCell
{
    qsizetype first_column = 0;
    qsizetype span = 1;
    Column column = Column::other;
    QString name; // as the header writes it, trimmed, without a closing colon
};

// One entry a header cell, however many columns it spans, so that a header
// costs what its text does.
struct Header
{
    QList<HeaderCell> cells;
    bool names_note = false;
};

// The header a row is: one that names a timecode column, in any letter case.
std::optional<Header> header_of(const TableRow &row);

// The note line a row of a table of notes gives: its timecode cell's
// timecode or range alone, the delimiter, then its note, with no TAB or line
// break in it. A range that holds the delimiter is written "A to B", or
// else its end goes first in the note, "(to B)"; a timecode that holds it
// gives no note line. Under a header, the note is the note columns' cells,
// then each label's, "Priority: High", and where a note column is named each
// other named column's too, "Owner: grade team"; bookkeeping is left out;
// with none, the cells after the first timecode cell (or, where there are
// none, those before it). Empty cells are left out, and the cells are joined
// by "; ". A space stands on each side of the delimiter, unless it has its
// own. Empty when the row holds no timecode cell, or nothing else, or when
// the delimiter holds a line break, which no line can hold.
//
// Under a header, `left_out` (one flag a header cell, as many as it has)
// gets set for each header cell over a cell with text that the note line
// leaves out: bookkeeping, or a timecode column the timecode is not from.
QString note_line_of(const TableRow &row, const Header *header, QStringView delimiter,
                     QList<bool> *left_out = nullptr);

// The names of the header cells flagged, each name once, in the header's
// order.
QStringList flagged_names(const Header &header, const QList<bool> &flags);

// A line's cells split at each TAB.
TableRow tab_separated_cells(QStringView line);

// A line of comma-separated values read as CSV reads it: a field in double
// quotes keeps its commas, and two quotes in it are one. Empty when the line
// is not such a line: a quote left open, text after a closing quote, or
// fewer than `fewest` fields.
TableRow comma_separated_fields(QStringView line, int fewest = 2);

// A line that is a row of a table of notes: cells split by TABs, or comma-
// separated values as a program writes them (a comma with no space after it), one
// of them a timecode cell and another not empty, and three cells at least,
// or two with the delimiter in one: a TAB alone where the delimiter belongs
// is a near miss. A marker whose timecode field is a well-formed timecode is
// no row: the TAB is beside its delimiter.
bool is_table_row(QStringView line, QStringView delimiter);

// True when a row's cells are split at TABs rather than at commas: it holds
// a TAB outside double quotes, or reads as no comma-separated values, which
// may hold a TAB inside a quoted field.
bool splits_at_tabs(QStringView line);

// A line that opens a row of comma-separated values whose quoted field goes
// on over the lines under it, as CSV reads a record: a row of a table of
// notes, as is_table_row tells, once its field is closed. The record's rest
// is the lines up to the one that closes the field (an odd count of
// quotes).
bool opens_a_record(QStringView line, QStringView delimiter);

// The cells of a line that is_table_row takes, split as it splits them.
TableRow cells_of_row(QStringView line);

// The header of a table of rows, on the line `line` of the text: a line with
// the same separator as `row` whose cells name a timecode column.
std::optional<Header> header_of_line(QStringView line, QStringView row);

// The text that html_to_text read, with the rows of each table of notes
// (most of its rows hold a timecode cell) made note lines with the
// delimiter. Its header row goes; its other rows, and every other table,
// stay a cell a line. `columns_left_out` gets the names of the columns that
// the note lines leave out, each once.
QString with_note_rows(const HtmlText &read, QStringView delimiter,
                       QStringList *columns_left_out = nullptr);

} // namespace markerlist
