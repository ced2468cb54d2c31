#pragma once

#include "notes/line_marks.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTimer>

#include <memory>

class NotesEditor;

// Shows in the notes editor what each line will come to before anything is
// saved: a marker's timecode set off from its comment, lines that give no
// marker quiet, notes that will be dropped standing out, a timecode Media
// Composer may not read underlined, each explained in a tooltip; under the
// notes, how many lines become markers and how many need a look; and all of
// it in the editor's accessible description. The rules are
// markerlist::mark_lines; this only draws them.
//
// The marks are extra selections of the lines on screen alone, drawn without
// touching the document or its layout: not an edit, nothing for Undo, and a
// cost that does not grow with the notes. They are made before the editor
// paints what changed, so that it paints once, marks and all.
class NoteMarks : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteMarks)

public:
    explicit NoteMarks(NotesEditor *notes);
    ~NoteMarks() override;

    struct Looks;

    // The delimiter as the button resolves it.
    void set_delimiter(const QString &delimiter);
    // The sequence's frame rate, which each timecode is checked against.
    void set_rate(markerlist::FrameRate rate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark_shown_lines();
    void read_notes_anew();
    void read_on();
    QString explanation_at(const QPoint &point) const;
    QStringList columns_left_out(int position) const;

    NotesEditor *notes;
    QString delimiter;
    markerlist::FrameRate rate = markerlist::FrameRate::unset;
    // Made from the palette once, as it takes a few thousand steps.
    std::unique_ptr<Looks> looks;
    qint64 looks_of_palette = 0;
    // While a paste goes in unlaid out, the lines on screen are marked once
    // it is in.
    QTimer laid_out;
    // The description and the tally read all the notes, so they wait for
    // typing to pause, and read them in slices that never hold the window up.
    QTimer notes_changed;
    QTimer next_slice;
    markerlist::MarksSummary read_so_far;
    QTextBlock read_next;
};
