#include "palvrin.h"
#include "platform.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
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
    QTest::keySequence(editor, QKeySequence::Paste);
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
    void keeps_the_formatting_that_carries_the_notes();
    void takes_markdown_as_its_plain_text();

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

void TestNotesEditor::keeps_the_formatting_that_carries_the_notes()
{
    QCOMPARE(pasted("<html><body><p>Hi all,</p>"
                    "<p>01:02:03:04&nbsp;|&nbsp;Trim <b>the</b> head</p>"
                    "<div>01:05:00:12 | warmer<br>01:06:00:00 | <i>louder</i></div>"
                    "<table><tr><td>01:07:00:00 | in a table</td></tr></table></body></html>"),
             QString("Hi all,\n01:02:03:04 | Trim the head\n01:05:00:12 | warmer\n"
                     "01:06:00:00 | louder\n01:07:00:00 | in a table\n"));
    // Undo takes the whole paste back at once.
    auto *data = new QMimeData;
    data->setHtml("<p>01:00:00:00 | one</p><img src=\"x.png\"><p>01:00:01:00 | two</p>");
    deliver(editor(), data, "paste");
    QCOMPARE(editor()->toPlainText(), QString("01:00:00:00 | one\n01:00:01:00 | two"));
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), QString());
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

QTEST_MAIN(TestNotesEditor)
#include "tst_notes_editor.moc"
