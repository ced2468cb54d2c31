/*
 * Drives a real application window and checks what its notes editor shows for a given text: the
 * marks on each line, the tooltip, the count in the strip under the text and the description a
 * screen reader gets. Each data row gets a window of its own from init(), which cleanup() destroys
 * again. A test types a delimiter or picks a frame rate, puts notes in through show_notes(), and
 * reads the result back from the outside: extra selections turned into short strings, a tooltip
 * event, the accessibility interface, or pixels of a grabbed image. Marks exist for the lines on
 * screen only, so what is checked depends on the window's size and scroll position, and on the
 * event loop having run where the marking is allowed to come later.
 */
#include "app/note_marks.h"
#include "app/notes_editor.h"
#include "app/palvrin.h"

#include "palettes.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

namespace {

// A mark as the eye tells it apart: the text it covers, its shape and, for
// a tint, whether it is red or amber.
QString look_of(const QTextEdit::ExtraSelection &selection)
{
    const QTextCharFormat &format = selection.format;
    // hslHue() is -1 for black, white and grey, and also for a format without a background, so the
    // test for hue >= 0 has to come first: without it, -1 would pass as "< 20" and read as red.
    // Red wraps around zero, so 350 and 10 are both red; 45 is amber; a hue such as 200 gets no
    // name.
    const int hue = format.background().color().hslHue();
    const QString colour = hue >= 0 && (hue < 20 || hue > 340) ? " red"
        : hue >= 20 && hue < 60                                ? " amber"
                                                               : "";
    // The colour's name goes into the string for the wavy shape only. The other shapes are told
    // apart by their underline alone, so a change of their tint does not change the expected
    // strings.
    QString look;
    switch (format.underlineStyle()) {
    case QTextCharFormat::WaveUnderline:
        look = "wavy" + colour;
        break;
    case QTextCharFormat::DashUnderline:
        look = "dashed";
        break;
    case QTextCharFormat::DotLine:
        look = "dotted";
        break;
    case QTextCharFormat::DashDotLine:
        look = "dash-dot";
        break;
    case QTextCharFormat::DashDotDotLine:
        look = "dash-dot-dot";
        break;
    case QTextCharFormat::SingleUnderline:
        look = "underlined";
        break;
    default:
        // Without one of the underlines above, only the presence of a background tells "set off"
        // from "faint". "faint" is thus the rest of all cases: a format with nothing set would
        // read as faint too.
        look = format.hasProperty(QTextFormat::BackgroundBrush) ? "set off" : "faint";
        break;
    }
    // The brackets belong to the string, not to the notes. A mark on a "[" therefore reads "[[]",
    // and one on a "]" reads "[]]".
    return "[" + selection.cursor.selectedText() + "] " + look;
}

// The marks on one line, in order.
QStringList marks_on(const QTextEdit *editor, int line)
{
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    QStringList marks;
    for (const QTextEdit::ExtraSelection &selection : editor->extraSelections()) {
        // block.length() counts the paragraph separator, so a mark may reach up to the start of
        // the next block. A mark that spans two blocks is reported for neither of them. Nothing is
        // sorted here: the strings come in the order of the editor's list, and the expected lists
        // rely on it, with a mark on the whole line ahead of the mark inside it.
        if (selection.cursor.selectionStart() >= block.position()
            && selection.cursor.selectionEnd() <= block.position() + block.length())
            marks << look_of(selection);
    }
    return marks;
}

// The lines of the notes that the editor shows, first and last.
std::pair<int, int> lines_on_screen(QTextEdit *editor)
{
    // The vertical scroll bar counts in pixels, and its value is the document's y at the top edge
    // of the viewport. That puts it in the same coordinates as the layout's block rectangles.
    const int top = editor->verticalScrollBar()->value();
    const int bottom = top + editor->viewport()->height();
    const QAbstractTextDocumentLayout *layout = editor->document()->documentLayout();
    int first = -1;
    int last = -1;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        const QRectF shape = layout->blockBoundingRect(block);
        // A line counts as shown when a part of it is. With top at 100, a block from 80 to 100 is
        // skipped and one from 90 to 110 is the first. Blocks without a height take no room on
        // screen, as those a lazy layout has not reached.
        if (shape.bottom() <= top || shape.height() <= 0)
            continue;
        // Blocks follow each other downwards, so the first one that starts at or below the bottom
        // edge ends the search. On a document of 20000 lines that spares the walk through the
        // rest.
        if (shape.top() >= bottom)
            break;
        if (first < 0)
            first = block.blockNumber();
        last = block.blockNumber();
    }
    // Both are -1 when no block is on screen, so a caller that needs real lines has to have some
    // text laid out first.
    return {first, last};
}

// Counts the editor's paints, and tells whether each line on screen had its
// marks when the first began.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QTextEdit *editor)
        : editor(editor)
    {
        // A QTextEdit draws its text on its viewport, a child widget, so a filter on the editor
        // itself would miss those paints. Qt drops the filter when the watcher is destroyed, which
        // lets a test keep it on the stack.
        editor->viewport()->installEventFilter(this);
    }
    // A test may set this back to 0 to start counting afresh; the next paint then counts as the
    // first one again.
    int paints = 0;
    // Line numbers counted from 0, each followed by a space. It is only ever added to, so lines
    // found bare at a first paint before a reset of the counter still fail the final check.
    QString unmarked_at_first_paint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter runs before the viewport handles the event, so the marks read here are those
        // the paint is about to draw. The counter goes up for paint events only, because && skips
        // the increment for others.
        if (event->type() == QEvent::Paint && ++paints == 1) {
            const auto [first, last] = lines_on_screen(editor);
            for (int line = first; line <= last; ++line) {
                if (marks_on(editor, line).isEmpty())
                    unmarked_at_first_paint += QString::number(line) + ' ';
            }
        }
        // False lets the event go on to the viewport; true would swallow the paint and change what
        // is being measured.
        return false;
    }

private:
    QTextEdit *editor;
};

// What the editor shows when the pointer rests on the line. The tooltip is
// read as soon as it is made: on Windows a tooltip is closed as soon as it
// takes the focus from the window, which it does on the offscreen platform.
QString tooltip_on(QTextEdit *editor, int line)
{
    // An earlier tooltip has to be gone first, or its text could be taken for the answer. Hiding
    // need not take effect at once, hence the wait. If it never goes, the text returned here turns
    // up in the failed comparison and tells why.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }))
        return "(an earlier tooltip stays)";
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    // Three characters in, the pointer is over the text rather than at its edge. The line needs at
    // least three characters: on "Hi", the third step would land on the start of the next line.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
    // cursorRect() answers in the viewport's coordinates, so the event is sent to the viewport,
    // and its global position is mapped from there.
    const QPoint at = editor->cursorRect(cursor).center();
    QHelpEvent help(QEvent::ToolTip, at, editor->viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor->viewport(), &help);
    return QToolTip::text();
}

// Asks through the accessibility interface, the way a screen reader does, so what is compared is
// the text as it is handed out and not a value held inside the editor.
QString described(QTextEdit *editor)
{
    return QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Description);
}

// The colours of a part of the window, and how often each stands there.
QMap<QRgb, int> colours_in(const QImage &image, const QRect &area)
{
    QMap<QRgb, int> counts;
    // Clipping keeps pixel() within the image, since callers pass areas worked out from text
    // positions. An area wholly outside gives an empty rectangle, the loops do not run and the map
    // stays empty.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

// Of a part where text stands on one background: the background (the
// colour most pixels have), and the highest contrast of the other colours
// with it, the ink's; 0 where there are none.
struct Measured
{
    // Black when the area held no pixels at all, as measure() starts from a zero colour.
    QColor background;
    // A contrast by the WCAG formula is never below 1, so 0 can't be mistaken for a measured
    // value: it means that the area has one colour, or none.
    qreal highest = 0;
};

Measured measure(const QImage &image, const QRect &area)
{
    const QMap<QRgb, int> counts = colours_in(image, area);
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The strict comparison keeps the first of two equally frequent colours. The map is
        // ordered by colour value, so a tie always falls the same way and the result does not vary
        // between runs.
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Measured measured {QColor(background), 0};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == background)
            continue;
        // The maximum is taken because blended or incidental pixels have less contrast than the
        // full ink. It also means that one stray pixel of a strong colour, such as a frame's,
        // would raise the result, so callers keep frames and underlines out of the area.
        measured.highest
            = std::max(measured.highest, wcag_contrast(QColor(it.key()), QColor(background)));
    }
    return measured;
}

// Long, and broken off in the middle of a sentence, so the line under it reads as its rest. The
// short and finished "Cut two seconds" is its counterpart: a line under that one is no
// continuation.
const QString wrapped_note
    = "01:02:40:10 | The car pass is too long; cut two seconds and make sure the";

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around every data
// row. A slot ending in _data fills the table for the slot of the same name without the ending.
// The other private members are no slots and so are not run as tests.
class TestNoteMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void marks_each_kind_of_line_data();
    void marks_each_kind_of_line();
    void tooltips_say_what_to_do_data();
    void tooltips_say_what_to_do();
    void the_delimiter_field_re_marks_at_once();
    void the_frame_rate_re_marks_at_once_data();
    void the_frame_rate_re_marks_at_once();
    void marks_only_the_lines_on_screen_and_follow_edits();
    void marks_the_lines_on_screen_as_among_all_the_notes();
    void paints_the_marks_with_their_text_data();
    void paints_the_marks_with_their_text();
    void every_character_reads_data();
    void every_character_reads();
    void shows_the_count_under_the_notes_data();
    void shows_the_count_under_the_notes();
    void screen_readers_hear_the_same_facts();
    void screen_readers_hear_only_the_whole_count();

private:
    // Found by object name, so the names set in the window have to stay the same. A renamed widget
    // gives null here, which init() catches before a test uses it.
    NotesEditor *editor() const { return window->findChild<NotesEditor *>("text_input"); }
    QLineEdit *delimiter_field() const { return window->findChild<QLineEdit *>("delimiter_input"); }
    void show_notes(const QString &notes);

    // Made in init() and dropped in cleanup(), so it is valid only while a test runs. Delimiter,
    // frame rate, scroll position and undo history do not carry over within a window from one row
    // to the next.
    std::unique_ptr<Palvrin> window;
    QString native_style;
};

void TestNoteMarks::initTestCase()
{
    // A blinking cursor paints by itself.
    QApplication::setCursorFlashTime(0);
    // Kept as a name rather than a pointer, because setting another application style replaces the
    // style object. cleanup() makes a new one from the name.
    native_style = QApplication::style()->name();
}

void TestNoteMarks::init()
{
    // A fixed size bounds how many lines are on screen, and the tests that grow the window start
    // from it. The window has to be exposed before anything else, since painting, scrolling and
    // pointer positions need a laid-out, visible editor.
    window = std::make_unique<Palvrin>();
    window->resize(700, 500);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The helpers' results are used unchecked in the tests, so a missing widget has to stop here
    // instead of as a null pointer later.
    QVERIFY(editor());
    QVERIFY(delimiter_field());
}

void TestNoteMarks::cleanup()
{
    // The window goes first, so that the change of style and palette below has no window left to
    // restyle. The style is restored before the palette, because the standard palette is asked
    // from the style then in force. This matters after the test that switches to Fusion, and does
    // no harm after the others.
    window.reset();
    QApplication::setStyle(native_style);
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// As a paste puts them in, then lets the editor mark them.
void TestNoteMarks::show_notes(const QString &notes)
{
    // Clearing drops the old text and its undo history. The insertion then goes through a text
    // cursor, which splits the string into blocks at each "\n" but leaves a U+2028 inside its
    // block. The cursor would otherwise stay behind the inserted text, so it is moved to the start
    // to bring the first lines on screen, where they are marked. The pass of the event loop lets
    // deferred layout and marking run; the count of long notes may take more passes, so tests wait
    // for that separately.
    editor()->clear();
    editor()->textCursor().insertText(notes);
    editor()->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
}

// Each row gives the notes, the keys typed in the delimiter field and the marks expected line by
// line. An empty field stands for the default delimiter " | ". An empty inner list demands that
// its line has no mark at all.
void TestNoteMarks::marks_each_kind_of_line_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<QStringList>>("marks"); // line by line

    // The pattern of a good marker in all the rows: the timecode set off, the delimiter faint with
    // its spaces, the comment without a mark.
    QTest::newRow("marker and greeting")
        << "Hi all,\n01:00:12:05 | Trim the head"
        << "" << QList<QStringList> {{"[Hi all,] faint"}, {"[01:00:12:05] set off", "[ | ] faint"}};
    // Two marks that overlap: one over the whole dropped line, and one on the text that stands
    // where the delimiter belongs. With nothing in that place, as in "01:05:00:12 Warmer" further
    // down, the second is missing.
    QTest::newRow("note with another delimiter")
        << "01:05:00:12 - Warmer"
        << "" << QList<QStringList> {{"[01:05:00:12 - Warmer] dashed", "[ - ] underlined"}};
    QTest::newRow("en dash where the delimiter has a hyphen")
        << "01:05:00:12 \u2013 Warmer"
        << " - "
        << QList<QStringList> {{"[01:05:00:12 \u2013 Warmer] dashed", "[ \u2013 ] underlined"}};
    QTest::newRow("note without a delimiter")
        << "01:05:00:12 Warmer"
        << "" << QList<QStringList> {{"[01:05:00:12 Warmer] dashed"}};
    QTest::newRow("timecode after a word")
        << "TC 01:20:03:04 - Reverse"
        << "" << QList<QStringList> {{"[TC 01:20:03:04 - Reverse] dashed", "[ - ] underlined"}};
    QTest::newRow("timecode inside a sentence")
        << "At the cut at 01:22:00:00 I lost track"
        << "" << QList<QStringList> {{"[At the cut at 01:22:00:00 I lost track] dashed"}};
    // The blank line ends the note. "Thanks" after it is faint, whereas the line right under the
    // note is dotted.
    QTest::newRow("rest of a wrapped note, then a blank line")
        << wrapped_note + "\nmusic still hits the cut\n\nThanks"
        << ""
        << QList<QStringList> {{"[01:02:40:10] set off", "[ | ] faint"},
                               {"[music still hits the cut] dotted"},
                               {},
                               {"[Thanks] faint"}};
    // The third line is dotted although the one above it is no marker itself: a continuation is
    // carried on from line to line, down from the note.
    QTest::newRow("a note wrapped over three lines")
        << wrapped_note
            + "\nmusic still hits the cut on the downbeat, and that the sound of the\n"
              "engine fades with it"
        << ""
        << QList<QStringList> {
               {"[01:02:40:10] set off", "[ | ] faint"},
               {"[music still hits the cut on the downbeat, and that the sound of the] dotted"},
               {"[engine fades with it] dotted"}};
    QTest::newRow("a sign-off right under the last note")
        << "01:02:40:10 | Cut two seconds\nThanks,"
        << "" << QList<QStringList> {{"[01:02:40:10] set off", "[ | ] faint"}, {"[Thanks,] faint"}};
    // The bullet is told apart from a fault of the timecode itself.
    QTest::newRow("bullet before the timecode")
        << "\u2022 01:07:30:00 | Lose the boom"
        << ""
        << QList<QStringList> {{"[\u2022 ] wavy amber", "[01:07:30:00] set off", "[ | ] faint"}};
    // Both faults on one line keep their own colour: amber for the bullet beside the timecode, red
    // for the timecode, which has "." where ":" belongs.
    QTest::newRow("bullet and a dot")
        << "\u2022 01:17:25.08 | Lose the boom"
        << ""
        << QList<QStringList> {{"[\u2022 ] wavy amber", "[01:17:25.08] wavy red", "[ | ] faint"}};
    QTest::newRow("brackets") << "[01:17:25:08] | Lose the boom"
                              << ""
                              << QList<QStringList> {{"[[] wavy amber", "[01:17:25:08] set off",
                                                      "[]] wavy amber", "[ | ] faint"}};
    // 72 is marked as a fault with the frame rate left as the window starts.
    QTest::newRow("frames out of range")
        << "01:09:15:72 | Dip the music"
        << "" << QList<QStringList> {{"[01:09:15:72] wavy red", "[ | ] faint"}};
    // With "|" typed, the delimiter is the bar alone and the mark covers one character. There is
    // no timecode to underline, so the red wave that it would have had goes to the delimiter.
    QTest::newRow("empty timecode: the delimiter is underlined")
        << " | Dip the music"
        << "|" << QList<QStringList> {{"[|] wavy red"}};
    QTest::newRow("no timecode at all")
        << "Post Producer | Northlight Films"
        << "" << QList<QStringList> {{"[Post Producer] dash-dot", "[ | ] faint"}};
    // The button reads a no-break space as a space and a line separator as
    // the end of a line.
    QTest::newRow("no-break spaces around the bar")
        << "01:00:00:00\u00a0|\u00a0a"
        << "" << QList<QStringList> {{"[01:00:00:00] set off", "[\u00a0|\u00a0] faint"}};
    // A line separator starts no new block, so both visual lines share one expected list.
    // marks_on() would find nothing of the second one under a number of its own.
    QTest::newRow("line separator inside a paragraph")
        << wrapped_note + "\u2028rest of it"
        << ""
        << QList<QStringList> {{"[01:02:40:10] set off", "[ | ] faint", "[rest of it] dotted"}};
    QTest::newRow("a blank line in a paragraph")
        << "01:00:00:00 | a\u2028\u2028Thanks"
        << "" << QList<QStringList> {{"[01:00:00:00] set off", "[ | ] faint", "[Thanks] faint"}};
    // What the file gets but the eye does not: set off where it stands, and
    // one without a width with the characters on each side.
    QTest::newRow("a TAB in the comment")
        << "01:00:40:00 | Swap the wide\tHigh"
        << "" << QList<QStringList> {{"[01:00:40:00] set off", "[ | ] faint", "[\t] underlined"}};
    QTest::newRow("a zero-width space after the timecode")
        << "01:00:00:00\u200B | Trim"
        << ""
        << QList<QStringList> {{"[01:00:00:00] set off", "[ | ] faint", "[0\u200B ] underlined"}};
    // The second timecode is underlined without its delimiter or comment, and the first note keeps
    // the marks of a good marker.
    QTest::newRow("two notes on one line")
        << "01:00:04:00 | Cut. 01:00:05:00 | Trim"
        << ""
        << QList<QStringList> {
               {"[01:00:04:00] set off", "[ | ] faint", "[01:00:05:00] underlined"}};
    // Only the first timecode is set off. The amber mark takes in everything from there up to the
    // delimiter, the word between the two timecodes included.
    QTest::newRow("a range") << "01:05:10:00 to 01:05:14:00 | Music"
                             << ""
                             << QList<QStringList> {{"[01:05:10:00] set off",
                                                     "[ to 01:05:14:00] wavy amber",
                                                     "[ | ] faint"}};
    // The quoting alone does not raise a mark: the greeting stays faint. The two quoted notes look
    // the same, although the first holds the delimiter and the second does not.
    QTest::newRow("quoted from an earlier mail")
        << "> Hi,\n> 01:00:30:00 | Old\n> 01:00:40:00 - Older"
        << ""
        << QList<QStringList> {{"[> Hi,] faint"},
                               {"[> 01:00:30:00 | Old] dash-dot-dot"},
                               {"[> 01:00:40:00 - Older] dash-dot-dot"}};
    QTest::newRow("a phone number for a timecode")
        << "M: +44 7700 900 123 | www.harbourlane.tv"
        << "" << QList<QStringList> {{"[M: +44 7700 900 123] dash-dot", "[ | ] faint"}};
    QTest::newRow("a note broken by hand")
        << "01:00:01:00 | Please fix the colour on\nthe wide shot"
        << ""
        << QList<QStringList> {{"[01:00:01:00] set off", "[ | ] faint"},
                               {"[the wide shot] dotted"}};
    // The second row holds " | " and so becomes a marker, yet it is marked like its neighbours: a
    // row gets one mark over its whole length and none on the delimiter inside it.
    QTest::newRow("rows of a table, TABs and CSV, one a marker")
        << "01:00:40:00\tSwap\tHigh\n01:00:50:00\tGrade | warmer\tLow\n01:01:00:00,Trim,Open"
        << ""
        << QList<QStringList> {{"[01:00:40:00\tSwap\tHigh] dashed"},
                               {"[01:00:50:00\tGrade | warmer\tLow] dashed"},
                               {"[01:01:00:00,Trim,Open] dashed"}};
}

void TestNoteMarks::marks_each_kind_of_line()
{
    QFETCH(QString, notes);
    QFETCH(QString, field);
    QFETCH(QList<QStringList>, marks);

    // The delimiter goes in before the notes, so they are marked with it from the start. An empty
    // string sends no keys. The change of delimiter under notes already marked has a test of its
    // own.
    QTest::keyClicks(delimiter_field(), field);
    show_notes(notes);
    // Goes by the expected lists, so notes with more lines than lists would leave the last lines
    // unchecked; each row has to give one list per block.
    for (int line = 0; line < marks.size(); ++line)
        QCOMPARE(marks_on(editor(), line), marks[line]);
}

void TestNoteMarks::tooltips_say_what_to_do_data()
{
    QTest::addColumn<QString>("notes"); // the pointer rests on the last line
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tooltip");

    // The opening line depends on the outcome for the marker list: the line gives none, it gives
    // one whose timecode may not be read, or, further down, one that differs from what the note
    // meant. The rows append the reasons and the remedy.
    const QString dropped = "This line holds a timecode, but gives no marker.\n";
    const QString may_not_read
        = "This line gives a marker, but Media Composer may not read its timecode.\n";
    QTest::newRow("another delimiter") << "01:05:00:12 - Warmer"
                                       << ""
                                       << dropped
            + "After its timecode stands \" - \", where the delimiter \" | \" belongs.\n"
              "Put \" | \" there in place of \" - \".\n"
              "Or, if all the notes are written so, type \"-\" in the Delimiter field.";
    // The same last line as in the row before, but here another note already works with " | ".
    // Changing the delimiter to "-" would lose that one, so the sentence that offers the change
    // has to be absent.
    QTest::newRow("another delimiter, and markers it would lose")
        << "01:00:00:00 | Trim\n01:05:00:12 - Warmer"
        << ""
        << dropped
            + "After its timecode stands \" - \", where the delimiter \" | \" belongs.\n"
              "Put \" | \" there in place of \" - \".";
    // Typed in the Delimiter field, ":" would split the timecode.
    QTest::newRow("a colon after the timecode") << "01:02:03:04: Trim the head"
                                                << ""
                                                << dropped
            + "After its timecode stands \": \", where the delimiter \" | \" belongs.\n"
              "Put \" | \" there in place of \": \".";
    // Text on both sides of the timecode gives two reasons, in the order they stand on the line,
    // and one remedy that covers both.
    QTest::newRow("brackets") << "[01:19:03:04] Shot is too dark"
                              << ""
                              << dropped
            + "Before its timecode stands \"[\", and a note starts with its timecode.\n"
              "After its timecode stands \"] \", where the delimiter \" | \" belongs.\n"
              "Delete \"[\", and put \" | \" right after the timecode.";
    QTest::newRow("a word before the timecode") << "At 01:22:00:00 I lost track of who is speaking"
                                                << ""
                                                << dropped
            + "Before its timecode stands \"At\", and a note starts with its timecode.\n"
              "Between its timecode and its comment stands no delimiter.\n"
              "Delete \"At\", and put \" | \" right after the timecode.";
    QTest::newRow("inside a sentence") << "I lost track at 01:22:00:00 of who is speaking"
                                       << ""
                                       << dropped
            + "Its timecode stands inside a sentence, and it holds no delimiter.\n"
              "If this is a note, start the line with the timecode and \" | \".";
    QTest::newRow("en dash") << "01:05:00:12 \u2013 Warmer"
                             << "-"
                             << dropped
            + "In place of the delimiter \"-\" it has \" \u2013 \".\n"
              "It holds an en dash (\u2013), not a hyphen (-).\n"
              "Type \"-\" in place of it.\n"
              "Or, if all the notes are written so, type \"\u2013\" in the Delimiter field.";
    // The field holds " - ", but the tooltip names the delimiter as "-": spaces typed around it do
    // not count. The first line is a marker with "-", so here too the offer to change the field is
    // missing.
    QTest::newRow("em dash, among markers") << "01:00:00:00 - a\n01:05:00:12\u2014Warmer"
                                            << " - "
                                            << dropped
            + "In place of the delimiter \"-\" it has \"\u2014\".\n"
              "It holds an em dash (\u2014), not a hyphen (-).\n"
              "Type \"-\" in place of it.";
    QTest::newRow("full-width bar") << "01:05:00:12 \uFF5C Warmer"
                                    << ""
                                    << dropped
            + "In place of the delimiter \" | \" it has \" \uFF5C \".\n"
              "It holds a full-width bar (\uFF5C), not a bar (|).\n"
              "Type \" | \" in place of it.\n"
              "Or, if all the notes are written so, type \"\uFF5C\" in the Delimiter field.";
    QTest::newRow("no space after the bar") << "01:05:00:12 |Warmer"
                                            << ""
                                            << dropped
            + "In place of the delimiter \" | \" it has \" |\".\n"
              "The spaces around it are not those of the delimiter.\n"
              "Type \" | \" in place of it.\n"
              "Or, if all the notes are written so, type \"|\" in the Delimiter field.";
    // A thin space looks like a plain one, so the tooltip gives its code point. The offered
    // delimiter is "|" without spaces.
    QTest::newRow("thin spaces") << "01:05:00:12\u2009|\u2009Warmer"
                                 << ""
                                 << dropped
            + "In place of the delimiter \" | \" it has \"\u2009|\u2009\".\n"
              "It holds a space of another kind (U+2009), not a plain space.\n"
              "Type \" | \" in place of it.\n"
              "Or, if all the notes are written so, type \"|\" in the Delimiter field.";
    QTest::newRow("letter case") << "01:05:00:12 Note: Warmer"
                                 << "NOTE:"
                                 << dropped
            + "In place of the delimiter \"NOTE:\" it has \" Note: \".\n"
              "Its letters are in another case than the delimiter's.\n"
              "Type \"NOTE:\" in place of it.\n"
              "Or, if all the notes are written so, type \"Note:\" in the Delimiter field.";
    QTest::newRow("no delimiter") << "01:05:00:12 Warmer"
                                  << ""
                                  << dropped
            + "Between its timecode and its comment stands no delimiter.\n"
              "Put \" | \" after the timecode.";
    // The two leading spaces are not named as a fault; the tooltip speaks of the bullet only.
    QTest::newRow("indented bullet")
        << "  \u2022 01:07:30:00 | x"
        << "" << may_not_read + "Before the timecode stands \"\u2022\": delete it.";
    // Two independent faults give two lines: what stands beside the timecode comes first, then
    // what is wrong inside it.
    QTest::newRow("bullet and a dot") << "\u2022 01:17:25.08 | Lose the boom"
                                      << ""
                                      << may_not_read
            + "Before the timecode stands \"\u2022\": delete it.\n"
              "It has \".\" where \":\" belongs: type \":\" in its place.";
    QTest::newRow("brackets around a marker's timecode") << "[01:17:25:08] | Lose the boom"
                                                         << ""
                                                         << may_not_read
            + "Before the timecode stands \"[\": delete it.\n"
              "After the timecode stands \"]\": delete it.";
    // The right hour can't be worked out from 24, so the advice is to look it up. A wrong
    // separator, in contrast, gets a concrete replacement.
    QTest::newRow("hours") << "24:07:30:00 | Lose the boom"
                           << ""
                           << may_not_read
            + "Its hours are above 23.\nLook the timecode up in the picture, and correct it.";
    // Three frame digits make it one character longer than hh:mm:ss:ff, so it fails as a form and
    // not as a value out of range.
    QTest::newRow("twelve characters") << "01:00:00:000 | a"
                                       << ""
                                       << may_not_read
            + "It is not written as hh:mm:ss:ff, two digits each, as in 01:02:03:04: write it so.";
    QTest::newRow("letters") << "01:02:O3:04 | Trim"
                             << ""
                             << may_not_read
            + "It holds letters, where a timecode has digits only: the letter O for a zero?";
    QTest::newRow("empty")
        << " | Trim"
        << ""
        << "This line gives a marker with an empty timecode: nothing stands before the "
           "delimiter.\nType the timecode at the start of the line.";
    QTest::newRow("a signature")
        << "Post Producer | Northlight Films"
        << ""
        << "This line gives a marker, but what stands before the delimiter is no timecode: "
           "a signature?\nIf it is no note, delete the line or its delimiter.";
    QTest::newRow("rest of a note")
        << wrapped_note + "\nin the top of frame"
        << ""
        << "This line gives no marker: it seems to continue the note above.\n"
           "Only the line with the timecode goes into the list.\n"
           "To keep it in that note, join it to the end of the line above.";
    const QString not_quite = "This line gives a marker, but not quite the one its note meant.\n";
    QTest::newRow("a TAB") << "01:00:40:00 | Swap the wide\tHigh"
                           << ""
                           << not_quite
            + "It holds a TAB, which the marker list gets as it stands.\n"
              "A TAB starts a field of its own in the marker list: replace it with a space.";
    QTest::newRow("a zero-width space") << "01:00:00:00\u200B | Trim"
                                        << ""
                                        << not_quite
            + "It holds an invisible zero-width space (U+200B), which the marker list gets as it "
              "stands.\nDelete what can't be seen: the menu does it.";
    // The same invisible character as in the row before, but without a delimiter on the line. The
    // line gives no marker, so it gets the opening for dropped lines and the character is
    // explained as part of what stands in the delimiter's place.
    QTest::newRow("a zero-width space where the delimiter belongs") << "01:00:00:00\u200B Trim"
                                                                    << ""
                                                                    << dropped
            + "After its timecode stands \"\u200B \", where the delimiter \" | \" belongs.\n"
              "It holds an invisible zero-width space (U+200B).\n"
              "Put \" | \" there in place of \"\u200B \".";
    // The characters are named in the order they stand in, the mark before the TAB, while the
    // advice deals with the TAB first.
    QTest::newRow("a TAB and a right-to-left mark") << "01:00:00:00 | Trim\u200F\tit"
                                                    << ""
                                                    << not_quite
            + "It holds an invisible right-to-left mark (U+200F) and a TAB, which the marker "
              "list gets as it stands.\n"
              "A TAB starts a field of its own in the marker list: replace it with a space.\n"
              "Delete what can't be seen: the menu does it.";
    QTest::newRow("two notes") << "01:00:04:00 | Cut here. 01:00:05:00 | And trim here"
                               << ""
                               << not_quite
            + "Its comment holds a second note, at 01:00:05:00: both would go into one marker.\n"
              "Start a new line at 01:00:05:00.";
    QTest::newRow("a range") << "01:05:10:00 to 01:05:14:00 | Music"
                             << ""
                             << may_not_read
            + "Its timecode is a range, from 01:05:10:00 to 01:05:14:00: Media Composer reads one "
              "timecode only.\nTo keep the end, put it in the comment, as \"(to 01:05:14:00)\", "
              "and leave 01:05:10:00 alone before the delimiter.";
    // Shared by the quoted marker and the quoted note, which differ in their opening line only.
    // The second of them is quoted twice, "> >", and gets the same words.
    const QString quoted_tail = "It starts with \">\": its note was most likely read before.\n"
                                "If so, delete the line: the menu deletes every quoted line at "
                                "once.";
    QTest::newRow("a quoted marker")
        << "> 01:00:30:00 | Trim"
        << ""
        << "This line is quoted from an earlier mail, and gives a marker all the same.\n"
            + quoted_tail;
    QTest::newRow("a quoted note")
        << "> > 01:00:30:00 - Trim"
        << ""
        << "This line is quoted from an earlier mail, and gives no marker.\n" + quoted_tail;
    QTest::newRow("a phone number")
        << "M: +44 7700 900 123 | www.harbourlane.tv"
        << ""
        << "This line gives a marker, but what stands before the delimiter is no timecode: "
           "a signature?\nIf it is no note, delete the line or its delimiter.";
    QTest::newRow("a note broken by hand")
        << "01:00:01:00 | Please fix the colour on\nthe wide shot"
        << ""
        << "This line gives no marker: it seems to continue the note above.\n"
           "Only the line with the timecode goes into the list.\n"
           "To keep it in that note, join it to the end of the line above.";
    QTest::newRow("a sheet's row")
        << "01:00:40:00\tSwap\tHigh"
        << ""
        << "This line is a row of a table: TABs split its cells.\nAs it stands, it gives no "
           "marker.\nMake it a note line, the timecode, the delimiter, then the note: the menu "
           "does it for every row at once.";
    // The bar stands inside a quoted cell and still makes the raw line a marker. Hence the second
    // sentence differs from that of the TAB row, which gives no marker as it stands.
    QTest::newRow("a platform's CSV row that holds the delimiter")
        << "1,Ana,\"Grade | warmer\",01:00:50:00"
        << ""
        << "This line is a row of a table: commas split its cells.\nAs it stands, its marker "
           "would take the cells as they are.\nMake it a note line, the timecode, the "
           "delimiter, then the note: the menu does it for every row at once.";
    // Said once, under its name, each column whose cells the row's note
    // line leaves out; one left out without a cell in it is not named.
    QTest::newRow("a row under a header, bookkeeping left out")
        << "#\tTimecode\tComment\tCreated At\tTC Out\tStatus\t#\n"
           "5\t01:03:48:00\tShorten\t2026-12-30\t\tOpen\t5\n"
           "6\t01:04:10:14\tCredits\t2026-12-30\t\tOpen\t6"
        << ""
        << "This line is a row of a table: TABs split its cells.\nAs it stands, it gives no "
           "marker.\nMake it a note line, the timecode, the delimiter, then the note: the menu "
           "does it for every row at once.\nThe note line leaves out the columns \"#\" and "
           "\"Created At\": a row's number, id, dates and out point are no part of its note.";
    // No tooltip at all is expected: tooltip_on() returns an empty string only after any earlier
    // one has gone, so this can't pass on a leftover.
    QTest::newRow("a good marker needs no word") << "01:07:30:00 | Lose the boom"
                                                 << ""
                                                 << "";
    QTest::newRow("a greeting needs none") << "Hi all,"
                                           << ""
                                           << "";
}

void TestNoteMarks::tooltips_say_what_to_do()
{
    QFETCH(QString, notes);
    QFETCH(QString, field);
    QFETCH(QString, tooltip);

    QTest::keyClicks(delimiter_field(), field);
    show_notes(notes);
    // The last block, as rows with several lines put the context first: a marker above, the note
    // being continued, or a table's header.
    const QString shown = tooltip_on(editor(), editor()->document()->blockCount() - 1);
    QCOMPARE(shown, tooltip);
    // Plain text: the first line holds nothing of the notes, so nothing there
    // can make it rich text.
    QVERIFY(!shown.section('\n', 0, 0).contains('"'));
    // Guards the wording built from parts of the line: an empty part would show as a pair of
    // quotes with nothing between them.
    QVERIFY2(!shown.contains("\"\""), "nothing is named by empty quotes");
}

// Typing the delimiter re-marks the notes before anything else happens, with
// the delimiter resolved as the button resolves it.
void TestNoteMarks::the_delimiter_field_re_marks_at_once()
{
    show_notes("01:00:00:00 | Trim\n01:05:00:12 - Warmer");
    QCOMPARE(marks_on(editor(), 1).first(), "[01:05:00:12 - Warmer] dashed");

    QTest::keyClicks(delimiter_field(), " - ");
    // No event loop is run between the keys and this check, so marking put off to a later pass
    // would still show the old marks. The two lines change places: the bar is now what stands in
    // the delimiter's place, and the second line is the marker. " - " counts as "-", so the faint
    // mark covers the hyphen alone.
    QCOMPARE(marks_on(editor(), 0),
             (QStringList {"[01:00:00:00 | Trim] dashed", "[ | ] underlined"}));
    QCOMPARE(marks_on(editor(), 1), (QStringList {"[01:05:00:12] set off", "[-] faint"}));

    // Only spaces: the default " | ", as for an empty field.
    delimiter_field()->setText("   ");
    QCOMPARE(marks_on(editor(), 0), (QStringList {"[01:00:00:00] set off", "[ | ] faint"}));
    QCOMPARE(marks_on(editor(), 1).first(), "[01:05:00:12 - Warmer] dashed");
}

void TestNoteMarks::the_frame_rate_re_marks_at_once_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("marks"); // unset, every line is a good marker
    QTest::addColumn<QString>("tooltip");

    // The rows below differ in why the timecode fails at the chosen rate. With no rate chosen, the
    // same timecodes pass.
    const QString unreadable
        = "This line gives a marker, but Media Composer may not read its timecode.\n";
    // At 25 frames a second the labels run from 00 to 24, so 27 is out of range while its hours,
    // minutes and seconds are fine.
    QTest::newRow("frames past 25")
        << "25"
        << "01:02:03:27 | Flash" << QStringList {"[01:02:03:27] wavy red", "[ | ] faint"}
        << unreadable
            + "Its frames, 27, name no frame at 25, where they run from 00 to 24.\n"
              "Look the timecode up in the picture, and correct it.";
    QTest::newRow("frames past 29.97 drop frame")
        << "29.97 drop frame"
        << "01:02:03;30 | Flash" << QStringList {"[01:02:03;30] wavy red", "[ | ] faint"}
        << unreadable
            + "Its frames, 30, name no frame at 29.97 drop frame, where they run from 00 to 29.\n"
              "Look the timecode up in the picture, and correct it.";
    // Drop frame leaves out the labels ;00 and ;01 at the start of every minute, except in minutes
    // divisible by ten. Minute 01 is no such minute, so 01:01:00;01 does not exist and the count
    // goes on at 01:01:00;02.
    QTest::newRow("a label drop frame skips")
        << "29.97 drop frame"
        << "01:01:00;01 | Swell" << QStringList {"[01:01:00;01] wavy red", "[ | ] faint"}
        << unreadable
            + "At 29.97 drop frame, the count skips the label 01:01:00;01: no frame has it.\n"
              "The next frame is 01:01:00;02: the menu puts it.";
    QTest::newRow("drop frame at 59.94 non-drop")
        << "59.94 non-drop"
        << "01:02:03;04 | Cut" << QStringList {"[01:02:03;04] wavy red", "[ | ] faint"}
        << unreadable
            + "Its \";\" marks drop frame, but the frame rate, 59.94 non-drop, has none: type "
              "\":\" in its place.";
    // From 01:00:10:00 to 01:00:12:00 are 2 seconds, at 25 frames each 50 frames. Only with a rate
    // can the length be told, so the line turns good when the rate is chosen, the reverse of the
    // other rows.
    QTest::newRow("a range that lasts")
        << "25"
        << "01:00:10:00 - 01:00:12:00 | Music"
        << QStringList {"[01:00:10:00] set off", "[01:00:12:00] set off", "[ | ] faint"}
        << "This line gives a marker at 01:00:10:00, 50 frames long at 25, up to 01:00:12:00.";
}

// Choosing the rate re-marks the notes before anything else happens.
void TestNoteMarks::the_frame_rate_re_marks_at_once()
{
    QFETCH(QString, rate);
    QFETCH(QString, line);
    QFETCH(QStringList, marks);
    QFETCH(QString, tooltip);

    auto *rates = window->findChild<QComboBox *>("frame_rate_dropdown");
    QVERIFY(rates);
    // A good marker unset, but for the range, which can't be one timecode.
    show_notes(line);
    // Only the range row has " - " in its line. It is the one that needs a word while no rate is
    // chosen, so its check is turned round here and at the end.
    const bool range = line.contains(" - ");
    // A timecode written hh:mm:ss:ff has 11 characters, so left(11) is exactly the text the first
    // mark covers.
    if (!range)
        QCOMPARE(marks_on(editor(), 0).first(), "[" + line.left(11) + "] set off");
    QCOMPARE(tooltip_on(editor(), 0).isEmpty(), !range);

    rates->setFocus();
    // Stops at the last entry even if no entry has the wanted name, so a renamed rate fails at the
    // comparison below instead of looping for ever.
    while (rates->currentText() != rate && rates->currentIndex() + 1 < rates->count())
        QTest::keyClick(rates, Qt::Key_Down); // as the keyboard chooses
    QCOMPARE(rates->currentText(), rate);
    // Read straight after the last key, with no pass of the event loop in the test: the marks have
    // to be renewed within the change itself.
    QCOMPARE(marks_on(editor(), 0), marks);
    QCOMPARE(tooltip_on(editor(), 0), tooltip);

    // Back to unset, as before.
    rates->setCurrentIndex(0);
    QCOMPARE(tooltip_on(editor(), 0).isEmpty(), !range);
}

void TestNoteMarks::marks_only_the_lines_on_screen_and_follow_edits()
{
    QString notes;
    for (int i = 0; i < 20000; ++i)
        notes += QString("01:%1:00:00 | note %2\n").arg(i % 60, 2, 10, QChar('0')).arg(i);
    // Laid out lazily, beyond the screen only in slices that come later.
    editor()->setPlainText(notes);
    QCoreApplication::processEvents();
    // Taken after the text is in and marked, so the difference at the end counts the test's own
    // edit only.
    const int undo_steps = editor()->document()->availableUndoSteps();
    // Gives a number once per mark, so a marker's line turns up twice: for its timecode and for
    // its delimiter. Only the first and last values matter below, and they rely on the selections
    // being in document order.
    const auto lines_marked = [this] {
        QList<int> lines;
        for (const QTextEdit::ExtraSelection &selection : editor()->extraSelections())
            lines << selection.cursor.block().blockNumber();
        return lines;
    };
    QList<int> marked = lines_marked();
    QVERIFY(!marked.isEmpty());
    QCOMPARE(marked.first(), 0);
    // A generous bound: a window 500 pixels high shows far fewer than 100 lines, while marking all
    // the notes would reach 19999.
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
    // Eleven characters of timecode and one space put the cursor in front of the bar. Deleting it
    // leaves two spaces where the delimiter was, as the expected text shows.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 12);
    cursor.deleteChar();
    editor()->setTextCursor(cursor);
    QCoreApplication::processEvents();
    QCOMPARE(marks_on(editor(), 19999).first(), "[01:19:00:00  note 19999] dashed");

    // The window grows taller: the lines that come on screen are marked.
    scroll_bar->setValue(scroll_bar->value() / 2);
    QCoreApplication::processEvents();
    // Kept from before the resize, to prove afterwards that the taller window really shows lines
    // it did not show then.
    const int last_shown = lines_on_screen(editor()).second;
    window->resize(700, 900);
    QCoreApplication::processEvents();
    const auto [first, last] = lines_on_screen(editor());
    // Makes sure that the screen holds a good number of lines, so that its first and last are far
    // apart.
    QVERIFY(last > first + 30);
    // Two marks, timecode and delimiter, at both edges: the last line is one that came into view,
    // the first shows that the old ones kept theirs.
    for (int line : {first, last})
        QCOMPARE(marks_on(editor(), line).size(), 2);
    QVERIFY(last_shown < last);

    // The marks are no edit: Undo takes back the typing only, and the text is
    // untouched by delimiter changes.
    QTest::keyClicks(delimiter_field(), "note");
    // One step more than before, for the deleted bar. Had scrolling, resizing or the new delimiter
    // touched the document, there would be more.
    QCOMPARE(editor()->document()->availableUndoSteps(), undo_steps + 1);
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), notes);
}

// A line at the top of the screen has the marks it has among all the notes:
// the rest of a wrapped note stays marked when its note scrolls away, and so
// does the third line of one, and a sign-off stays quiet.
void TestNoteMarks::marks_the_lines_on_screen_as_among_all_the_notes()
{
    const QString rest = "music still hits the cut on the downbeat, and that the sound of the car";
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << wrapped_note << rest << rest << rest << rest << "engine fades with it"
              << "";
    lines << "01:02:40:10 | Cut two seconds"
          << "Thanks,"
          << "Sam";
    show_notes(lines.join('\n'));
    const QAbstractTextDocumentLayout *layout = editor()->document()->documentLayout();
    QScrollBar *scroll_bar = editor()->verticalScrollBar();
    for (int line = 351; line <= 355; ++line) {
        const QTextBlock block = editor()->document()->findBlockByNumber(line);
        scroll_bar->setValue(int(layout->blockBoundingRect(block).top()));
        QCoreApplication::processEvents();
        QCOMPARE(lines_on_screen(editor()).first, line);
        QCOMPARE(marks_on(editor(), line), QStringList {"[" + lines[line] + "] dotted"});
    }
    scroll_bar->setValue(scroll_bar->maximum());
    QCoreApplication::processEvents();
    // "Thanks," stands right under a short, finished note, and "Sam" right under that. Neither may
    // be taken for the rest of the note.
    QCOMPARE(marks_on(editor(), 701), QStringList {"[Thanks,] faint"});
    QCOMPARE(marks_on(editor(), 702), QStringList {"[Sam] faint"});
}

void TestNoteMarks::paints_the_marks_with_their_text_data()
{
    // The string picks the branch in the test; the last branch there has no name check and takes
    // "delimiter".
    QTest::addColumn<QString>("change");
    QTest::newRow("a page down") << "page down";
    QTest::newRow("the scroll bar moved") << "scroll";
    QTest::newRow("a key typed") << "key";
    QTest::newRow("a paste") << "paste";
    QTest::newRow("a paste of many lines") << "long paste";
    QTest::newRow("the window grown") << "resize";
    QTest::newRow("the delimiter changed") << "delimiter";
}

// After each change, the editor paints once, and that paint has the marks of
// every line it shows.
void TestNoteMarks::paints_the_marks_with_their_text()
{
    QFETCH(QString, change);

    QStringList lines;
    // Every line is a good marker, so any line on screen without a mark is one that was painted
    // too early.
    for (int i = 0; i < 2000; ++i)
        lines << QString("01:%1:00:00 | note %2").arg(i % 60, 2, 10, QChar('0')).arg(i);
    editor()->setPlainText(lines.join('\n'));
    editor()->setFocus();
    editor()->moveCursor(QTextCursor::Start);
    // Lets the paints of the first showing and of the focus change pass before the watcher starts,
    // or they would count as the change's own.
    QTest::qWait(100);

    PaintWatch watch(editor());
    if (change == "page down") {
        QTest::keyClick(editor(), Qt::Key_PageDown);
    } else if (change == "scroll") {
        editor()->verticalScrollBar()->setValue(editor()->verticalScrollBar()->maximum() / 3);
    } else if (change == "key") {
        QTest::keyClick(editor(), Qt::Key_X);
    } else if (change == "paste" || change == "long paste") {
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *data = new QMimeData;
        data->setText(change == "paste" ? "01:10:00:00 | pasted\n"
                                        : lines.join('\n').replace("note", "pasted"));
        QApplication::clipboard()->setMimeData(data);
        // The short paste goes in at the top, the long one after the last line. Moving the cursor
        // can scroll and paint by itself, so the test waits and then sets the counter back: only
        // paints from the paste on are counted.
        editor()->moveCursor(change == "paste" ? QTextCursor::Start : QTextCursor::End);
        QTest::qWait(100);
        watch.paints = 0;
        QTest::keySequence(editor(), QKeySequence::Paste);
    } else if (change == "resize") {
        window->resize(700, 800);
    } else {
        QTest::keyClicks(delimiter_field(), "|");
    }
    // Long enough for a late second paint to arrive. Marks added after the text had been drawn
    // would cause one and make the count 2.
    QTest::qWait(200);
    QCOMPARE(watch.paints, 1);
    // A single paint would not be enough by itself: it could have drawn bare text. This shows that
    // the marks were in place when it began.
    QCOMPARE(watch.unmarked_at_first_paint, "");
}

void TestNoteMarks::every_character_reads_data()
{
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
    QTest::newRow("KDE's Breeze Dark, with no placeholder colour") << "kde";
}

// Measured on the window's own pixels: the ink of every character (its
// strongest colour, which a font drawn without antialiasing has alone) reads
// at 4.5:1 against what it stands on, and every tint stands 3:1 against the
// base.
void TestNoteMarks::every_character_reads()
{
    QFETCH(QString, palette);
    // Windows' own style draws its fields in the system's colours, whatever
    // the palette; Fusion, which Qt takes for a dark Windows, draws them in
    // the palette's.
    QApplication::setStyle("Fusion");
    QApplication::setPalette(palette_named(palette));
    QFont font = editor()->font();
    // Without smoothing, the pixels of a glyph have the pure text colour; without shaping,
    // neighbouring characters are not merged into joint forms.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    font.setPointSize(14);
    // Roomy enough to keep the twelve lines of notes on screen and each mark within one visual
    // row. The rectangles below are built from two cursor positions and make sense only if both
    // are on the same row.
    window->resize(1000, 800);
    window->setFont(font);
    editor()->setFont(font);
    editor()->clearFocus(); // no cursor among the glyphs

    // The placeholder texts of the empty fields.
    QCoreApplication::processEvents();
    const QImage notes_hint = editor()->viewport()->grab().toImage();
    const QImage delimiter_hint = delimiter_field()->grab().toImage();
    // The hint of the notes is looked for in the top 40 pixels, where its first line stands. The
    // delimiter field is grabbed whole, so 4 pixels are cut off on each side: its frame would
    // otherwise count as ink.
    for (const auto &[image, area, what] :
         {std::tuple {notes_hint, QRect(0, 0, notes_hint.width(), 40), "notes"},
          std::tuple {delimiter_hint, delimiter_hint.rect().adjusted(4, 4, -4, -4), "delimiter"}}) {
        const Measured hint = measure(image, area);
        QVERIFY2(hint.highest >= 4.5,
                 qPrintable(QString("%1 field's hint at %2:1").arg(what).arg(hint.highest)));
    }

    show_notes("Hi all, notes below\n"
               "01:00:12:05 | Trim the head\n"
               "01:05:00:12 \u2013 Warmer\n"
               "\u2022 01:07:30:00 | Lose the boom\n"
               "01:09:15:72 | Dip the music\n"
               "Post Producer | Northlight Films\n"
               "> 01:00:30:00 | Old\n"
               "01:00:40:00 | Swap\tHigh\n"
               "01:05:10:00 to 01:05:14:00 | Music\n"
               "01:00:04:00 | Cut. 01:00:05:00 | Trim\n"
               + wrapped_note + "\nmusic still hits the cut");
    const QImage image = editor()->viewport()->grab().toImage();
    const QColor base = editor()->palette().color(QPalette::Base);
    const QFontMetrics metrics(font);
    const QList<QTextEdit::ExtraSelection> selections = editor()->extraSelections();
    for (const QTextEdit::ExtraSelection &selection : selections) {
        // The glyphs' part of the mark, above its underline, and up to a mark
        // inside it.
        const int begin = selection.cursor.selectionStart();
        int end = selection.cursor.selectionEnd();
        for (const QTextEdit::ExtraSelection &other : selections) {
            if (other.cursor.selectionStart() > begin && other.cursor.selectionStart() < end)
                end = other.cursor.selectionStart();
        }
        QTextCursor at(editor()->document());
        at.setPosition(begin);
        const QRect from = editor()->cursorRect(at);
        at.setPosition(end);
        const QRect to = editor()->cursorRect(at);
        // Leaves out two pixels on the left and one on the right, where a neighbour's tint or
        // glyph may reach in: between 10 and 60, it covers x from 12 to 58. The height is the
        // ascent, so it ends at the baseline, above the underline.
        const QRect glyphs(from.left() + 2, from.top(), to.left() - from.left() - 3,
                           metrics.ascent());
        const Measured mark = measure(image, glyphs);
        const QString what = look_of(selection) + QString(" at %1:1").arg(mark.highest);
        // A TAB has no glyph to read: its tint is what shows it.
        const bool glyphs_in_it = !selection.cursor.selectedText().trimmed().isEmpty();
        QVERIFY2(!glyphs_in_it || mark.highest >= 4.5, qPrintable(what));
        // Applies to a tinted TAB as well. The most frequent colour in the rectangle is taken for
        // the tint, which holds as long as the glyphs cover less than half of it.
        if (selection.format.hasProperty(QTextFormat::BackgroundBrush))
            QVERIFY2(wcag_contrast(mark.background, base) >= 3.0, qPrintable(what));
    }
    // Line by line: 1, 2, 2, 3, 2, 2, 1, 3, 3, 3, 2 and 1 marks. The total shows that no line was
    // off screen or unmarked, which the loop alone would pass over in silence.
    QCOMPARE(selections.size(), 25);
}

void TestNoteMarks::shows_the_count_under_the_notes_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("tally");

    QTest::newRow("empty") << ""
                           << "";
    // Blank lines count as no notes at all: the strip stays empty and does not say that no line
    // becomes a marker.
    QTest::newRow("only blank lines") << " \n\t\n"
                                      << "";
    QTest::newRow("one marker") << "01:00:00:00 | One"
                                << "1 line becomes a marker";
    QTest::newRow("markers, one to look at")
        << "01:00:00:00 | One\n01:00:01:00 | Two\n01:00:02:00 - Three"
        << "2 lines become markers \u00b7 1 needs a look";
    // "Thanks" adds nothing to the second number. Only the two lines that look like notes need a
    // look, and the verb follows the number.
    QTest::newRow("no marker at all") << "01:00:00:00 - One\n01:00:01:00 - Two\nThanks"
                                      << "No line becomes a marker \u00b7 2 need a look";
    QTest::newRow("nothing like a note") << "Hi all,\nThanks"
                                         << "No line becomes a marker";
    // The markers are the bullet's line, the signature and the wrapped note, which makes 3. The
    // dropped line, the bullet's, the signature and the line left out of its note need a look,
    // which makes 4: a line can count in both numbers.
    QTest::newRow("each kind to look at")
        << "01:00:00:00 - dropped\n\u2022 01:00:00:00 | bullet\nPost Producer | Northlight\n"
            + wrapped_note + "\nleft out"
        << "3 lines become markers \u00b7 4 need a look";
}

// Without hovering: how many lines become markers and how many need a look,
// in a strip of the notes editor under its text, which adds no widget.
void TestNoteMarks::shows_the_count_under_the_notes()
{
    QFETCH(QString, notes);
    QFETCH(QString, tally);

    // Taken before the notes go in and compared as pointers afterwards, so a label added or
    // exchanged for showing the count would be noticed.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    show_notes(notes);
    // The count may come a few passes of the event loop after the marks, so this waits for it
    // instead of reading it once.
    QTRY_COMPARE(editor()->tally(), tally);
    QCOMPARE(window->findChildren<QWidget *>(), widgets);

    // It is drawn under the text, which never scrolls into it.
    const QImage shown = editor()->grab().toImage();
    const QRect text_area = editor()->viewport()->geometry();
    // Everything below the viewport but the editor's last two pixel rows, where a frame may be.
    // With a height of 300 and the viewport ending at 270, it covers the rows 271 to 297.
    const QRect strip(text_area.left(), text_area.bottom() + 1, text_area.width(),
                      editor()->height() - text_area.bottom() - 3);
    // Room for a line of text has to be there for every row, the empty ones included, so the text
    // area does not lose it only when a count appears.
    QVERIFY(strip.height() >= editor()->fontMetrics().height());
    const Measured drawn = measure(shown, strip);
    QCOMPARE(drawn.background, editor()->palette().color(QPalette::Base));
    if (tally.isEmpty())
        QCOMPARE(drawn.highest, 0.0);
    else
        QVERIFY(drawn.highest >= 4.5);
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
    lines = lines.mid(0, 12);
    lines.removeAt(4);
    lines.removeAt(7);
    show_notes(lines.join('\n'));
    QTRY_COMPARE(described(editor()),
                 "No line becomes a marker; 10 look like notes but don't: "
                 "lines 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10");
    // Back to the default delimiter, on which all the notes below rely.
    delimiter_field()->clear();

    show_notes("Hi,\n" + wrapped_note
               + "\nrest of one\n24:00:00:00 | Two\n1. 01:00:00:00 | Three\n"
                 "Post Producer | Northlight Films\n01:00:00:000 | Four");
    QTRY_COMPARE(described(editor()),
                 "5 lines become markers; 1 line under a note is left out of it: line 3; "
                 "2 markers' timecodes are not hh:mm:ss:ff: lines 4 and 7; "
                 "1 marker's timecode has a bullet or other text beside it: line 5; "
                 "1 marker has no timecode: line 6");
    // Long notes are read in slices, each going on where the last stopped.
    QStringList many(50000, "01:00:00:00 | note");
    many[6] = "01:00:00:00 - note";
    many[49998] = "01:00:00:00 - note";
    show_notes(many.join('\n'));
    QTRY_COMPARE(described(editor()),
                 "49998 lines become markers; 2 look like notes but don't: lines 7 and 49999");

    show_notes("01:00:00:00 | a\n");
    QTRY_COMPARE(described(editor()), "1 line becomes a marker");
    show_notes("01:00:00:00 | a\n\nThanks");
    QTRY_COMPARE(described(editor()), "1 line becomes a marker");
    show_notes("Hi,\n01:00:00:00 - One");
    QTRY_COMPARE(described(editor()),
                 "No line becomes a marker; 1 looks like a note but doesn't: line 2");
    // A row is told as a row, whatever else its cells hold.
    show_notes("TC\tNote\tStatus\n01:00:40:00\tSwap\tOpen\n01:00:50:00\tGrade | warmer\tDone");
    QTRY_COMPARE(described(editor()),
                 "1 line becomes a marker; 2 lines are rows of a table: lines 2 and 3");
    editor()->clear();
    QTRY_COMPARE(described(editor()), "");
}

// While long notes are read, a screen reader hears nothing of them, and then
// the count of all of them: never that of the part read so far. Each slice
// of the reading is a pass of the event loop, and the description is looked
// at after each.
void TestNoteMarks::screen_readers_hear_only_the_whole_count()
{
    // Long enough that the reading takes many passes of the event loop, and with its only dropped
    // line at the very end, so any count given earlier would differ from the final one.
    QStringList many(200000, "01:00:00:00 | note");
    many[199998] = "01:00:00:00 - note";
    QStringList told;
    // Notes a description only when it differs from the last one noted, so the list holds the
    // sequence of changes and not one entry per look.
    const auto listen = [&] {
        if (told.isEmpty() || told.last() != described(editor()))
            told << described(editor());
    };
    // An interval of 0 fires in every pass of the event loop, between the editor's slices. The
    // timer is declared after the list and the function it uses, so it is destroyed before them on
    // any way out of the test.
    QTimer look;
    connect(&look, &QTimer::timeout, this, listen);
    look.start(0);
    show_notes(many.join('\n'));
    const QString whole
        = "199999 lines become markers; 1 looks like a note but doesn't: line 199999";
    // The usual waiting time of five seconds may be short for this many lines on a slow machine;
    // the wait still ends as soon as the text is right.
    QTRY_COMPARE_WITH_TIMEOUT(described(editor()), whole, 30000);
    // The wait can end before the timer has fired once more, so the final text is noted by hand;
    // if it is already there, nothing is added.
    listen();
    // Silence is allowed at any point, so empty descriptions are dropped. What stays must be the
    // whole count, told once: a partial count would leave a second entry.
    told.removeAll(QString());
    QCOMPARE(told, QStringList {whole});
    QCOMPARE(editor()->tally(), "199999 lines become markers \u00b7 1 needs a look");
}

QTEST_MAIN(TestNoteMarks)
#include "tst_note_marks.moc"
