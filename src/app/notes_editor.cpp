#include "notes_editor.h"

#include <QImage>
#include <QList>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// Deletes the images between two positions of the document, in one step of
// the caller's edit block.
void remove_images(QTextDocument *document, int from, int to)
{
    QList<std::pair<int, int>> images; // position, length
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat() && fragment.position() >= from
                && fragment.position() < to)
                images.append({fragment.position(), fragment.length()});
        }
    }
    // From the end, so that the positions still to come stay valid.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        QTextCursor cursor(document);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

} // namespace

// Every resource that rich text asks for is answered here, with something
// harmless: Qt's own fallback would read a file named by the text, decode a
// data: URL, or, on Windows, connect to the host of a network path.
QVariant NotesEditor::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(name);
    if (type == QTextDocument::ImageResource) {
        // A real image, so that Qt doesn't try the name as a file itself.
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return QByteArray(); // an empty style sheet
}

void NotesEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // Only HTML and plain text are taken; image data is never looked at.
    // Markdown goes in as the plain text it is: read as Markdown it would join
    // the note lines into one paragraph, and its inline HTML would be read by
    // a document that loads what it names.
    QMimeData usable;
    const QString rich_text = QStringLiteral("application/x-qrichtext");
    if (source->hasFormat(rich_text))
        usable.setData(rich_text, source->data(rich_text));
    if (source->hasHtml())
        usable.setHtml(source->html());
    if (source->hasText())
        usable.setText(source->text());
    else if (source->hasFormat(QStringLiteral("text/markdown")))
        usable.setText(QString::fromUtf8(source->data(QStringLiteral("text/markdown"))));
    if (usable.formats().isEmpty())
        return; // Qt 6.4's own insertion crashes on data with no format at all

    // One edit block: the layout sees the paste only once its images are gone,
    // and one undo takes the whole paste back.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    QTextEdit::insertFromMimeData(&usable);
    remove_images(document(), start, textCursor().position());
    cursor.endEditBlock();
}
