#pragma once

#include <QTextEdit>

// The notes editor: a QTextEdit that takes formatted text from an e-mail as
// text only. Pasted or dropped content comes from a stranger, so nothing it
// names (images, style sheets, backgrounds) is ever opened, read, decoded or
// fetched, and the images it holds are left out.
class NotesEditor : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesEditor)

public:
    NotesEditor() = default;

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
