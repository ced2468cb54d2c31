#pragma once

#include <QTextEdit>

// The notes editor: a QTextEdit that holds plain text only. Pasted or dropped
// content comes from a stranger's e-mail, so it is read as text
// (markerlist::pasted_text) and never handed to Qt's rich text, which would
// open what it names and lay out its tables at a cost that doubles with
// every level of nesting.
class NotesEditor : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesEditor)

public:
    NotesEditor();

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
