#include "palvrin.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>

namespace {

// A mark as the eye tells it apart: the text it covers and its look.
QString look_of(const QTextEdit::ExtraSelection &selection)
{
    const QTextCharFormat &format = selection.format;
    QString look;
    switch (format.underlineStyle()) {
    case QTextCharFormat::WaveUnderline:
        look = "wavy";
        break;
    case QTextCharFormat::DashUnderline:
        look = "dashed";
        break;
    case QTextCharFormat::DotLine:
        look = "dotted";
        break;
    default:
        look = format.hasProperty(QTextFormat::BackgroundBrush) ? "set off" : "faint";
        break;
    }
    return "[" + selection.cursor.selectedText() + "] " + look;
}

// The marks on one line, in order.
QStringList marks_on(const QTextEdit *editor, int line)
{
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    QStringList marks;
    for (const QTextEdit::ExtraSelection &selection : editor->extraSelections()) {
        if (selection.cursor.selectionStart() >= block.position()
            && selection.cursor.selectionEnd() <= block.position() + block.length())
            marks << look_of(selection);
    }
    return marks;
}

// What the editor shows when the pointer rests on the line. The tooltip is
// read as soon as it is made: on Windows a tooltip is closed as soon as it
// takes the focus from the window, which it does on the offscreen platform.
QString tooltip_on(QTextEdit *editor, int line)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }))
        return "(an earlier tooltip stays)";
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
    const QPoint at = editor->cursorRect(cursor).center();
    QHelpEvent help(QEvent::ToolTip, at, editor->viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor->viewport(), &help);
    return QToolTip::text();
}

QString described(QTextEdit *editor)
{
    return QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Description);
}

} // namespace

class TestNoteMarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void marks_each_kind_of_line_data();
    void marks_each_kind_of_line();
    void tooltips_say_why_data();
    void tooltips_say_why();
    void the_delimiter_field_re_marks_at_once();
    void marks_only_the_lines_on_screen_and_follow_edits();
    void screen_readers_hear_the_same_facts();

private:
    QTextEdit *editor() const { return window->findChild<QTextEdit *>("text_input"); }
    QLineEdit *delimiter_field() const { return window->findChild<QLineEdit *>("delimiter_input"); }
    void show_notes(const QString &notes);

    std::unique_ptr<Palvrin> window;
};

void TestNoteMarks::init()
{
    window = std::make_unique<Palvrin>();
    window->resize(700, 500);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(editor());
    QVERIFY(delimiter_field());
}

void TestNoteMarks::cleanup()
{
    window.reset();
}

// As a paste puts them in, then lets the editor mark them.
void TestNoteMarks::show_notes(const QString &notes)
{
    editor()->clear();
    editor()->textCursor().insertText(notes);
    editor()->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
}

void TestNoteMarks::marks_each_kind_of_line_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<QStringList>>("marks"); // line by line

    QTest::newRow("marker and greeting")
        << "Hi all,\n01:00:12:05 | Trim the head"
        << "" << QList<QStringList> {{"[Hi all,] faint"}, {"[01:00:12:05] set off", "[ | ] faint"}};
    QTest::newRow("note with another delimiter")
        << "01:05:00:12 - Warmer"
        << "" << QList<QStringList> {{"[01:05:00:12 - Warmer] dashed", "[ - ] dashed"}};
    QTest::newRow("en dash where the delimiter has a hyphen")
        << "01:05:00:12 \u2013 Warmer"
        << " - "
        << QList<QStringList> {{"[01:05:00:12 \u2013 Warmer] dashed", "[ \u2013 ] dashed"}};
    QTest::newRow("note without a delimiter")
        << "01:05:00:12 Warmer"
        << "" << QList<QStringList> {{"[01:05:00:12 Warmer] dashed"}};
    QTest::newRow("rest of a wrapped note, then a blank line")
        << "01:02:40:10 | The car pass is too long; cut two seconds and make sure the\n"
           "music still hits the cut\n\nThanks"
        << ""
        << QList<QStringList> {{"[01:02:40:10] set off", "[ | ] faint"},
                               {"[music still hits the cut] dotted"},
                               {},
                               {"[Thanks] faint"}};
    QTest::newRow("bullet before the timecode")
        << "\u2022 01:07:30:00 | Lose the boom"
        << "" << QList<QStringList> {{"[\u2022 01:07:30:00] wavy", "[ | ] faint"}};
    QTest::newRow("frames out of range")
        << "01:09:15:72 | Dip the music"
        << "" << QList<QStringList> {{"[01:09:15:72] wavy", "[ | ] faint"}};
    QTest::newRow("empty timecode: the delimiter is underlined")
        << " | Dip the music"
        << "|" << QList<QStringList> {{"[|] wavy"}};
    // The button reads a no-break space as a space and a line separator as
    // the end of a line.
    QTest::newRow("no-break spaces around the bar")
        << "01:00:00:00\u00a0|\u00a0a"
        << "" << QList<QStringList> {{"[01:00:00:00] set off", "[\u00a0|\u00a0] faint"}};
    QTest::newRow("line separator inside a paragraph")
        << "01:00:00:00 | a\u2028rest of it"
        << ""
        << QList<QStringList> {{"[01:00:00:00] set off", "[ | ] faint", "[rest of it] dotted"}};
}

void TestNoteMarks::marks_each_kind_of_line()
{
    QFETCH(QString, notes);
    QFETCH(QString, field);
    QFETCH(QList<QStringList>, marks);

    QTest::keyClicks(delimiter_field(), field);
    show_notes(notes);
    for (int line = 0; line < marks.size(); ++line)
        QCOMPARE(marks_on(editor(), line), marks[line]);
}

void TestNoteMarks::tooltips_say_why_data()
{
    QTest::addColumn<QString>("notes"); // the pointer rests on the last line
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tooltip");

    const QString no_marker = "Gives no marker: this line starts with a timecode but holds no ";
    const QString expects
        = "Media Composer expects hh:mm:ss:ff, or hh:mm:ss;ff for drop frame.\nThis timecode ";
    QTest::newRow("another delimiter") << "01:05:00:12 - Warmer"
                                       << ""
                                       << no_marker
            + "\" | \".\nAfter its timecode stands \" - \": if that is the delimiter, type it in "
              "the Delimiter field.";
    QTest::newRow("en dash") << "01:05:00:12 \u2013 Warmer"
                             << "-"
                             << no_marker
            + "\"-\".\nNear miss: \" \u2013 \", with an en dash where the delimiter has a hyphen.";
    QTest::newRow("em dash without spaces") << "01:05:00:12\u2014Warmer"
                                            << " - "
                                            << no_marker
            + "\"-\".\nNear miss: \"\u2014\", with an em dash where the delimiter has a hyphen.";
    QTest::newRow("full-width bar")
        << "01:05:00:12 \uFF5C Warmer"
        << "" << no_marker + "\" | \".\nNear miss: \" \uFF5C \", with a full-width bar.";
    QTest::newRow("other spaces") << "01:05:00:12 |Warmer"
                                  << ""
                                  << no_marker
            + "\" | \".\nNear miss: \" |\", with other spaces around the delimiter.";
    QTest::newRow("letter case") << "01:05:00:12 Note: Warmer"
                                 << "NOTE:"
                                 << no_marker
            + "\"NOTE:\".\nNear miss: \" Note: \", with the delimiter in another letter case.";
    QTest::newRow("bullet") << "\u2022 01:07:30:00 | Lose the boom"
                            << ""
                            << expects + "has \"\u2022\" before it. It is written as it stands.";
    QTest::newRow("dots") << "01.07.30.00 | Lose the boom"
                          << ""
                          << expects + "has \".\" where \":\" belongs. It is written as it stands.";
    QTest::newRow("hours") << "24:07:30:00 | Lose the boom"
                           << "" << expects + "has hours above 23. It is written as it stands.";
    QTest::newRow("rest of a note")
        << "01:07:30:00 | Lose the boom\nin the top of frame"
        << ""
        << "Left out of the marker above: only the line with the timecode goes into the list.\n"
           "If this line continues that note, join it to its line.";
    QTest::newRow("a good marker needs no word") << "01:07:30:00 | Lose the boom"
                                                 << ""
                                                 << "";
    QTest::newRow("a greeting needs none") << "Hi all,"
                                           << ""
                                           << "";
}

void TestNoteMarks::tooltips_say_why()
{
    QFETCH(QString, notes);
    QFETCH(QString, field);
    QFETCH(QString, tooltip);

    QTest::keyClicks(delimiter_field(), field);
    show_notes(notes);
    QCOMPARE(tooltip_on(editor(), editor()->document()->blockCount() - 1), tooltip);
}

// Typing the delimiter re-marks the notes before anything else happens, with
// the delimiter resolved as the button resolves it.
void TestNoteMarks::the_delimiter_field_re_marks_at_once()
{
    show_notes("01:00:00:00 | Trim\n01:05:00:12 - Warmer");
    QCOMPARE(marks_on(editor(), 1).first(), "[01:05:00:12 - Warmer] dashed");

    QTest::keyClicks(delimiter_field(), " - ");
    QCOMPARE(marks_on(editor(), 0), (QStringList {"[01:00:00:00 | Trim] dashed", "[ | ] dashed"}));
    QCOMPARE(marks_on(editor(), 1), (QStringList {"[01:05:00:12] set off", "[-] faint"}));

    // Only spaces: the default " | ", as for an empty field.
    delimiter_field()->setText("   ");
    QCOMPARE(marks_on(editor(), 0), (QStringList {"[01:00:00:00] set off", "[ | ] faint"}));
    QCOMPARE(marks_on(editor(), 1).first(), "[01:05:00:12 - Warmer] dashed");
}

void TestNoteMarks::marks_only_the_lines_on_screen_and_follow_edits()
{
    QString notes;
    for (int i = 0; i < 20000; ++i)
        notes += QString("01:%1:00:00 | note %2\n").arg(i % 60, 2, 10, QChar('0')).arg(i);
    // Laid out lazily, beyond the screen only in slices that come later.
    editor()->setPlainText(notes);
    QCoreApplication::processEvents();
    const int undo_steps = editor()->document()->availableUndoSteps();
    const auto lines_marked = [this] {
        QList<int> lines;
        for (const QTextEdit::ExtraSelection &selection : editor()->extraSelections())
            lines << selection.cursor.block().blockNumber();
        return lines;
    };
    QList<int> marked = lines_marked();
    QVERIFY(!marked.isEmpty());
    QCOMPARE(marked.first(), 0);
    QVERIFY2(marked.last() < 100, "only what is on screen");

    editor()->moveCursor(QTextCursor::End); // and scrolls there
    QCoreApplication::processEvents();
    marked = lines_marked();
    QVERIFY(!marked.isEmpty());
    QVERIFY(marked.first() > 19900);
    QCOMPARE(marked.last(), 19999); // the empty line after it has no mark

    QScrollBar *scroll_bar = editor()->verticalScrollBar();
    scroll_bar->setValue(scroll_bar->value() / 2);
    QCoreApplication::processEvents();
    marked = lines_marked();
    QVERIFY(!marked.isEmpty());
    QVERIFY(marked.first() > 9900 && marked.last() < 10100);
    editor()->moveCursor(QTextCursor::End);

    // Typing turns the last note into a dropped one.
    QTextCursor cursor(editor()->document()->findBlockByNumber(19999));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 12);
    cursor.deleteChar();
    editor()->setTextCursor(cursor);
    QCoreApplication::processEvents();
    QCOMPARE(marks_on(editor(), 19999).first(), "[01:19:00:00  note 19999] dashed");

    // The marks are no edit: Undo takes back the typing only, and the text is
    // untouched by delimiter changes.
    QTest::keyClicks(delimiter_field(), "note");
    QCOMPARE(editor()->document()->availableUndoSteps(), undo_steps + 1);
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), notes);
}

void TestNoteMarks::screen_readers_hear_the_same_facts()
{
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines << QString("01:00:%1:00 %2 note")
                     .arg(i, 2, 10, QChar('0'))
                     .arg(i == 5 || i == 9 ? "-" : "|");
    show_notes(lines.join('\n'));
    QTRY_COMPARE(described(editor()),
                 "12 lines become markers; 2 look like notes but don't: lines 5 and 9");

    QTest::keyClicks(delimiter_field(), "-");
    QTRY_COMPARE(described(editor()),
                 "2 lines become markers; 12 look like notes but don't: "
                 "lines 1, 2, 3, 4, 6, 7, 8, 10, 11, 12 and 2 more");
    delimiter_field()->clear();

    show_notes("Hi,\n01:00:00:00 | One\nrest of one\n24:00:00:00 | Two\n1. 01:00:00:00 | Three");
    QTRY_COMPARE(described(editor()),
                 "3 lines become markers; 1 line under a marker is left out of it: line 3; "
                 "2 markers' timecodes are not hh:mm:ss:ff: lines 4 and 5");
    // Long notes are read in slices, each going on where the last stopped.
    QStringList many(50000, "01:00:00:00 | note");
    many[6] = "01:00:00:00 - note";
    many[49998] = "01:00:00:00 - note";
    show_notes(many.join('\n'));
    QTRY_COMPARE(described(editor()),
                 "49998 lines become markers; 2 look like notes but don't: lines 7 and 49999");

    show_notes("Hi,\n01:00:00:00 - One");
    QTRY_COMPARE(described(editor()),
                 "0 lines become markers; 1 looks like a note but doesn't: line 2");
    editor()->clear();
    QTRY_COMPARE(described(editor()), "");
}

QTEST_MAIN(TestNoteMarks)
#include "tst_note_marks.moc"
