#include "notes_editor.h"

#include "pasted_text.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>

NotesEditor::NotesEditor()
{
    setAcceptRichText(false);
    // Laying out a line costs a third less without the typographic shaping
    // that Latin text never needs; scripts that need it are still shaped.
    QFont shown = font();
    shown.setStyleStrategy(QFont::PreferNoShaping);
    setFont(shown);
}

bool NotesEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source && markerlist::offers_text(*source);
}

void NotesEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const QString text = markerlist::pasted_text(*source);
    if (text.isEmpty())
        return;

    // Laid out as it is inserted, a large paste costs twice what laying it
    // out once afterwards does. Not so for a small paste into long notes:
    // the whole document is laid out again afterwards.
    QTextDocument *notes = document();
    QTextCursor cursor = textCursor();
    {
        const auto layout_again = qScopeGuard([notes] { notes->setLayoutEnabled(true); });
        if (text.size() >= notes->characterCount())
            notes->setLayoutEnabled(false);
        cursor.insertText(text); // one step for Undo, the replaced selection included
    }
    setTextCursor(cursor); // and scrolls to it
}
