#include "app/palvrin.h"
#include "formats/avid_marker_list.h"
#include "notes/pasted_text.h"

#include "platform.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {

// A PNG that says it is 60000 × 60000 pixels: 13 GB once decoded. Qt's image
// reader refuses it with a warning, which tells that something decoded it.
const QByteArray image_bomb = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAYAAACA0nVCAAAADElEQVR4nGNgoAwAAABAAAG3NHzvAAAAAElFTkSuQmCC");

// Clipboard or drag data that records which of its formats were read.
class WatchedMimeData : public QMimeData
{
public:
    mutable QStringList read;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        read << format;
        return QMimeData::retrieveData(format, type);
    }
};

QStringList decoding_warnings;

void collect_decoding_warnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains("Rejecting image"))
        decoding_warnings << message;
}

// Hands the data to the editor as a paste (Ctrl+V) or as a drop, the two ways
// a user brings in content from another program.
void deliver(QTextEdit *editor, QMimeData *data, const QString &how)
{
    if (how == "drop") {
        QWidget *target = editor->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        delete data;
        return;
    }
    QApplication::clipboard()->setMimeData(data); // takes it
    editor->setFocus();
    if (how != "menu paste") {
        QTest::keySequence(editor, QKeySequence::Paste);
        return;
    }
    // The context menu's Paste, which no key handler follows.
    const QPoint at = editor->cursorRect().center();
    QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, at, editor->mapToGlobal(at));
    QApplication::sendEvent(editor, &menu_key);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = menu->findChild<QAction *>("edit-paste");
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    menu->close();
}

// What mail clients put beside their HTML: their own idea of its text, here
// with the list markers some of them keep. The HTML must win.
const QString plain_text_as_clients_write_it
    = "\u00b7       01:05:40:20 | Dip in the music\n1.\t01:10:00:00 | Cut the second take";

// The notes that the text gives, as "timecode | comment".
QStringList notes_in(const QString &text)
{
    QStringList notes;
    for (const QString &line : markerlist::build_marker_lines(text, "V1", " | ", "white", "S")) {
        // A TAB in a comment stays there: the comment runs to the last field.
        const QStringList fields = line.split('\t');
        notes << fields.value(1) + " | " + fields.mid(4, fields.size() - 5).join('\t');
    }
    return notes;
}

// The notes put into each sample of tests/mail, in order.
QStringList notes_of(const QString &sample)
{
    QStringList notes {"01:00:04:12 | Trim the head, start on the wide",
                       "01:02:17:03 | Grade: warmer | less red in the skin",
                       "01:05:40:20 | Dip in the music",
                       "01:09:02:00 | Hold two seconds longer",
                       "01:10:00:00 | Cut the second take",
                       "01:11:30:05 | Fix the \"pop\" & sync"};
    if (sample == "thunderbird.html")
        notes << "01:20:00:00 | Keep the    long pause"
              << "01:21:00:10 | Louder\t<here>";
    return notes;
}

} // namespace

class TestNotesEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_nothing_that_pasted_content_names_data();
    void opens_nothing_that_pasted_content_names();
    void takes_markdown_as_its_plain_text();
    void keeps_the_lines_that_carry_the_notes();
    void reads_each_mail_client_as_it_showed_the_notes_data();
    void reads_each_mail_client_as_it_showed_the_notes();
    void reads_html_from_the_system_clipboard_data();
    void reads_html_from_the_system_clipboard();
    void reads_a_sheet_from_the_system_clipboard_data();
    void reads_a_sheet_from_the_system_clipboard();
    void pastes_and_drops_what_holds_no_plain_text_data();
    void pastes_and_drops_what_holds_no_plain_text();
    void leaves_a_selection_where_a_paste_brings_no_text_data();
    void leaves_a_selection_where_a_paste_brings_no_text();
    void one_undo_takes_a_paste_back_data();
    void one_undo_takes_a_paste_back();

private:
    QTextEdit *editor() const { return window->findChild<QTextEdit *>("text_input"); }
    QString pasted(const QString &html);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Palvrin> window;
};

void TestNotesEditor::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<Palvrin>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(editor());
}

void TestNotesEditor::cleanup()
{
    window.reset();
    QApplication::clipboard()->clear();
}

// The plain text that the editor holds after the HTML is pasted into it empty.
QString TestNotesEditor::pasted(const QString &html)
{
    editor()->clear();
    auto *data = new QMimeData;
    data->setHtml(html);
    deliver(editor(), data, "paste");
    const QString text = editor()->toPlainText();
    editor()->clear();
    return text;
}

void TestNotesEditor::opens_nothing_that_pasted_content_names_data()
{
    QTest::addColumn<QString>("content"); // HTML naming {path}, {url} or carrying an image
    QTest::addColumn<QString>("without"); // the same HTML without it
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("network_share");

    const QString note = "<p>01:00:00:00 | a note</p>";
    const QString cell = "<tr><td>01:00:00:00 | a note</td></tr></table>";
    const QString bomb_url = "data:image/png;base64," + image_bomb.toBase64();
    QTest::newRow("image by path") << note + "<img src=\"{path}\">" << note << "paste" << false;
    QTest::newRow("image by file URL, inside a note line")
        << "<p>01:00:00:00 | a <img src=\"{url}\">note</p>" << note << "paste" << false;
    QTest::newRow("image by network path")
        << note + "<img src=\"{path}\">" << note << "paste" << true;
    QTest::newRow("image by file URL on a host")
        << note + "<img src=\"{url}\">" << note << "paste" << true;
    QTest::newRow("image by data URL")
        << note + "<img src=\"" + bomb_url + "\">" << note << "paste" << false;
    QTest::newRow("linked style sheet")
        << "<head><link rel=\"stylesheet\" type=\"text/css\" href=\"{url}\"></head>" + note << note
        << "paste" << false;
    QTest::newRow("style sheet on a network share")
        << "<head><link rel=\"stylesheet\" type=\"text/css\" href=\"{path}\"></head>" + note << note
        << "paste" << true;
    QTest::newRow("imported style sheet")
        << "<style>@import url(\"{url}\");</style>" + note << note << "paste" << false;
    QTest::newRow("style sheet by data URL that names a background")
        << "<head><link rel=\"stylesheet\" type=\"text/css\" "
           "href=\"data:text/css,p%7Bbackground-image:url({url})%7D\"></head>"
            + note
        << note << "paste" << false;
    QTest::newRow("table background")
        << "<table background=\"{path}\">" + cell << "<table>" + cell << "paste" << false;
    QTest::newRow("background image in a style attribute")
        << "<p style=\"background-image: url('{url}')\">01:00:00:00 | a note</p>" << note << "paste"
        << false;
    QTest::newRow("dropped, not pasted")
        << note + "<img src=\"{path}\"><img src=\"" + bomb_url + "\">" << note << "drop" << false;
    QTest::newRow("image data on the clipboard") << ""
                                                 << ""
                                                 << "image data" << false;
}

void TestNotesEditor::opens_nothing_that_pasted_content_names()
{
    QFETCH(QString, content);
    QFETCH(QString, without);
    QFETCH(QString, how);
    QFETCH(bool, network_share);

    const QString expected = pasted(without);
    platform::OpenWatch watch(dir->path(), network_share);
    if (watch.target().isEmpty())
        QSKIP(qPrintable(watch.why_unavailable()));
    // Whatever the paste left goes before the watch ends: drawn again with
    // no watcher, an image named by a FIFO would block for good.
    const auto empty_editor = qScopeGuard([this] { editor()->clear(); });
    content.replace("{path}", watch.target())
        .replace("{url}", QUrl::fromLocalFile(watch.target()).toString());

    auto *data = new WatchedMimeData;
    if (how == "image data")
        data->setData("image/png", image_bomb);
    else
        data->setHtml(content);
    decoding_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect_decoding_warnings);
    const QStringList *read = &data->read;
    deliver(editor(), data, how);
    // Draws what the paste left, as the screen would: images load when drawn.
    editor()->grab();
    qInstallMessageHandler(previous);

    const QString opened = watch.opened();
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    QVERIFY2(decoding_warnings.isEmpty(), qPrintable(decoding_warnings.join('\n')));
    if (how == "image data")
        QCOMPARE(read->filter("image"), QStringList {});
    QCOMPARE(editor()->toPlainText(), expected);
    QVERIFY(!editor()->toPlainText().contains(QChar::ObjectReplacementCharacter));
}

void TestNotesEditor::takes_markdown_as_its_plain_text()
{
    // As some chat and note programs offer it: Markdown first, nothing else.
    const QString markdown = "01:00:00:00 | a *warmer* grade\n01:00:01:00 | louder\n"
                             "![logo](logo.png) <img src=\"logo.png\">";
    auto *data = new QMimeData;
    data->setData("text/markdown", markdown.toUtf8());
    deliver(editor(), data, "paste");
    QCOMPARE(editor()->toPlainText(), markdown);
}

void TestNotesEditor::keeps_the_lines_that_carry_the_notes()
{
    QCOMPARE(pasted("<html><body><p>Hi all,</p>"
                    "<p>01:02:03:04&nbsp;|&nbsp;Trim <b>the</b> head</p>"
                    "<div>01:05:00:12 | warmer<br>01:06:00:00 | <i>louder</i></div>"
                    "<table><tr><td>01:07:00:00 | in a table</td></tr></table></body></html>"),
             QString("Hi all,\n01:02:03:04 | Trim the head\n01:05:00:12 | warmer\n"
                     "01:06:00:00 | louder\n01:07:00:00 | in a table"));
}

void TestNotesEditor::reads_each_mail_client_as_it_showed_the_notes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how");

    for (const QString &file : QDir(":/mail").entryList({"*.html"})) {
        QTest::addRow("%s, pasted", qPrintable(file)) << file << "paste";
        QTest::addRow("%s, dropped", qPrintable(file)) << file << "drop";
    }
}

void TestNotesEditor::reads_each_mail_client_as_it_showed_the_notes()
{
    QFETCH(QString, file);
    QFETCH(QString, how);

    QFile sample(":/mail/" + file);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    auto *data = new QMimeData;
    data->setText(plain_text_as_clients_write_it);
    data->setHtml(QString::fromUtf8(sample.readAll()));
    deliver(editor(), data, how);

    const QString text = editor()->toPlainText();
    QCOMPARE(notes_in(text), notes_of(file));
    const QStringList lines = text.split('\n');
    QVERIFY2(lines.contains("Hi all, notes from today\u2019s review:"), qPrintable(text));
    QVERIFY2(lines.contains("Thanks, Sam"), qPrintable(text));
}

void TestNotesEditor::reads_html_from_the_system_clipboard_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : QDir(":/mail").entryList({"*.html"}))
        QTest::newRow(qPrintable(file)) << file;
}

void TestNotesEditor::reads_html_from_the_system_clipboard()
{
    QFETCH(QString, file);
    platform::SystemClipboard clipboard;
    SKIP_IF_LACKING(clipboard.lacking());
    // The headless platforms keep a clipboard of their own.
    if (QGuiApplication::platformName() != "windows")
        QSKIP("Qt reads the system's clipboard only on its windows platform: "
              "tst_notes_editor_windows_clipboard");

    QFile sample(":/mail/" + file);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QVERIFY(clipboard.put_html(sample.readAll(), plain_text_as_clients_write_it));
    editor()->setFocus();
    QTest::keySequence(editor(), QKeySequence::Paste);
    QCOMPARE(notes_in(editor()->toPlainText()), notes_of(file));
}

void TestNotesEditor::reads_a_sheet_from_the_system_clipboard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("Google Sheets")
        << "google_sheets.html"
        << "01:00:40:00 | Swap the wide for the tighter take; Status: Open\n"
           "01:02:13:12 | Grade: warmer | less red; Status: Done\n"
           "01:04:02:05 | Music: hold the cue two beats";
    QTest::newRow("Excel") << "excel.html"
                           << "01:00:40:00 | Swap the wide for the tighter take; Priority: High\n"
                              "01:02:13:12 | Grade: warmer | less red\n"
                              "01:04:02:05 | Music cue, see the link; Priority: Low";
}

// Rows copied from a sheet, as CF_HTML on Windows' clipboard: a note line a row.
void TestNotesEditor::reads_a_sheet_from_the_system_clipboard()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    platform::SystemClipboard clipboard;
    SKIP_IF_LACKING(clipboard.lacking());
    if (QGuiApplication::platformName() != "windows")
        QSKIP("Qt reads the system's clipboard only on its windows platform: "
              "tst_notes_editor_windows_clipboard");

    QFile sheet(":/tables/" + file);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QVERIFY(clipboard.put_html(sheet.readAll(), "TC\tNote\n"));
    editor()->setFocus();
    QTest::keySequence(editor(), QKeySequence::Paste);
    QCOMPARE(editor()->toPlainText(), text);
}

void TestNotesEditor::pastes_and_drops_what_holds_no_plain_text_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("how");

    for (const QString how : {"paste", "drop"}) {
        QTest::addRow("HTML alone, %s", qPrintable(how)) << "text/html"
                                                         << "<ul><li>01:00:00:00 | a</li></ul>"
                                                         << "01:00:00:00 | a" << how;
        QTest::addRow("Markdown alone, %s", qPrintable(how)) << "text/markdown"
                                                             << "01:00:00:00 | *a*"
                                                             << "01:00:00:00 | *a*" << how;
    }
}

void TestNotesEditor::pastes_and_drops_what_holds_no_plain_text()
{
    QFETCH(QString, format);
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QString, how);

    auto *data = new QMimeData;
    data->setData(format, content.toUtf8());
    if (how == "paste") {
        QApplication::clipboard()->setMimeData(data);
        // The context menu offers Paste only when the editor says it can.
        QVERIFY(editor()->canPaste());
        data = new QMimeData;
        data->setData(format, content.toUtf8());
    }
    deliver(editor(), data, how);
    QCOMPARE(editor()->toPlainText(), text);
}

void TestNotesEditor::leaves_a_selection_where_a_paste_brings_no_text_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("how");

    for (const QString how : {"keys", "menu paste"}) {
        QTest::addRow("an image alone, %s", qPrintable(how)) << "image/png" << image_bomb << how;
        QTest::addRow("HTML that holds only an image, %s", qPrintable(how))
            << "text/html" << QByteArray("<p><img src=\"x.png\"></p>") << how;
    }
}

void TestNotesEditor::leaves_a_selection_where_a_paste_brings_no_text()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    QFETCH(QString, how);

    const QString notes = "01:00:00:00 | keep these notes";
    editor()->setPlainText(notes);
    QTextCursor selection = editor()->textCursor();
    selection.setPosition(14);
    selection.setPosition(18, QTextCursor::KeepAnchor);
    editor()->setTextCursor(selection);
    auto *data = new QMimeData;
    data->setData(format, content);
    if (how == "keys") {
        deliver(editor(), data, how);
    } else {
        // The menu offers Paste only where the editor can take the data.
        QApplication::clipboard()->setMimeData(data);
        const QPoint at = editor()->cursorRect().center();
        QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, at, editor()->mapToGlobal(at));
        QApplication::sendEvent(editor(), &menu_key);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *paste = menu->findChild<QAction *>("edit-paste");
        QVERIFY(paste);
        if (paste->isEnabled())
            paste->trigger();
        menu->close();
    }
    QCOMPARE(editor()->toPlainText(), notes);
    QCOMPARE(editor()->textCursor().selectedText(), "keep");
}

void TestNotesEditor::one_undo_takes_a_paste_back_data()
{
    QTest::addColumn<QString>("before"); // typed; what a selection spans is in brackets
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("how");

    QTest::newRow("into an empty editor")
        << ""
        << "<p>01:00:00:00 | one</p><img src=\"x.png\"><p>01:00:01:00 | two</p>"
        << "01:00:00:00 | one\n01:00:01:00 | two"
        << "keys";
    QTest::newRow("right after typing") << "Notes:\n"
                                        << "<p>01:00:00:00 | one</p>"
                                        << "Notes:\n01:00:00:00 | one"
                                        << "keys";
    QTest::newRow("over a selection") << "Notes:\n[old notes]\nThanks"
                                      << "<p>01:00:00:00 | one</p><p>01:00:01:00 | two</p>"
                                      << "Notes:\n01:00:00:00 | one\n01:00:01:00 | two\nThanks"
                                      << "keys";
    QTest::newRow("over a selection, from the menu")
        << "Notes:\n[old notes]\nThanks"
        << "<p>01:00:00:00 | one</p><p>01:00:01:00 | two</p>"
        << "Notes:\n01:00:00:00 | one\n01:00:01:00 | two\nThanks"
        << "menu paste";
    for (const QString how : {"keys", "menu paste"}) {
        QTest::addRow("many lines, laid out after the insert, %s", qPrintable(how))
            << "Notes:\n"
            << QString("<div>01:00:00:00 | a</div>").repeated(20000)
            << "Notes:\n" + QString("01:00:00:00 | a\n").repeated(20000).chopped(1) << how;
        QTest::addRow("3000 lines, %s", qPrintable(how))
            << "Notes:\n"
            << QString("<div>01:00:00:00 | a</div>").repeated(3000)
            << "Notes:\n" + QString("01:00:00:00 | a\n").repeated(3000).chopped(1) << how;
        QTest::addRow("300 lines, the 201st to look at, %s", qPrintable(how))
            << "Notes:\n"
            << QString("<div>01:00:00:00 | a</div>").repeated(200) + "<div>01:00:00:00 - b</div>"
                + QString("<div>01:00:00:00 | a</div>").repeated(99)
            << "Notes:\n" + QString("01:00:00:00 | a\n").repeated(200) + "01:00:00:00 - b\n"
                + QString("01:00:00:00 | a\n").repeated(99).chopped(1)
            << how;
    }
}

void TestNotesEditor::one_undo_takes_a_paste_back()
{
    QFETCH(QString, before);
    QFETCH(QString, html);
    QFETCH(QString, after);
    QFETCH(QString, how);

    editor()->setFocus();
    const qsizetype selection_start = before.indexOf('[');
    const QString typed = QString(before).remove('[').remove(']');
    const QStringList lines = typed.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), lines[i]);
    }
    if (selection_start >= 0) {
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(int(selection_start));
        cursor.setPosition(int(before.indexOf(']') - 1), QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
    }
    auto *data = new QMimeData;
    data->setHtml(html);
    deliver(editor(), data, how);
    QCOMPARE(editor()->toPlainText(), after);
    // The cursor stands after what was pasted, and the editor shows it; after
    // a paste longer than the view, at its first line that needs a look (the
    // line with the hyphen), or its first line.
    const QString pasted = markerlist::html_to_text(html);
    const qsizetype start = selection_start >= 0 ? selection_start : typed.size();
    const bool longer_than_view = pasted.count('\n') + 1
        > editor()->viewport()->height() / editor()->fontMetrics().lineSpacing();
    const qsizetype to_look_at = pasted.indexOf("01:00:00:00 - ");
    QCOMPARE(editor()->textCursor().position(),
             int(start
                 + (!longer_than_view     ? pasted.size()
                        : to_look_at >= 0 ? to_look_at
                                          : 0)));
    QVERIFY(editor()->viewport()->rect().contains(editor()->cursorRect()));

    QTest::keySequence(editor(), QKeySequence::Undo);
    QCOMPARE(editor()->toPlainText(), typed);
}

QTEST_MAIN(TestNotesEditor)
#include "tst_notes_editor.moc"
