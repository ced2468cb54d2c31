#pragma once

#include "timecode/frame_rates.h"

#include <QString>
#include <QTextEdit>

class QMenu;

// The notes editor: a QTextEdit that holds plain text only. Pasted or dropped
// content comes from a stranger's e-mail, so it is read as text
// (markerlist::pasted_text) and never handed to Qt's rich text, which would
// open what it names and lay out its tables at a cost that doubles with
// every level of nesting.
//
// Under the text, in a strip of its own that no line scrolls into, it shows
// a line of its own: what the notes will come to.
class NotesEditor : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesEditor)

public:
    NotesEditor();

    void set_tally(const QString &tally);

    // The delimiter that the rows of a pasted table of notes are joined
    // with, resolved; " | " until it is set.
    void set_delimiter(const QString &resolved) { delimiter = resolved; }
    // The rate by which a long paste's first line to look at is found.
    void set_rate(markerlist::FrameRate chosen) { rate = chosen; }
    QString tally() const { return shown_tally; }

    // What a step that the user took from the menu did, for a screen reader:
    // told until the notes change again.
    void tell(const QString &done);
    QString told() const { return done; }

signals:
    // A paste or drop is in, and laid out.
    void pasted();
    // The context menu for the line at `position` is about to open: items
    // added to it come before Qt's own.
    void menu_opening(QMenu *menu, int position);
    void told_changed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void make_room_for_tally();
    void open_menu(const QPoint &at, int position);

    QString shown_tally;
    QString done;
    QString delimiter;
    markerlist::FrameRate rate = markerlist::FrameRate::unset;
};
