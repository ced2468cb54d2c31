#pragma once

#include <QString>
#include <QTextEdit>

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
    QString tally() const { return shown_tally; }

signals:
    // A paste or drop is in, and laid out.
    void pasted();

protected:
    bool event(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void make_room_for_tally();

    QString shown_tally;
};
