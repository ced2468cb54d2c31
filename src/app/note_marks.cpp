#include "note_marks.h"

#include "character_names.h"
#include "frame_rate_names.h"
#include "notes_editor.h"
#include "readable_colors.h"

#include "notes/line_fixes.h"
#include "notes/marker_reading.h"
#include "timecode/characters.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using markerlist::LineKind;
using markerlist::LineMark;
using markerlist::TimecodePlace;

// A block's text as the button reads the notes (QTextEdit::toPlainText): a
// no-break space is a space and a line separator ends a line. Position for
// position the same as the block.
QString read_as_notes(const QTextBlock &block)
{
    QString text = block.text();
    for (QChar &c : text) {
        if (c == QChar::Nbsp)
            c = u' ';
        else if (c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// The looks of the marks, made from the editor's palette so that they read
// in any palette: text at 4.5:1 against what it stands on, tints at 3:1
// against the base, and underlines in the text's own colour. Each kind of
// mark has a shape of its own besides its colour: a note that gives no
// marker is underlined with dashes, a line left out with dots, what Media
// Composer may not read with a wavy line, a marker that holds no timecode
// with dashes and dots, a near miss with a line.
} // namespace

struct NoteMarks::Looks
{
    QTextCharFormat timecode;
    QTextCharFormat bad_timecode;
    QTextCharFormat beside_timecode; // a bullet or bracket in a timecode field
    QTextCharFormat no_timecode;
    QTextCharFormat faint; // a marker's delimiter, a line that gives no marker
    QTextCharFormat dropped_note;
    QTextCharFormat left_out;
    QTextCharFormat near_miss; // also what can't be seen, and a second note's timecode
    QTextCharFormat quoted;

    explicit Looks(const QPalette &palette)
    {
        const QColor base = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        const QColor amber(255, 170, 0);
        const auto tinted = [&](const QColor &hue, QTextCharFormat::UnderlineStyle style) {
            const Tint shade = tint(base, hue, text);
            QTextCharFormat format;
            format.setBackground(shade.background);
            format.setForeground(shade.text);
            format.setUnderlineStyle(style);
            format.setUnderlineColor(shade.text);
            return format;
        };
        const QColor red(230, 30, 30);

        timecode = tinted(palette.color(QPalette::Highlight), QTextCharFormat::NoUnderline);
        bad_timecode = tinted(red, QTextCharFormat::WaveUnderline);
        beside_timecode = tinted(amber, QTextCharFormat::WaveUnderline);
        no_timecode = tinted(red, QTextCharFormat::DashDotLine);
        faint.setForeground(faint_text(text, base));
        dropped_note = tinted(amber, QTextCharFormat::DashUnderline);
        left_out = tinted(amber, QTextCharFormat::DotLine);
        quoted = tinted(amber, QTextCharFormat::DashDotDotLine);
        // The other way round: base-coloured text on a darker (or, on a dark
        // base, lighter) amber.
        near_miss.setBackground(reversed_tint(base, amber, text));
        near_miss.setForeground(base);
        near_miss.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        near_miss.setUnderlineColor(base);
    }
};

namespace {

void select(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block, qsizetype begin,
            qsizetype length, const QTextCharFormat &format)
{
    if (length <= 0)
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(begin));
    cursor.setPosition(block.position() + int(begin + length), QTextCursor::KeepAnchor);
    selections.append({cursor, format});
}

using Looks = NoteMarks::Looks;

void select_marker(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block,
                   const LineMark &mark, qsizetype delimiter_length, const Looks &looks)
{
    using namespace markerlist;
    if (mark.faults & empty) {
        select(selections, block, mark.delimiter_begin, delimiter_length, looks.bad_timecode);
        return;
    }
    if (mark.faults & no_timecode) {
        select(selections, block, mark.field_begin, mark.field_length, looks.no_timecode);
    } else {
        // A bullet or a bracket is told apart from a fault of the timecode
        // itself, which it would otherwise hide.
        const qsizetype before = mark.timecode_begin - mark.field_begin;
        const qsizetype timecode_end = mark.timecode_begin + mark.timecode_length;
        // What can't be seen beside it is marked as such, below.
        if (mark.faults & text_before)
            select(selections, block, mark.field_begin, before, looks.beside_timecode);
        const bool bad = mark.faults & ~(text_before | text_after);
        select(selections, block, mark.timecode_begin, mark.timecode_length,
               bad ? looks.bad_timecode : looks.timecode);
        if (mark.faults & text_after || mark.alerts & range)
            select(selections, block, timecode_end,
                   mark.field_begin + mark.field_length - timecode_end, looks.beside_timecode);
        else if (mark.range_frames > 0) // a range that lasts: both its ends are timecodes
            select(selections, block, mark.range_end_begin, mark.range_end_length, looks.timecode);
    }
    select(selections, block, mark.delimiter_begin, delimiter_length, looks.faint);
}

// Each character in the text that can't be seen, set off; one without a
// width of its own with the characters on each side of it.
void select_invisible(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block,
                      const QString &text, qsizetype begin, qsizetype length, const Looks &looks)
{
    for (qsizetype i = begin; i < begin + length; ++i) {
        if (!markerlist::is_invisible(text[i]))
            continue;
        if (text[i] == u'\t') {
            select(selections, block, i, 1, looks.near_miss);
            continue;
        }
        const qsizetype from = std::max<qsizetype>(0, i - 1);
        select(selections, block, from, std::min<qsizetype>(text.size(), i + 2) - from,
               looks.near_miss);
    }
}

void select_mark(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block,
                 const QString &text, const LineMark &mark, qsizetype delimiter_length,
                 const Looks &looks)
{
    if (mark.alerts & markerlist::quoted) {
        select(selections, block, mark.begin, mark.length, looks.quoted);
        return;
    }
    // A row is not a note line yet, whatever its cells hold.
    if (mark.alerts & markerlist::table_row) {
        select(selections, block, mark.begin, mark.length, looks.dropped_note);
        return;
    }
    switch (mark.kind) {
    case LineKind::marker:
        select_marker(selections, block, mark, delimiter_length, looks);
        if (mark.alerts & markerlist::two_notes)
            select(selections, block, mark.second_note_begin, mark.second_note_length,
                   looks.near_miss);
        if (mark.alerts & markerlist::invisible) {
            select_invisible(selections, block, text, mark.field_begin, mark.field_length, looks);
            select_invisible(selections, block, text, mark.comment_begin, mark.comment_length,
                             looks);
        }
        break;
    case LineKind::dropped_note:
        select(selections, block, mark.begin, mark.length, looks.dropped_note);
        if (mark.near_miss != markerlist::no_near_miss)
            select(selections, block, mark.near_miss_begin, mark.near_miss_length, looks.near_miss);
        break;
    case LineKind::left_out:
        select(selections, block, mark.begin, mark.length, looks.left_out);
        break;
    case LineKind::quiet:
        select(selections, block, mark.begin, mark.length, looks.faint);
        break;
    }
}

bool same_selections(const QList<QTextEdit::ExtraSelection> &a,
                     const QList<QTextEdit::ExtraSelection> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const QTextEdit::ExtraSelection &x, const QTextEdit::ExtraSelection &y) {
                          return x.cursor.selectionStart() == y.cursor.selectionStart()
                              && x.cursor.selectionEnd() == y.cursor.selectionEnd()
                              && x.format == y.format;
                      });
}

QString quoted(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

// Characters that look like others, which the user can't tell apart on
// screen: what each is, and what it is not.
QStringList look_alikes(QStringView text)
{
    QStringList found;
    const auto add = [&found](const QString &what) {
        if (!found.contains(what))
            found << what;
    };
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x2013:
            add(NoteMarks::tr("an en dash (\u2013), not a hyphen (-)"));
            break;
        case 0x2014:
            add(NoteMarks::tr("an em dash (\u2014), not a hyphen (-)"));
            break;
        case 0x2212:
            add(NoteMarks::tr("a minus sign (\u2212), not a hyphen (-)"));
            break;
        case 0xFF5C:
            add(NoteMarks::tr("a full-width bar (\uFF5C), not a bar (|)"));
            break;
        case 0xFF1A:
            add(NoteMarks::tr("a full-width colon (\uFF1A), not a colon (:)"));
            break;
        default:
            if (c != u' ' && markerlist::is_white_space(c))
                add(NoteMarks::tr("a space of another kind (U+%1), not a plain space")
                        .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
            else if (markerlist::is_invisible(c))
                add(invisible_character_name(c));
            break;
        }
    }
    return found;
}

QString sentence_on_look_alikes(QStringView text)
{
    const QStringList found = look_alikes(text);
    if (found.isEmpty())
        return {};
    return u'\n' + NoteMarks::tr("It holds %1.").arg(found.join(QStringLiteral(" and ")));
}

// What else a marker holds that its note did not mean.
QStringList explain_alerts(const LineMark &mark, QStringView text)
{
    using namespace markerlist;
    QStringList lines;
    if (mark.alerts & range) {
        const QString start = text.sliced(mark.timecode_begin, mark.timecode_length).toString();
        const QString end = text.sliced(mark.range_end_begin, mark.range_end_length).toString();
        lines << NoteMarks::tr("Its timecode is a range, from %1 to %2: Media Composer reads "
                               "one timecode only.")
                     .arg(start, end);
        lines << NoteMarks::tr("To keep the end, put it in the comment, as \"(to %1)\", and leave "
                               "%2 alone before the delimiter.")
                     .arg(end, start);
    }
    if (mark.alerts & two_notes) {
        const QString second
            = text.sliced(mark.second_note_begin, mark.second_note_length).toString();
        lines << NoteMarks::tr("Its comment holds a second note, at %1: both would go into one "
                               "marker.")
                     .arg(second);
        lines << NoteMarks::tr("Start a new line at %1.").arg(second);
    }
    if (mark.alerts & invisible) {
        QStringList names;
        bool tab = false;
        for (const auto &[begin, length] : {std::pair {mark.field_begin, mark.field_length},
                                            std::pair {mark.comment_begin, mark.comment_length}}) {
            for (const QChar c : text.sliced(begin, length)) {
                if (!is_invisible(c))
                    continue;
                tab = tab || c == u'\t';
                const QString name = invisible_character_name(c);
                if (!names.contains(name))
                    names << name;
            }
        }
        lines << NoteMarks::tr("It holds %1, which the marker list gets as it stands.")
                     .arg(names.join(NoteMarks::tr(" and ")));
        if (tab)
            lines << NoteMarks::tr("A TAB starts a field of its own in the marker list: "
                                   "replace it with a space.");
        if (names.size() > (tab ? 1 : 0))
            lines << NoteMarks::tr("Delete what can't be seen: the menu does it.");
    }
    return lines;
}

QString explain_marker(const LineMark &mark, QStringView text, markerlist::FrameRate rate)
{
    using namespace markerlist;
    const QString timecode = text.sliced(mark.timecode_begin, mark.timecode_length).toString();
    const QString lasting = mark.range_frames <= 0
        ? QString()
        : NoteMarks::tr("This line gives a marker at %1, %2 frames long at %3, up to %4.")
              .arg(timecode)
              .arg(mark.range_frames)
              .arg(frame_rate_name(rate),
                   text.sliced(mark.range_end_begin, mark.range_end_length).toString());
    if (mark.faults == no_fault && mark.alerts == no_alert)
        return lasting;
    if (mark.faults & empty)
        return NoteMarks::tr("This line gives a marker with an empty timecode: nothing stands "
                             "before the delimiter.\nType the timecode at the start of the line.");
    if (mark.faults & no_timecode)
        return NoteMarks::tr("This line gives a marker, but what stands before the delimiter is "
                             "no timecode: a signature?\nIf it is no note, delete the line or "
                             "its delimiter.");
    QStringList lines {
        has_unreadable_timecode(mark)
            ? NoteMarks::tr(
                "This line gives a marker, but Media Composer may not read its timecode.")
            : NoteMarks::tr("This line gives a marker, but not quite the one its note meant.")};
    const qsizetype timecode_end = mark.timecode_begin + mark.timecode_length;
    if (mark.faults & text_before)
        lines << NoteMarks::tr("Before the timecode stands %1: delete it.")
                     .arg(quoted(
                         text.sliced(mark.field_begin, mark.timecode_begin - mark.field_begin)
                             .trimmed()));
    if (mark.faults & text_after)
        lines << NoteMarks::tr("After the timecode stands %1: delete it.")
                     .arg(quoted(text.sliced(timecode_end,
                                             mark.field_begin + mark.field_length - timecode_end)
                                     .trimmed()));
    if (mark.faults & dots)
        lines << NoteMarks::tr("It has \".\" where \":\" belongs: type \":\" in its place.");
    if (mark.faults & letters)
        lines << NoteMarks::tr("It holds letters, where a timecode has digits only: "
                               "the letter O for a zero?");
    if (mark.faults & shape)
        lines << NoteMarks::tr("It is not written as hh:mm:ss:ff, two digits each, as in "
                               "01:02:03:04: write it so.");
    const unsigned out_of_range = mark.faults & (hours | minutes | seconds | frames);
    if (mark.faults & hours)
        lines << NoteMarks::tr("Its hours are above 23.");
    if (mark.faults & minutes)
        lines << NoteMarks::tr("Its minutes are above 59.");
    if (mark.faults & seconds)
        lines << NoteMarks::tr("Its seconds are above 59.");
    if (mark.faults & frames)
        lines << NoteMarks::tr("Its frames are above 59.");
    if (mark.faults & past_rate)
        lines << NoteMarks::tr("Its frames, %1, name no frame at %2, where they run from 00 to %3.")
                     .arg(timecode.right(2), frame_rate_name(rate))
                     .arg(nominal_frames(rate) - 1, 2, 10, QChar(u'0'));
    if (out_of_range || (mark.faults & past_rate))
        lines << NoteMarks::tr("Look the timecode up in the picture, and correct it.");
    if (mark.faults & dropped_label)
        lines << NoteMarks::tr("At %1, the count skips the label %2: no frame has it.")
                     .arg(frame_rate_name(rate), timecode)
              << NoteMarks::tr("The next frame is %1: the menu puts it.")
                     .arg(
                         timecode.left(9)
                         + QStringLiteral("%1").arg(dropped_each_minute(rate), 2, 10, QChar(u'0')));
    if (mark.faults & drop_separator)
        lines << NoteMarks::tr("Its \";\" marks drop frame, but the frame rate, %1, has none: "
                               "type \":\" in its place.")
                     .arg(frame_rate_name(rate));
    if (!lasting.isEmpty())
        lines << lasting;
    lines << explain_alerts(mark, text);
    return lines.join(u'\n');
}

// notes: all the notes as the button reads them, to tell whether another
// delimiter would keep the markers there are.
QString explain_dropped_note(const LineMark &mark, QStringView text, QStringView delimiter,
                             const std::function<QString()> &notes)
{
    QStringList lines {NoteMarks::tr("This line holds a timecode, but gives no marker.")};
    const QStringView line = text.sliced(mark.begin, mark.length);
    const QStringView prefix = text.sliced(mark.begin, mark.timecode_begin - mark.begin).trimmed();
    const QStringView near = text.sliced(mark.near_miss_begin, mark.near_miss_length);
    const QString wanted = quoted(delimiter);

    if (mark.place == TimecodePlace::inside) {
        lines << NoteMarks::tr("Its timecode stands inside a sentence, and it holds no "
                               "delimiter.");
        lines << NoteMarks::tr("If this is a note, start the line with the timecode and %1.")
                     .arg(wanted);
        return lines.join(u'\n');
    }
    if (mark.place == TimecodePlace::after_prefix)
        lines << NoteMarks::tr("Before its timecode stands %1, and a note starts with its "
                               "timecode.")
                     .arg(quoted(prefix));

    QString action;
    if (mark.near_miss == markerlist::no_near_miss) {
        lines << NoteMarks::tr("Between its timecode and its comment stands no delimiter.");
        action = NoteMarks::tr("Put %1 after the timecode.").arg(wanted);
    } else if (mark.near_miss == markerlist::other_delimiter) {
        lines << NoteMarks::tr("After its timecode stands %1, where the delimiter %2 belongs.")
                     .arg(quoted(near), wanted)
                + sentence_on_look_alikes(near);
        action = NoteMarks::tr("Put %1 there in place of %2.").arg(wanted, quoted(near));
    } else {
        lines << NoteMarks::tr("In place of the delimiter %1 it has %2.").arg(wanted, quoted(near))
                + sentence_on_look_alikes(near);
        if (mark.near_miss & markerlist::other_case)
            lines << NoteMarks::tr("Its letters are in another case than the delimiter's.");
        if ((mark.near_miss & markerlist::other_spaces) && look_alikes(near).isEmpty())
            lines << NoteMarks::tr("The spaces around it are not those of the delimiter.");
        action = NoteMarks::tr("Type %1 in place of it.").arg(wanted);
    }
    if (mark.place == TimecodePlace::after_prefix)
        action = NoteMarks::tr("Delete %1, and put %2 right after the timecode.")
                     .arg(quoted(prefix), wanted);
    lines << action;

    // Another delimiter, only where it makes every note a marker with a
    // well-formed timecode and keeps every marker there is.
    const QString instead = markerlist::delimiter_for(line, mark);
    if (!instead.isEmpty() && markerlist::makes_every_note_a_marker(notes(), delimiter, instead))
        lines << NoteMarks::tr("Or, if all the notes are written so, type %1 in the Delimiter "
                               "field.")
                     .arg(quoted(instead));
    return lines.join(u'\n');
}

// What a row's note line leaves out, on a line of its own, after the first:
// the names are a stranger's.
QString left_out_told(const QStringList &columns)
{
    if (columns.isEmpty())
        return {};
    return u'\n'
        + NoteMarks::tr("The note line leaves out %1: a row's number, id, dates and out point "
                        "are no part of its note.")
              .arg(columns_named(columns));
}

// A sentence a line, as a plain-text tooltip is never wrapped. The notes'
// own text comes only after the first line: QToolTip takes a tooltip whose
// first line looks like markup for rich text, and the notes are a stranger's.
QString explanation(const LineMark &mark, QStringView text, QStringView delimiter,
                    markerlist::FrameRate rate, const std::function<QString()> &notes,
                    const std::function<QStringList()> &columns_left_out)
{
    if (mark.alerts & markerlist::quoted) {
        return (mark.kind == LineKind::marker
                    ? NoteMarks::tr("This line is quoted from an earlier mail, and gives a "
                                    "marker all the same.")
                    : NoteMarks::tr("This line is quoted from an earlier mail, and gives no "
                                    "marker."))
            + u'\n'
            + NoteMarks::tr("It starts with \">\": its note was most likely read before.\n"
                            "If so, delete the line: the menu deletes every quoted line at "
                            "once.");
    }
    if (mark.alerts & markerlist::table_row) {
        const bool tabs = text.sliced(mark.begin, mark.length).contains(u'\t');
        return (tabs ? NoteMarks::tr("This line is a row of a table: TABs split its cells.")
                     : NoteMarks::tr("This line is a row of a table: commas split its cells."))
            + u'\n'
            + (mark.kind == LineKind::marker
                   ? NoteMarks::tr("As it stands, its marker would take the cells as they are.")
                   : NoteMarks::tr("As it stands, it gives no marker."))
            + u'\n'
            + NoteMarks::tr("Make it a note line, the timecode, the delimiter, then the note: "
                            "the menu does it for every row at once.")
            + left_out_told(columns_left_out());
    }
    switch (mark.kind) {
    case LineKind::marker:
        return explain_marker(mark, text, rate);
    case LineKind::dropped_note:
        return explain_dropped_note(mark, text, delimiter, notes);
    case LineKind::left_out:
        return NoteMarks::tr("This line gives no marker: it seems to continue the note above.\n"
                             "Only the line with the timecode goes into the list.\n"
                             "To keep it in that note, join it to the end of the line above.");
    case LineKind::quiet:
        break;
    }
    return {};
}

// "line 5", "lines 5 and 9", "lines 5, 9 and 12"; beyond ten, the first ten
// and how many more.
QString line_numbers(const QList<qsizetype> &lines)
{
    if (lines.size() == 1)
        return NoteMarks::tr("line %1").arg(lines.first());
    constexpr qsizetype named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(named, lines.size()); ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() > named)
        return NoteMarks::tr("lines %1 and %2 more")
            .arg(numbers.join(QStringLiteral(", ")))
            .arg(lines.size() - named);
    const QString last = numbers.takeLast();
    return NoteMarks::tr("lines %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

QString description(const markerlist::MarksSummary &summary)
{
    QStringList parts;
    parts << (summary.markers == 0 ? NoteMarks::tr("No line becomes a marker")
                  : summary.markers == 1
                  ? NoteMarks::tr("1 line becomes a marker")
                  : NoteMarks::tr("%1 lines become markers").arg(summary.markers));
    const auto add
        = [&parts](const QList<qsizetype> &lines, const QString &one, const QString &many) {
              if (lines.size() == 1)
                  parts << one.arg(line_numbers(lines));
              else if (!lines.isEmpty())
                  parts << many.arg(lines.size()).arg(line_numbers(lines));
          };
    add(summary.dropped_notes, NoteMarks::tr("1 looks like a note but doesn't: %1"),
        NoteMarks::tr("%1 look like notes but don't: %2"));
    add(summary.left_out, NoteMarks::tr("1 line under a note is left out of it: %1"),
        NoteMarks::tr("%1 lines under notes are left out of them: %2"));
    add(summary.bad_timecodes, NoteMarks::tr("1 marker's timecode is not hh:mm:ss:ff: %1"),
        NoteMarks::tr("%1 markers' timecodes are not hh:mm:ss:ff: %2"));
    add(summary.off_rate, NoteMarks::tr("1 marker's timecode names no frame at the frame rate: %1"),
        NoteMarks::tr("%1 markers' timecodes name no frame at the frame rate: %2"));
    add(summary.text_beside,
        NoteMarks::tr("1 marker's timecode has a bullet or other text beside it: %1"),
        NoteMarks::tr("%1 markers' timecodes have bullets or other text beside them: %2"));
    add(summary.no_timecodes, NoteMarks::tr("1 marker has no timecode: %1"),
        NoteMarks::tr("%1 markers have no timecode: %2"));
    add(summary.ranges, NoteMarks::tr("1 marker's timecode is a range: %1"),
        NoteMarks::tr("%1 markers' timecodes are ranges: %2"));
    add(summary.two_notes, NoteMarks::tr("1 line holds two notes: %1"),
        NoteMarks::tr("%1 lines hold two notes: %2"));
    add(summary.invisible,
        NoteMarks::tr("1 marker holds a TAB or a character that can't be seen: %1"),
        NoteMarks::tr("%1 markers hold TABs or characters that can't be seen: %2"));
    add(summary.quoted, NoteMarks::tr("1 line is quoted from an earlier mail: %1"),
        NoteMarks::tr("%1 lines are quoted from an earlier mail: %2"));
    add(summary.table_rows, NoteMarks::tr("1 line is a row of a table: %1"),
        NoteMarks::tr("%1 lines are rows of a table: %2"));
    return parts.join(QStringLiteral("; "));
}

// What stands under the notes: the count, in a glance.
QString tally(const markerlist::MarksSummary &summary)
{
    if (summary.blank)
        return {};
    QString told = summary.markers == 0 ? NoteMarks::tr("No line becomes a marker")
        : summary.markers == 1          ? NoteMarks::tr("1 line becomes a marker")
                               : NoteMarks::tr("%1 lines become markers").arg(summary.markers);
    const qsizetype to_look_at = summary.lines_to_look_at();
    if (to_look_at == 1)
        told += NoteMarks::tr(" \u00b7 1 needs a look");
    else if (to_look_at > 1)
        told += NoteMarks::tr(" \u00b7 %1 need a look").arg(to_look_at);
    return told;
}

// What the lines above the block leave: as much as its marks depend on.
markerlist::LinesAbove lines_above(const QTextBlock &block, QStringView delimiter)
{
    QTextBlock above = block;
    for (int read = 0; read < markerlist::lines_read_above && above.previous().isValid(); ++read)
        above = above.previous();
    markerlist::LinesAbove left;
    for (; above != block; above = above.next())
        markerlist::mark_lines(read_as_notes(above), delimiter, left);
    return left;
}

} // namespace

NoteMarks::~NoteMarks() = default;

NoteMarks::NoteMarks(NotesEditor *notes)
    : QObject(notes)
    , notes(notes)
    , delimiter(markerlist::resolve_delimiter({}))
{
    laid_out.setSingleShot(true);
    laid_out.setInterval(0);
    notes_changed.setSingleShot(true);
    notes_changed.setInterval(300);
    next_slice.setSingleShot(true);
    next_slice.setInterval(0);
    connect(&laid_out, &QTimer::timeout, this, &NoteMarks::mark_shown_lines);
    connect(&notes_changed, &QTimer::timeout, this, &NoteMarks::read_notes_anew);
    connect(&next_slice, &QTimer::timeout, this, &NoteMarks::read_on);

    // Each change is marked as it happens, before the editor paints it.
    // An edit ends the reading at once: the block it would go on with may be
    // gone.
    QTextDocument *document = notes->document();
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        mark_shown_lines();
        next_slice.stop();
        notes_changed.start();
    });
    connect(notes, &NotesEditor::pasted, this, &NoteMarks::mark_shown_lines);
    // After a fix, the count at once.
    connect(notes, &NotesEditor::told_changed, this, [this] {
        if (!this->notes->told().isEmpty()) {
            notes_changed.stop();
            read_notes_anew();
        }
    });
    connect(notes->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NoteMarks::mark_shown_lines);
    notes->installEventFilter(this);
    notes->viewport()->installEventFilter(this);
}

void NoteMarks::set_delimiter(const QString &resolved)
{
    if (resolved == delimiter)
        return;
    delimiter = resolved;
    notes->tell({}); // what a fix did is told no more
    mark_shown_lines();
    next_slice.stop();
    notes_changed.start();
}

void NoteMarks::set_rate(markerlist::FrameRate chosen)
{
    if (chosen == rate)
        return;
    rate = chosen;
    notes->tell({}); // what a fix did is told no more
    mark_shown_lines();
    next_slice.stop();
    notes_changed.start();
}

bool NoteMarks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (watched == notes->viewport()) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString tip = explanation_at(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, notes->viewport());
            return true;
        }
        break;
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        mark_shown_lines();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A hit test at a height where no line is (the document's margin, or below
// the last line) looks at every line of the notes, so the lines on screen are
// found from one hit on the first of them and then by their heights.
void NoteMarks::mark_shown_lines()
{
    QTextDocument *document = notes->document();
    if (!document->isLayoutEnabled()) {
        laid_out.start(); // nothing is laid out while a paste goes in
        return;
    }
    QList<QTextEdit::ExtraSelection> selections;
    if (!document->isEmpty()) {
        if (!looks || looks_of_palette != notes->palette().cacheKey()) {
            looks = std::make_unique<Looks>(notes->palette());
            looks_of_palette = notes->palette().cacheKey();
        }
        const QAbstractTextDocumentLayout *layout = document->documentLayout();
        const int scrolled = notes->verticalScrollBar()->value();
        const qreal shown_bottom = scrolled + notes->viewport()->height();
        const int first_line_y = std::max(0, int(std::ceil(document->documentMargin())) - scrolled);
        QTextBlock block = notes->cursorForPosition(QPoint(0, first_line_y)).block();
        // The lines above tell whether the first lines on screen continue a
        // note, and how wide the mail's lines run.
        markerlist::LinesAbove above = lines_above(block, delimiter);
        for (; block.isValid(); block = block.next()) {
            const QRectF shape = layout->blockBoundingRect(block);
            if (shape.height() <= 0 || shape.top() >= shown_bottom)
                break;
            const QString text = read_as_notes(block);
            for (const LineMark &mark : markerlist::mark_lines(text, delimiter, above, rate))
                select_mark(selections, block, text, mark, delimiter.size(), *looks);
        }
    }
    // Setting them repaints what they cover, so only when they change.
    if (!same_selections(selections, notes->extraSelections()))
        notes->setExtraSelections(selections);
}

void NoteMarks::read_notes_anew()
{
    read_so_far = {};
    read_next = notes->document()->begin();
    read_on();
}

void NoteMarks::read_on()
{
    QElapsedTimer slice;
    slice.start();
    for (; read_next.isValid(); read_next = read_next.next()) {
        if (slice.elapsed() >= 20) {
            next_slice.start();
            return;
        }
        markerlist::summarize_more(read_so_far, read_as_notes(read_next), delimiter, rate);
    }
    // Only the whole notes' count is told, never a part of it.
    // What a fix just did comes first, so that a screen reader tells it.
    const QString told = notes->told().isEmpty() ? QString() : notes->told() + u' ';
    notes->setAccessibleDescription(read_so_far.blank ? told : told + description(read_so_far));
    notes->set_tally(tally(read_so_far));
}

// The columns that the fix of the row at `position` leaves out, as the menu
// would make it: read from the whole notes, as a row's header may stand
// far above it.
QStringList NoteMarks::columns_left_out(int position) const
{
    const QString all = notes->toPlainText();
    const QList<LineMark> marks = markerlist::mark_lines(all, delimiter, rate);
    const auto after
        = std::upper_bound(marks.cbegin(), marks.cend(), position,
                           [](int at, const LineMark &mark) { return at < mark.begin; });
    const qsizetype line = std::max<qsizetype>(0, after - marks.cbegin() - 1);
    for (const markerlist::Fix &fix :
         markerlist::fixes_for_line(all, marks, line, delimiter, rate)) {
        if (fix.kind == markerlist::FixKind::table_row)
            return fix.columns_left_out;
    }
    return {};
}

QString NoteMarks::explanation_at(const QPoint &point) const
{
    // Only where a line is: elsewhere a hit test looks at every line.
    const QTextDocument *document = notes->document();
    const qreal y = point.y() + notes->verticalScrollBar()->value();
    if (y < document->documentMargin()
        || y >= document->documentLayout()->documentSize().height() - document->documentMargin())
        return {};
    const QTextCursor at = notes->cursorForPosition(point);
    markerlist::LinesAbove above = lines_above(at.block(), delimiter);
    const QString text = read_as_notes(at.block());
    const int in_block = at.positionInBlock();
    for (const LineMark &mark : markerlist::mark_lines(text, delimiter, above, rate)) {
        if (in_block >= mark.begin && in_block <= mark.begin + mark.length)
            return explanation(
                mark, text, delimiter, rate, [this] { return notes->toPlainText(); },
                [this, &at] { return columns_left_out(at.position()); });
    }
    return {};
}
