#pragma once

#include "notes/line_fixes.h"

#include <QObject>
#include <QString>

class NotesEditor;
class QAction;
class QMenu;

// Fixes, from the notes editor's context menu, what the marks show: the
// line's own fix, the same fix on every line like it, the delimiter that
// makes every note a marker, and every timecode an hour later or earlier,
// or, at a set frame rate, by an offset the user types.
// Each is an edit the user could have typed, one step for Undo, which leaves
// the cursor and the view where they were. F8 and Shift+F8 go to the next
// and the previous line that needs a look. The rules are markerlist's; this
// only offers and makes them.
class NoteFixes : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteFixes)

public:
    explicit NoteFixes(NotesEditor *notes);

    // The delimiter as the button resolves it.
    void set_delimiter(const QString &delimiter);
    // The sequence's frame rate, unset or not.
    void set_rate(markerlist::FrameRate rate);

signals:
    // The user chose to type this in the Delimiter field.
    void delimiter_chosen(const QString &delimiter);

private:
    void add_fixes(QMenu *menu, int position);
    void make(const QList<markerlist::Edit> &edits, const QString &done);
    void go_to_line_to_look_at(int step);
    void move_by_offset();

    NotesEditor *notes;
    QString delimiter;
    markerlist::FrameRate rate = markerlist::FrameRate::unset;
    QAction *next_line;
    QAction *previous_line;
};
