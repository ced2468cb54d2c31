// libFuzzer target for the paste path: data pasted or dropped into the real
// notes editor, shown on Qt's offscreen platform, in every format the editor
// takes. A slow input is as much a finding as a crash (-timeout): a format
// that still reached Qt's rich text, whose layout doubles in cost with every
// level of nested tables, would be found that way.
//
// Input: byte 0 says what the data holds, the rest is the content, the same
// UTF-8 bytes in each format it names: bit 0 Qt's rich text, bit 1 HTML
// (also when no format bit is set), bit 2 plain text, bit 3 Markdown; bit 4
// drops the data instead of pasting it; bit 5 joins the rows of a table of
// notes with "-", a delimiter that notes hold, instead of " | ".
#include "app/note_marks.h"
#include "app/notes_editor.h"
#include "notes/pasted_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMimeData>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool property, const char *what)
{
    if (!property) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// The plain text of what the editor holds once the text is inserted: Qt ends
// a paragraph at CR LF, CR, LF, U+2029 and its frame marks, and gives line
// separators and no-break spaces back as LF and space.
QString as_the_editor_holds_it(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : text) {
        switch (c.unicode()) {
        case u'\r':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0:
        case 0xFDD1:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

void drop(QWidget *target, QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
    delete data;
}

// Made once and never destroyed: Qt's own teardown at exit runs in an order
// that a widget outliving it does not survive.
NotesEditor *shown_editor()
{
    static NotesEditor *editor = [] {
        static int argc = 1;
        static char name[] = "fuzz_paste";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        auto *shown = new NotesEditor;
        new NoteMarks(shown); // as in the window: the marks follow every paste
        shown->resize(600, 400);
        shown->show();
        return shown;
    }();
    return editor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    NotesEditor *editor = shown_editor();
    const unsigned formats = (data[0] & 0x0F) ? data[0] & 0x0F : 0x02;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    auto *mime = new QMimeData;
    if (formats & 0x01)
        mime->setData(QStringLiteral("application/x-qrichtext"), content);
    if (formats & 0x02)
        mime->setData(QStringLiteral("text/html"), content);
    if (formats & 0x04)
        mime->setData(QStringLiteral("text/plain"), content);
    if (formats & 0x08)
        mime->setData(QStringLiteral("text/markdown"), content);
    // Rows of a table of notes are joined with the delimiter in force.
    const QString delimiter = (data[0] & 0x20) ? QStringLiteral("-") : QStringLiteral(" | ");
    editor->set_delimiter(delimiter);
    const QString expected = markerlist::pasted_text(*mime, delimiter);
    const QString html = QString::fromUtf8(content);
    check(markerlist::html_to_text(html).size() <= html.size(), "text no longer than its HTML");

    if (data[0] & 0x10) {
        drop(editor->viewport(), mime);
    } else {
        QApplication::clipboard()->setMimeData(mime);
        editor->paste();
    }
    // What the window does next: handle what is queued and draw what is shown.
    QCoreApplication::processEvents();
    editor->viewport()->repaint();

    check(editor->toPlainText() == as_the_editor_holds_it(expected), "the editor holds the text");
    for (const QTextEdit::ExtraSelection &mark : editor->extraSelections())
        check(mark.cursor.hasSelection()
                  && mark.cursor.selectionEnd() < editor->document()->characterCount(),
              "each mark covers some of the notes");
    editor->undo();
    check(editor->toPlainText().isEmpty(), "one undo takes the paste back");
    editor->clear();
    return 0;
}
