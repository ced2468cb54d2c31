#include "notes_editor.h"

#include "character_names.h"

#include "notes/line_marks.h"
#include "notes/marker_reading.h"
#include "notes/pasted_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int tally_padding = 2;

} // namespace

NotesEditor::NotesEditor()
{
    setAcceptRichText(false);
    // Laying out a line costs a third less without the typographic shaping
    // that Latin text never needs; scripts that need it are still shaped.
    QFont shown = font();
    shown.setStyleStrategy(QFont::PreferNoShaping);
    setFont(shown);
    make_room_for_tally();
    delimiter = markerlist::resolve_delimiter({});
    connect(document(), &QTextDocument::contentsChanged, this, [this] { tell({}); });
}

void NotesEditor::tell(const QString &told)
{
    if (told == done)
        return;
    done = told;
    emit told_changed();
}

void NotesEditor::set_tally(const QString &tally)
{
    if (tally == shown_tally)
        return;
    shown_tally = tally;
    update();
}

void NotesEditor::make_room_for_tally()
{
    setViewportMargins(0, 0, 0, fontMetrics().height() + 2 * tally_padding);
}

bool NotesEditor::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        make_room_for_tally();
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        // The strip between the text and the frame, in the colours of the
        // text, so that it reads as part of the editor.
        const QRect text_area = viewport()->geometry();
        const QRect strip(text_area.left(), text_area.bottom() + 1, text_area.width(),
                          viewportMargins().bottom());
        QPainter painter(this);
        painter.fillRect(strip, palette().brush(QPalette::Base));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(strip.adjusted(tally_padding * 2, 0, -tally_padding * 2, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown_tally);
    }
    return handled;
}

void NotesEditor::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 opens the context menu on every platform, as on Windows.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        open_menu(cursorRect().bottomLeft(), textCursor().position());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// By mouse, for the line under it; by keyboard, for the cursor's line.
void NotesEditor::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        open_menu(event->pos(), cursorForPosition(event->pos()).position());
    else
        open_menu(cursorRect().bottomLeft(), textCursor().position());
}

void NotesEditor::open_menu(const QPoint &at, int position)
{
    if (QApplication::activePopupWidget())
        return; // the platform's Shift+F10 besides ours
    QMenu *menu = createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    emit menu_opening(menu, position);
    menu->popup(viewport()->mapToGlobal(at));
}

bool NotesEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source && markerlist::offers_text(*source);
}

void NotesEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    QStringList left_out;
    const QString text = markerlist::pasted_text(*source, delimiter, &left_out);
    if (text.isEmpty())
        return;

    // Laid out as it is inserted, a large paste costs twice what laying it
    // out once afterwards does. Not so for a small paste into long notes:
    // the whole document is laid out again afterwards.
    QTextDocument *notes = document();
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const bool large = text.size() >= notes->characterCount();
    {
        const auto layout_again = qScopeGuard([notes] { notes->setLayoutEnabled(true); });
        if (large)
            notes->setLayoutEnabled(false);
        cursor.insertText(text); // one step for Undo, the replaced selection included
        // A paste longer than the view is shown from its first line that
        // needs a look, or its first line, not from its end, a signature.
        const qsizetype lines = std::count(text.cbegin(), text.cend(), u'\n') + 1;
        const int line_height = std::max(1, fontMetrics().lineSpacing());
        if (lines > viewport()->height() / line_height) {
            const qsizetype first = markerlist::first_line_to_look_at(text, delimiter, rate);
            cursor.setPosition(start + int(std::max<qsizetype>(first, 0)));
        }
        // Before the layout is back: the editor's own cursor stands at the
        // paste's end, and to repaint it there Qt would lay out every line
        // above it, most of a large paste's cost.
        setTextCursor(cursor);
    }
    ensureCursorVisible(); // lays out the lines down to it alone
    emit pasted();
    // Said once for the whole paste, as no row is left to say it.
    if (!left_out.isEmpty())
        tell(tr("Pasted the table's rows as note lines, leaving out %1.")
                 .arg(columns_named(left_out)));
}
