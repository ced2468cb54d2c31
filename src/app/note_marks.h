#pragma once

#include "line_marks.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTimer>

class QTextEdit;

// Shows in the notes editor what each line will come to before anything is
// saved: a marker's timecode set off from its comment, lines that give no
// marker quiet, notes that will be dropped standing out, a timecode Media
// Composer may not read underlined, each explained in a tooltip, and all of
// it in the editor's accessible description. The rules are
// markerlist::mark_lines; this only draws them.
//
// The marks are extra selections of the lines on screen alone, drawn without
// touching the document or its layout: not an edit, nothing for Undo, and a
// cost that does not grow with the notes.
class NoteMarks : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteMarks)

public:
    explicit NoteMarks(QTextEdit *notes);

    // The delimiter as the button resolves it.
    void set_delimiter(const QString &delimiter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark_shown_lines();
    void read_notes_anew();
    void read_on();
    QString explanation_at(const QPoint &point) const;
    bool follows_marker(const QTextBlock &block) const;

    QTextEdit *notes;
    QString delimiter;
    // Gathers the changes of one pass of the event loop into one re-mark.
    QTimer shown_lines_changed;
    // The description reads all the notes, so it waits for typing to pause,
    // and reads them in slices that never hold the window up.
    QTimer notes_changed;
    QTimer next_slice;
    markerlist::MarksSummary read_so_far;
    QTextBlock read_next;
};
