#include "note_fixes.h"

#include "character_names.h"
#include "frame_rate_names.h"
#include "notes_editor.h"

#include "notes/line_marks.h"
#include "notes/marker_reading.h"
#include "timecode/characters.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

using markerlist::Fix;
using markerlist::FixKind;
using markerlist::LineKind;
using markerlist::LineMark;
using markerlist::Reading;

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// A whole line, quoted no wider than a menu can show beside the window.
QString quoted_start(const QString &line)
{
    constexpr qsizetype shown = 48;
    return quoted(line.size() <= shown ? line : line.left(shown).trimmed() + u'\u2026');
}

// The line of the marks that holds the position.
qsizetype line_at(const QList<LineMark> &marks, int position)
{
    const auto after
        = std::upper_bound(marks.cbegin(), marks.cend(), position,
                           [](int at, const LineMark &mark) { return at < mark.begin; });
    return std::max<qsizetype>(0, after - marks.cbegin() - 1);
}

// What a fix of the delimiter does to one line.
QString delimiter_fix_text(const Fix &fix)
{
    const QString wanted = quoted(fix.written);
    QStringList replaced;
    if (fix.replaced == u'\t')
        replaced << NoteFixes::tr("the TAB");
    else if (fix.replaced == u'\u2013')
        replaced << NoteFixes::tr("the en dash");
    else if (fix.replaced == u'\u2014')
        replaced << NoteFixes::tr("the em dash");
    else if (fix.replaced == u'\uFF5C')
        replaced << NoteFixes::tr("the full-width bar");
    else if (!fix.replaced.isEmpty())
        replaced << quoted(fix.replaced);
    // Named, as quotes around them would show nothing.
    for (const QChar c : fix.invisible)
        replaced << invisible_character_name(c);
    const QString separator = replaced.isEmpty()
        ? NoteFixes::tr("put %1 after the timecode").arg(wanted)
        : NoteFixes::tr("replace %1 with %2").arg(replaced.join(NoteFixes::tr(" and ")), wanted);
    if (fix.removed.isEmpty())
        return separator;
    return NoteFixes::tr("Delete %1 and %2").arg(quoted(fix.removed), separator);
}

QString text_beside_fix_text(const Fix &fix)
{
    if (fix.removed_after.isEmpty())
        return NoteFixes::tr("Delete %1 before the timecode").arg(quoted(fix.removed));
    if (fix.removed.isEmpty())
        return NoteFixes::tr("Delete %1 after the timecode").arg(quoted(fix.removed_after));
    return NoteFixes::tr("Delete %1 and %2 around the timecode")
        .arg(quoted(fix.removed), quoted(fix.removed_after));
}

// What an invisible fix does to its line: TABs made spaces, the rest deleted.
QString invisible_fix_text(const Fix &fix)
{
    qsizetype tabs = 0;
    for (const markerlist::Edit &edit : fix.edits)
        tabs += edit.text.isEmpty() ? 0 : 1;
    QStringList deleted;
    for (const QChar c : fix.invisible) {
        if (c != u'\t')
            deleted << invisible_character_name(c);
    }
    const QString replaced = tabs == 1 ? NoteFixes::tr("Replace the TAB with a space")
                                       : NoteFixes::tr("Replace the %1 TABs with spaces").arg(tabs);
    if (deleted.isEmpty())
        return replaced;
    const QString names = deleted.join(NoteFixes::tr(" and "));
    if (tabs == 0)
        return NoteFixes::tr("Delete %1").arg(names);
    return NoteFixes::tr("%1 and delete %2").arg(replaced, names);
}

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// What the fix does to its line.
QString fix_text(const Fix &fix, qsizetype lines_joined)
{
    switch (fix.kind) {
    case FixKind::delimiter:
        return capitalized(delimiter_fix_text(fix));
    case FixKind::text_beside:
        return text_beside_fix_text(fix);
    case FixKind::timecode:
        switch (fix.reading) {
        case Reading::dot_as_frames:
            return NoteFixes::tr("Read \".\" as \":\", non-drop frame: %1").arg(fix.written);
        case Reading::dot_as_drop_frame:
            return NoteFixes::tr("Read \".\" as \";\", drop frame: %1").arg(fix.written);
        case Reading::hours_minutes_seconds:
            return NoteFixes::tr("Read %1 as hours, minutes, seconds: %2")
                .arg(fix.removed, fix.written);
        case Reading::minutes_seconds_frames:
            return NoteFixes::tr("Read %1 as minutes, seconds, frames: %2")
                .arg(fix.removed, fix.written);
        case Reading::next_frame:
            return NoteFixes::tr("Move %1, which drop frame skips, to the next frame: %2")
                .arg(fix.removed, fix.written);
        case Reading::without_drop_frame:
            return NoteFixes::tr("Write %1 without drop frame: %2").arg(fix.removed, fix.written);
        case Reading::written_out:
        case Reading::none:
            break;
        }
        return NoteFixes::tr("Write %1 as %2").arg(fix.removed, fix.written);
    case FixKind::join:
        return lines_joined == 1
            ? NoteFixes::tr("Join the line that continues this note to it")
            : NoteFixes::tr("Join the %1 lines that continue this note to it").arg(lines_joined);
    case FixKind::delete_line:
        return NoteFixes::tr("Delete this line, which holds no timecode");
    case FixKind::invisible:
        return invisible_fix_text(fix);
    case FixKind::split:
        return NoteFixes::tr("Split the line before %1, where a second note starts")
            .arg(fix.written);
    case FixKind::range:
        return NoteFixes::tr("Move the range's end into the comment: %1").arg(quoted(fix.written));
    case FixKind::delete_quoted:
        return NoteFixes::tr("Delete this line, quoted from an earlier mail");
    case FixKind::delete_this_line:
        return NoteFixes::tr("Delete this line");
    case FixKind::table_row:
        return NoteFixes::tr("Make this row a note line: %1").arg(quoted_start(fix.written));
    }
    return {};
}

// What the fix does to all `count` lines alike.
QString fix_all_text(const Fix &fix, qsizetype count)
{
    switch (fix.kind) {
    case FixKind::delimiter: {
        if (fix.removed.isEmpty()) {
            const QString wanted = quoted(fix.written);
            if (fix.replaced == u'\u2013')
                return NoteFixes::tr("Replace %1 en dashes with %2").arg(count).arg(wanted);
            if (fix.replaced == u'\u2014')
                return NoteFixes::tr("Replace %1 em dashes with %2").arg(count).arg(wanted);
            if (fix.replaced == u'\uFF5C')
                return NoteFixes::tr("Replace %1 full-width bars with %2").arg(count).arg(wanted);
            if (fix.replaced == u'\t')
                return NoteFixes::tr("Replace %1 TABs with %2").arg(count).arg(wanted);
        }
        // Alike by what can be seen: the name of all says that alone.
        Fix seen = fix;
        seen.invisible.clear();
        return NoteFixes::tr("%1 in %2 lines")
            .arg(capitalized(delimiter_fix_text(seen)))
            .arg(count);
    }
    case FixKind::text_beside:
        return NoteFixes::tr("%1 in %2 lines").arg(text_beside_fix_text(fix)).arg(count);
    case FixKind::timecode:
        switch (fix.reading) {
        case Reading::dot_as_frames:
            return NoteFixes::tr("Read \".\" as \":\", non-drop frame, in %1 timecodes").arg(count);
        case Reading::dot_as_drop_frame:
            return NoteFixes::tr("Read \".\" as \";\", drop frame, in %1 timecodes").arg(count);
        case Reading::hours_minutes_seconds:
            return NoteFixes::tr("Read %1 timecodes as hours, minutes, seconds").arg(count);
        case Reading::minutes_seconds_frames:
            return NoteFixes::tr("Read %1 timecodes as minutes, seconds, frames").arg(count);
        case Reading::next_frame:
            return NoteFixes::tr("Move %1 timecodes that drop frame skips to the next frame")
                .arg(count);
        case Reading::without_drop_frame:
            return NoteFixes::tr("Write %1 timecodes without drop frame").arg(count);
        case Reading::written_out:
        case Reading::none:
            break;
        }
        return NoteFixes::tr("Write %1 timecodes as hh:mm:ss:ff").arg(count);
    case FixKind::join:
        return NoteFixes::tr("Join the rest of %1 wrapped notes to them").arg(count);
    case FixKind::delete_line:
        return NoteFixes::tr("Delete %1 lines that hold no timecode").arg(count);
    case FixKind::invisible:
        if (fix.like == u"tabs")
            return NoteFixes::tr("Replace the TABs in %1 lines with spaces").arg(count);
        if (fix.like == u"invisible")
            return NoteFixes::tr("Delete the invisible characters in %1 lines").arg(count);
        return NoteFixes::tr("Replace TABs with spaces and delete invisible characters in %1 lines")
            .arg(count);
    case FixKind::split:
        return NoteFixes::tr("Split %1 lines that hold two notes").arg(count);
    case FixKind::range:
        return NoteFixes::tr("Move the ends of %1 ranges into their comments").arg(count);
    case FixKind::delete_quoted:
        return NoteFixes::tr("Delete %1 lines quoted from an earlier mail").arg(count);
    case FixKind::delete_this_line:
        break; // never alike
    case FixKind::table_row:
        return NoteFixes::tr("Make every row of the table a note line (%1 rows)").arg(count);
    }
    return fix_text(fix, 1);
}

// What a fix named `name` did, for the screen reader: with what a row's
// note line left out, which the menu has no room to say.
QString done_text(const QString &name, const Fix &fix)
{
    if (fix.columns_left_out.isEmpty())
        return name;
    return NoteFixes::tr("%1, leaving out %2").arg(name, columns_named(fix.columns_left_out));
}

// Lines, not timecodes, are counted: a range's end moves with its start.
QString hours_text(qsizetype lines, int hours)
{
    if (lines == 1)
        return hours > 0 ? NoteFixes::tr("Move 1 line one hour later")
                         : NoteFixes::tr("Move 1 line one hour earlier");
    return hours > 0 ? NoteFixes::tr("Move %1 lines one hour later").arg(lines)
                     : NoteFixes::tr("Move %1 lines one hour earlier").arg(lines);
}

// The lines whose timecodes the edits move.
qsizetype lines_moved(const QList<LineMark> &marks, const QList<markerlist::Edit> &edits)
{
    qsizetype lines = 0;
    qsizetype last = -1;
    for (const markerlist::Edit &edit : edits) {
        const qsizetype line = line_at(marks, int(edit.begin));
        lines += line != last ? 1 : 0;
        last = line;
    }
    return lines;
}

} // namespace

NoteFixes::NoteFixes(NotesEditor *notes)
    : QObject(notes)
    , notes(notes)
    , delimiter(markerlist::resolve_delimiter({}))
    , next_line(new QAction(tr("Next line that needs a look"), this))
    , previous_line(new QAction(tr("Previous line that needs a look"), this))
{
    // The keys of spell checkers and IDEs for the next and previous problem.
    next_line->setShortcut(Qt::Key_F8);
    previous_line->setShortcut(Qt::SHIFT | Qt::Key_F8);
    for (QAction *action : {next_line, previous_line}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        notes->addAction(action);
    }
    connect(next_line, &QAction::triggered, this, [this] { go_to_line_to_look_at(1); });
    connect(previous_line, &QAction::triggered, this, [this] { go_to_line_to_look_at(-1); });
    connect(notes, &NotesEditor::menu_opening, this, &NoteFixes::add_fixes);
}

void NoteFixes::set_delimiter(const QString &resolved)
{
    delimiter = resolved;
}

void NoteFixes::set_rate(markerlist::FrameRate chosen)
{
    rate = chosen;
}

void NoteFixes::add_fixes(QMenu *menu, int position)
{
    QAction *first = menu->actions().value(0);
    const auto add = [menu, first](const QString &text) {
        auto *action = new QAction(text, menu);
        menu->insertAction(first, action);
        return action;
    };

    // As the button reads the notes; position for position the document.
    const QString text = notes->toPlainText();
    const QList<LineMark> marks = markerlist::mark_lines(text, delimiter, rate);
    const qsizetype line = line_at(marks, position);
    for (const Fix &fix : markerlist::fixes_for_line(text, marks, line, delimiter, rate)) {
        const QString name = fix_text(fix, fix.edits.size());
        connect(add(name), &QAction::triggered, this,
                [this, fix, done = done_text(name, fix)] { make(fix.edits, done); });
        qsizetype count = 0;
        const Fix all = markerlist::all_alike(text, marks, fix, delimiter, &count, rate);
        if (count > 1) {
            const QString all_name = fix_all_text(fix, count);
            connect(add(all_name), &QAction::triggered, this,
                    [this, all, done = done_text(all_name, all)] { make(all.edits, done); });
        }
    }

    // Another delimiter, where it makes every note a marker and keeps every
    // marker there is. Not an edit of the notes.
    const QString instead = markerlist::delimiter_for(
        QStringView(text).sliced(marks[line].begin, marks[line].length), marks[line]);
    if (!instead.isEmpty() && markerlist::makes_every_note_a_marker(text, delimiter, instead)) {
        connect(add(tr("Type %1 in the Delimiter field").arg(quoted(instead))), &QAction::triggered,
                this, [this, instead] { emit delimiter_chosen(instead); });
    }
    if (first != menu->actions().value(0))
        menu->insertSeparator(first);

    menu->insertAction(first, next_line);
    menu->insertAction(first, previous_line);
    for (const int hours : {1, -1}) {
        const QList<markerlist::Edit> moved = markerlist::hours_moved(text, marks, hours);
        if (moved.isEmpty())
            continue;
        const QString done = hours_text(lines_moved(marks, moved), hours);
        connect(add(done), &QAction::triggered, this, [this, moved, done] { make(moved, done); });
    }
    if (rate != markerlist::FrameRate::unset) {
        connect(add(tr("Move every timecode by\u2026")), &QAction::triggered, this,
                &NoteFixes::move_by_offset, Qt::QueuedConnection); // after the menu closes
    }
    menu->insertSeparator(first);
}

// Asks for the offset, moves, and says what it moved and what it left.
void NoteFixes::move_by_offset()
{
    const QString title = tr("Move every timecode");
    bool ok = false;
    const QString typed = QInputDialog::getText(
        notes, title,
        tr("The frame rate is %1.\nType + for later or - for earlier, then hh:mm:ss:ff, as in "
           "+00:59:59:00 or -00:00:10:00:")
            .arg(frame_rate_name(rate)),
        QLineEdit::Normal, {}, &ok);
    if (!ok)
        return;
    const std::optional<qint64> frames = markerlist::offset_frames(typed, rate);
    if (!frames) {
        QMessageBox::warning(notes, tr("Error"),
                             tr("%1 is no offset at %2: type + or -, then hh:mm:ss:ff, as in "
                                "+00:59:59:00.")
                                 .arg(quoted(typed.trimmed()), frame_rate_name(rate)));
        return;
    }
    const QString text = notes->toPlainText();
    const markerlist::TimecodesMoved moved = markerlist::timecodes_moved(
        text, markerlist::mark_lines(text, delimiter, rate), *frames, rate);
    const QString offset = typed.trimmed();
    QString done = moved.lines == 1 ? tr("Moved 1 line by %1").arg(offset)
                                    : tr("Moved %1 lines by %2").arg(moved.lines).arg(offset);
    if (moved.left == 1)
        done += tr("; 1 line left as it was, as it would leave the day");
    else if (moved.left > 1)
        done += tr("; %1 lines left as they were, as they would leave the day").arg(moved.left);
    if (!moved.edits.isEmpty())
        make(moved.edits, done);
    QMessageBox::information(notes, title, done + u'.');
}

// One step for Undo; the cursor, which the document moves with the text,
// and the view stay where the user was: the cursor's line, or where it is
// not on screen the line first on screen, stays where it stood, even where
// lines above it are joined or deleted.
void NoteFixes::make(const QList<markerlist::Edit> &edits, const QString &done)
{
    QScrollBar *scroll = notes->verticalScrollBar();
    const int scrolled_across = notes->horizontalScrollBar()->value();
    QTextCursor anchor = notes->textCursor();
    if (!notes->viewport()->rect().contains(notes->cursorRect(anchor))) {
        // At the document's margin, a hit test would look at every line.
        const int margin = int(std::ceil(notes->document()->documentMargin()));
        anchor = notes->cursorForPosition(QPoint(0, std::max(0, margin - scroll->value())));
    }
    anchor.clearSelection();
    const int anchor_at = notes->cursorRect(anchor).top();
    QTextCursor cursor(notes->document());
    cursor.beginEditBlock();
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        cursor.setPosition(int(edit->begin));
        cursor.setPosition(int(edit->begin + edit->length), QTextCursor::KeepAnchor);
        cursor.insertText(edit->text);
    }
    cursor.endEditBlock();
    scroll->setValue(scroll->value() + notes->cursorRect(anchor).top() - anchor_at);
    notes->horizontalScrollBar()->setValue(scrolled_across);
    notes->tell(tr("Done: %1.").arg(done));
}

void NoteFixes::go_to_line_to_look_at(int step)
{
    const QString text = notes->toPlainText();
    const QList<LineMark> marks = markerlist::mark_lines(text, delimiter, rate);
    const qsizetype from = line_at(marks, notes->textCursor().position());
    // Round the notes, as spell checkers do, back to the line itself.
    for (qsizetype i = 1; i <= marks.size(); ++i) {
        const qsizetype line = ((from + step * i) % marks.size() + marks.size()) % marks.size();
        if (markerlist::needs_a_look(marks[line])) {
            QTextCursor cursor = notes->textCursor();
            cursor.setPosition(int(marks[line].begin));
            notes->setTextCursor(cursor);
            return;
        }
    }
    QApplication::beep();
    notes->tell(tr("No line needs a look."));
}
