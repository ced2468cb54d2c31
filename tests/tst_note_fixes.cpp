/*
 * Drives the real Palvrin window through the context menu of its notes editor and checks the fixes
 * offered for faulty lines of notes. A test loads notes, opens the menu on one line by mouse or
 * keyboard, compares the item names, triggers one and then compares the whole text. Many tests go
 * on to check undo and redo, the tally of lines that become markers and the message about what was
 * done. The window is built anew for each test and each data row, so what a test leaves in the
 * text, the delimiter or the clipboard's paste does not reach the next one's editor. Most tests
 * share the mail below, and their line numbers and counts are worked out from it.
 */
#include "app/notes_editor.h"
#include "app/palvrin.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A review mail with a fault of each kind that has a fix.
const QString mail = "Hi Sam,\n" // 0
                     "01:00:01:00 \u2013 Warmer grade\n" // 1 near miss
                     "01:00:02:00 \u2013 Dip the music\n" // 2 near miss
                     "\u2022 01:00:03:00 | Lose the boom\n" // 3 bullet
                     "1:00:04:00 | Hold longer\n" // 4 one-digit hours
                     "01:00:05:00 | The car pass is too long; cut two seconds and make sure\n"
                     "the music still hits the cut\n" // 6 left out
                     "23:00:06:00 | Last shot\n" // 7
                     "\n"
                     "Post Producer | Northlight"; // 9 no timecode

// Turns the menu into a list that one comparison can check for both names and grouping. A
// separator has no useful text, so it stands as "--" and its place counts like that of an item.
// Texts are taken as they are, with the ampersand that marks a mnemonic.
QStringList names_of(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names << (action->isSeparator() ? QString("--") : action->text());
    return names;
}

// Finds an item by its exact text and gives null if there is none. Callers check for null before
// they trigger, and mostly print the names found, so that a changed wording shows in the test's
// output.
QAction *action_named(const QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions())
        if (action->text() == name)
            return action;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init(), cleanup() and those ending in _data.
// A slot named like a test with _data added fills the table whose rows that test fetches, so the
// two names must change together.
class TestNoteFixes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lists_the_fixes_of_the_line_first_data();
    void lists_the_fixes_of_the_line_first();
    void offers_each_likely_reading_and_says_what_it_takes();
    void names_each_new_fix_and_makes_it_data();
    void names_each_new_fix_and_makes_it();
    void offers_no_deletion_of_a_note();
    void counts_the_lines_an_hour_moves();
    void fixes_by_mouse_and_by_keyboard_in_one_undo_step_data();
    void fixes_by_mouse_and_by_keyboard_in_one_undo_step();
    void fixes_all_alike_and_keeps_the_view_data();
    void fixes_all_alike_and_keeps_the_view();
    void makes_every_row_a_note_line_in_one_step();
    void tells_which_columns_a_table_leaves_out();
    void moves_every_timecode_by_an_hour();
    void types_a_delimiter_that_makes_every_note_a_marker();
    void goes_to_the_lines_that_need_a_look();
    void tells_a_screen_reader_the_menu_and_what_a_fix_did();

private:
    // Looks the editor up by its object name at each call, so no pointer is kept from one window
    // to the next. It gives null if the name or the type does not match, which init() checks
    // before a test uses it.
    NotesEditor *editor() const { return window->findChild<NotesEditor *>("text_input"); }
    QPoint point_on_line(int line) const;
    QMenu *open_menu(int line, const QString &how);

    // Owns the window under test. It is empty before init() and after cleanup(), so editor() must
    // not be called outside that span.
    std::unique_ptr<Palvrin> window;
};

// Runs before each test and again before each row of a test's data. The window must be exposed
// before the tests ask for cursor rectangles, send mouse events or look for popups, since these
// need a laid-out window on screen. The mail is loaded here, so a test that wants other notes
// replaces it.
void TestNoteFixes::init()
{
    window = std::make_unique<Palvrin>();
    window->resize(760, 520);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(editor());
    editor()->setPlainText(mail);
    editor()->setFocus();
}

// Runs after a failed test too. A failing check returns from the test at once and may leave its
// menu open, so the popup is closed before the window beneath it is destroyed.
void TestNoteFixes::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    window.reset();
}

// Gives a point in the viewport's coordinates, level with the line and 20 pixels right of its
// start, so that it falls on the text and not on the margin. It does not scroll: a line outside
// the view gives a point outside it too, and the caller must bring the line into view first.
QPoint TestNoteFixes::point_on_line(int line) const
{
    QTextCursor cursor(editor()->document()->findBlockByNumber(line));
    return editor()->cursorRect(cursor).center() + QPoint(20, 0);
}

// Opens the context menu as the user does: by the mouse over the line, or
// with the cursor on it, by the Menu key (which the platform turns into a
// keyboard context menu event) or by Shift+F10.
QMenu *TestNoteFixes::open_menu(int line, const QString &how)
{
    // The words "mouse" and "menu key" are matched exactly, and any other word, such as
    // "shift+f10" or "keyboard", takes the Shift+F10 way.
    if (how == "mouse") {
        const QPoint at = point_on_line(line);
        // A context menu event carries its place twice, local to the receiving widget and on the
        // screen. Mouse events for a scrolling editor go to its viewport, whereas the keyboard's
        // event below goes to the editor itself.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                editor()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor()->viewport(), &event);
    } else {
        QTextCursor cursor(editor()->document()->findBlockByNumber(line));
        // Puts the cursor inside the line instead of at its start, so the menu must find the line
        // from a place within it. The line needs at least three characters, or the cursor would
        // run on into the next.
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        editor()->setTextCursor(cursor);
        if (how == "menu key") {
            // The editor's centre has nothing to do with the cursor's line, so the menu is right
            // only if it goes by the cursor for a keyboard event.
            const QPoint at = editor()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, editor()->mapToGlobal(at));
            QApplication::sendEvent(editor(), &event);
        } else {
            QTest::keyClick(editor(), Qt::Key_F10, Qt::ShiftModifier);
        }
    }
    // The event is handled before sendEvent() returns, so the menu is already up here, and it must
    // have been opened without waiting for a choice. The result is null if no popup came up or if
    // it is not a menu, hence the check after each call.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void TestNoteFixes::lists_the_fixes_of_the_line_first_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("fixes");

    QTest::newRow("a near miss, and all like it")
        << 1
        << QStringList {"Replace the en dash with \" | \"", "Replace 2 en dashes with \" | \""};
    QTest::newRow("a bullet") << 3 << QStringList {"Delete \"\u2022\" before the timecode"};
    QTest::newRow("one-digit hours") << 4 << QStringList {"Write 1:00:04:00 as 01:00:04:00"};
    QTest::newRow("a wrapped note")
        << 5 << QStringList {"Join the line that continues this note to it"};
    QTest::newRow("its rest") << 6 << QStringList {"Join the line that continues this note to it"};
    QTest::newRow("a signature") << 9 << QStringList {"Delete this line, which holds no timecode"};
    QTest::newRow("a sound note") << 7 << QStringList {};
    QTest::newRow("a greeting") << 0 << QStringList {};
}

void TestNoteFixes::lists_the_fixes_of_the_line_first()
{
    QFETCH(int, line);
    QFETCH(QStringList, fixes);

    // The three ways of opening must give the same menu, so they share one expected list.
    for (const QString how : {"mouse", "menu key", "shift+f10"}) {
        QMenu *menu = open_menu(line, how);
        QVERIFY2(menu, qPrintable(how));
        const QStringList names = names_of(menu);
        QStringList expected = fixes;
        // The separator belongs to the fixes. For a line without any, the menu starts directly
        // with the item for the next line that needs a look.
        if (!expected.isEmpty())
            expected << "--";
        // Then the ways to the lines that need a look and the hour's shift,
        // then Qt's own items, Undo first.
        expected << "Next line that needs a look"
                 << "Previous line that needs a look"
                 << "Move 2 lines one hour later"
                 << "Move 3 lines one hour earlier"
                 << "--";
        // Compares only as many entries as are expected, since what follows belongs to the
        // editor's standard menu. That the Undo item comes right after them shows that nothing
        // else slipped in between.
        QCOMPARE(names.mid(0, expected.size()), expected);
        QVERIFY(names.value(expected.size()).startsWith("&Undo"));
        // The comparison above has passed, so an index in the expected list is also the item's
        // index in the menu.
        QCOMPARE(menu->actions().value(expected.indexOf("Next line that needs a look"))->shortcut(),
                 QKeySequence(Qt::Key_F8)); // shown beside the item
        menu->close();
        // Waits until the popup is gone. Otherwise the next round's open_menu() could return the
        // old menu and pass without opening one.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

// Each row gives the notes, the line to open the menu on, the items expected first and the text
// after the first item is triggered. A list that ends in "--" also proves that the line has no
// further fix, as the separator follows at once. Where a second item would mend several lines, the
// expected text shows the other line unchanged.
void TestNoteFixes::names_each_new_fix_and_makes_it_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("fixes"); // the menu's first items
    QTest::addColumn<QString>("fixed"); // after the first
    QTest::addColumn<QString>("rate"); // as the Frame Rate list reads

    QTest::newRow("a TAB") << "01:00:40:00 | Swap the wide\tHigh\n01:00:50:00 | a\tb" << 0
                           << QStringList {"Replace the TAB with a space",
                                           "Replace the TABs in 2 lines with spaces"}
                           << "01:00:40:00 | Swap the wide High\n01:00:50:00 | a\tb"
                           << "Not set";
    // Two faults on one line are mended by one item, so its text names both.
    QTest::newRow("a zero-width space and a TAB")
        << "01:00:00:00\u200B | Trim\tit" << 0
        << QStringList {"Replace the TAB with a space and delete an invisible zero-width space "
                        "(U+200B)",
                        "--"}
        << "01:00:00:00 | Trim it"
        << "Not set";
    QTest::newRow("a zero-width space for a delimiter")
        << "01:00:00:00\u200B Trim" << 0
        << QStringList {"Replace an invisible zero-width space (U+200B) with \" | \"", "--"}
        << "01:00:00:00 | Trim"
        << "Not set";
    // The editor holds a no-break space as a space.
    QTest::newRow("a zero-width space before French spacing's colon")
        << "01:03:58:20\u200B : Coupe s\u00e8che ici\n01:04:10:00 : Plan large" << 0
        << QStringList {"Replace \":\" and an invisible zero-width space (U+200B) with \" | \"",
                        "Replace \":\" with \" | \" in 2 lines"}
        << "01:03:58:20 | Coupe s\u00e8che ici\n01:04:10:00 : Plan large"
        << "Not set";
    QTest::newRow("two notes") << "01:00:04:00 | Cut here. 01:00:05:00 | And trim here" << 0
                               << QStringList {"Split the line before 01:00:05:00, where a second "
                                               "note starts",
                                               "--"}
                               << "01:00:04:00 | Cut here.\n01:00:05:00 | And trim here"
                               << "Not set";
    QTest::newRow("a range") << "01:05:10:00 to 01:05:14:00 | Music" << 0
                             << QStringList {"Move the range's end into the comment: "
                                             "\"(to 01:05:14:00)\"",
                                             "--"}
                             << "01:05:10:00 | (to 01:05:14:00) Music"
                             << "Not set";
    QTest::newRow("quoted lines") << "Hi\n> 01:00:30:00 | Old\n> 01:00:40:00 - Older" << 1
                                  << QStringList {"Delete this line, quoted from an earlier mail",
                                                  "Delete 2 lines quoted from an earlier mail"}
                                  << "Hi\n> 01:00:40:00 - Older"
                                  << "Not set";
    // The header gives the third cell its label, so "High" under "Priority" becomes "Priority:
    // High". The cell under "Note" becomes the comment itself and takes no label.
    QTest::newRow("rows of a table")
        << "TC\tNote\tPriority\n01:00:40:00\tSwap\tHigh\n01:02:00:00\tFlash\tLow" << 1
        << QStringList {"Make this row a note line: \"01:00:40:00 | Swap; Priority: High\"",
                        "Make every row of the table a note line (2 rows)"}
        << "TC\tNote\tPriority\n01:00:40:00 | Swap; Priority: High\n01:02:00:00\tFlash\tLow"
        << "Not set";
    // Only the menu's text is cut short: the expected notes hold the full comment. There is no
    // header row here, so "High" is added without a label.
    QTest::newRow("a long row, its note line cut short in the menu")
        << "01:00:40:00\tSwap the wide for the tighter take in the second half\tHigh" << 0
        << QStringList {"Make this row a note line: \"01:00:40:00 | Swap the wide for the tighter "
                        "take\u2026\"",
                        "--"}
        << "01:00:40:00 | Swap the wide for the tighter take in the second half; High"
        << "Not set";
    QTest::newRow("a CSV record over two lines, from its second")
        << "#,Timecode,Commenter,Comment,Status\n5,01:03:48:00,Director,\"Two things:\n1) "
           "shorten\",Open"
        << 2
        << QStringList {"Make this row a note line: \"01:03:48:00 | Two things: 1) shorten; "
                        "Commenter:\u2026\"",
                        "--"}
        << "#,Timecode,Commenter,Comment,Status\n"
           "01:03:48:00 | Two things: 1) shorten; Commenter: Director; Status: Open"
        << "Not set";
    QTest::newRow("a line that needs nothing else")
        << "Hi\nWe said 01:00:30:00 would do\nThanks" << 1 << QStringList {"Delete this line", "--"}
        << "Hi\nThanks"
        << "Not set";
    QTest::newRow("a few words that lead to a time")
        << "Also at 01:08:00:00 the music cuts out abruptly" << 0
        << QStringList {"Delete \"Also at\" and put \" | \" after the timecode", "--"}
        << "01:08:00:00 | the music cuts out abruptly"
        << "Not set";
    // Drop frame skips the labels ;00 and ;01 at the start of each minute not divisible by ten.
    // Minutes 01 and 02 are such minutes, so 01:01:00;00 moves to ;02, and the item for both
    // counts two timecodes.
    QTest::newRow("labels drop frame skips")
        << "01:01:00;00 | Swell\n01:02:00;01 | Cut" << 0
        << QStringList {"Move 01:01:00;00, which drop frame skips, to the next frame: 01:01:00;02",
                        "Move 2 timecodes that drop frame skips to the next frame"}
        << "01:01:00;02 | Swell\n01:02:00;01 | Cut"
        << "29.97 drop frame";
    // The same notes at a non-drop rate ask for another cure: the semicolon that marks drop frame
    // becomes a colon and the digits stay.
    QTest::newRow("drop frame at a rate without it")
        << "01:01:00;00 | Swell\n01:02:00;01 | Cut" << 1
        << QStringList {"Write 01:02:00;01 without drop frame: 01:02:00:01",
                        "Write 2 timecodes without drop frame"}
        << "01:01:00;00 | Swell\n01:02:00:01 | Cut"
        << "29.97 non-drop";
}

// A note whose timecode the menu can't mend keeps its mark: deleting it would
// lose the note, so the menu offers only the ways to the lines to look at.
void TestNoteFixes::offers_no_deletion_of_a_note()
{
    // At 25 frames a second the frames run from 00 to 24, so frame 27 does not exist, and the line
    // has a fault although its delimiter is right.
    window->findChild<QComboBox *>("frame_rate_dropdown")->setCurrentText("25");
    editor()->setPlainText("01:03:12:27 | flash frame on the cut");
    QMenu *menu = open_menu(0, "mouse");
    QVERIFY(menu);
    // With no fix to offer, the first entry is the way to the next line, with no separator before
    // it. The check below looks through the whole menu, in case a deletion were offered further
    // down.
    QCOMPARE(names_of(menu).value(0), QString("Next line that needs a look"));
    QVERIFY(!names_of(menu).join('\n').contains("Delete this line"));
    menu->close();
}

// A range's end moves with its start: the item counts lines, not timecodes.
void TestNoteFixes::counts_the_lines_an_hour_moves()
{
    // The two lines hold three timecodes, as the first is a range with a start and an end. A count
    // of timecodes would make the item say 3.
    editor()->setPlainText("01:00:10:00 - 01:00:12:00 | Music\n01:00:20:00 | Trim");
    QMenu *menu = open_menu(1, "mouse");
    QVERIFY(menu);
    QVERIFY2(action_named(menu, "Move 2 lines one hour later"),
             qPrintable(names_of(menu).join(", ")));
    menu->close();
}

// Each new mark's fix, named in words a user reads, made in one step that
// Undo takes back.
void TestNoteFixes::names_each_new_fix_and_makes_it()
{
    QFETCH(QString, notes);
    QFETCH(int, line);
    QFETCH(QStringList, fixes);
    QFETCH(QString, fixed);
    QFETCH(QString, rate);

    // The rate is set before the notes are loaded, as it decides which timecodes count as faulty.
    // The text must match an entry of the list, or a list that can't be edited keeps its current
    // choice.
    window->findChild<QComboBox *>("frame_rate_dropdown")->setCurrentText(rate);
    editor()->setPlainText(notes);
    QMenu *menu = open_menu(line, "mouse");
    QVERIFY(menu);
    QCOMPARE(names_of(menu).mid(0, fixes.size()), fixes);
    // The first item is the fix for this line alone, and its wording has just been compared.
    // Triggering the action directly leaves out the pointer and the keys, which have a test of
    // their own.
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(editor()->toPlainText(), fixed);
    // The message repeats the item's wording, and more may follow, so only its start is compared.
    // It is waited for, while the text above must be right at once.
    QTRY_VERIFY(editor()->told().startsWith("Done: " + fixes.first()));
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), notes);
}

void TestNoteFixes::offers_each_likely_reading_and_says_what_it_takes()
{
    // The first two timecodes have a dot before the frames, which may stand for a colon or a
    // semicolon. The third has only three fields, so it is a different fault and isn't counted in
    // "2 timecodes".
    editor()->setPlainText("01:17:25.08 | a\n01:18:00.10 | b\n01:02:03 | c");
    QMenu *menu = open_menu(0, "mouse");
    QVERIFY(menu);
    QCOMPARE(names_of(menu).mid(0, 4),
             QStringList({"Read \".\" as \":\", non-drop frame: 01:17:25:08",
                          "Read \".\" as \":\", non-drop frame, in 2 timecodes",
                          "Read \".\" as \";\", drop frame: 01:17:25;08",
                          "Read \".\" as \";\", drop frame, in 2 timecodes"}));
    // Index 3 is the drop frame reading for all like it. It rewrites the two dotted timecodes and
    // must leave 01:02:03 alone, which still needs a choice of its own.
    menu->actions().value(3)->trigger();
    menu->close();
    QCOMPARE(editor()->toPlainText(), "01:17:25;08 | a\n01:18:00;10 | b\n01:02:03 | c");

    // This menu stays open at the end, and cleanup() closes it.
    menu = open_menu(2, "mouse");
    QVERIFY(menu);
    QCOMPARE(names_of(menu).mid(0, 2),
             QStringList({"Read 01:02:03 as hours, minutes, seconds: 01:02:03:00",
                          "Read 01:02:03 as minutes, seconds, frames: 00:01:02:03"}));
}

void TestNoteFixes::fixes_by_mouse_and_by_keyboard_in_one_undo_step_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<int>("markers");

    // Each expected text is the mail with one change. The words after the timecode are part of
    // some patterns, so that the line meant is plain, and replace() works in place on a copy.
    QString near_miss = mail;
    near_miss.replace("01:00:01:00 \u2013 Warmer", "01:00:01:00 | Warmer");
    QString bullet = mail;
    bullet.replace("\u2022 01:00:03:00", "01:00:03:00");
    QString hours = mail;
    hours.replace("1:00:04:00 | Hold", "01:00:04:00 | Hold");
    QString joined = mail;
    joined.replace("make sure\nthe music", "make sure the music");
    QString signature = mail;
    signature.chop(QString("\nPost Producer | Northlight").size());
    QTest::newRow("near miss, mouse") << 1 << "mouse" << near_miss << 6;
    QTest::newRow("near miss, keys") << 1 << "keys" << near_miss << 6;
    QTest::newRow("bullet, mouse") << 3 << "mouse" << bullet << 5;
    QTest::newRow("hours, keys") << 4 << "keys" << hours << 5;
    QTest::newRow("join from the rest, keys") << 6 << "keys" << joined << 5;
    QTest::newRow("signature, mouse") << 9 << "mouse" << signature << 4;
}

void TestNoteFixes::fixes_by_mouse_and_by_keyboard_in_one_undo_step()
{
    QFETCH(int, line);
    QFETCH(QString, how);
    QFETCH(QString, fixed);
    QFETCH(int, markers);

    QMenu *menu = open_menu(line, how == "mouse" ? "mouse" : "shift+f10");
    QVERIFY(menu);
    QAction *fix = menu->actions().first();
    if (how == "mouse") {
        // The pointer glides onto the item, as a hand moves it: a menu takes
        // a click where the pointer has not moved since it opened for none.
        const QPoint item = menu->actionGeometry(fix).center();
        // Eight moves lead from the menu's left part to the item's centre at the same height, so
        // the pointer stays on the first item's row. The eighth lands exactly where the click
        // follows.
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = QPoint(item.x() * step / 8, item.y());
            QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(menu, &move);
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, item);
    } else {
        // A menu just opened by keyboard has to make its first item active on one press of Down.
        // This is checked before Return, which would otherwise trigger whatever happened to be
        // active.
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), fix);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(editor()->toPlainText(), fixed);
    // The marks and the count follow at once.
    QVERIFY2(editor()->tally().startsWith(QString("%1 lines become markers").arg(markers)),
             qPrintable(editor()->tally()));

    // One undo must bring back the whole mail and one redo the whole fix. A fix made of several
    // separate edits would come back only in part.
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), mail);
    editor()->redo();
    QCOMPARE(editor()->toPlainText(), fixed);
}

void TestNoteFixes::fixes_all_alike_and_keeps_the_view_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("tally");

    // The minutes wrap at 60 and are padded to two digits, so i = 61 gives 01:01:00:00 with "Note
    // 61". The last line has a hyphen, not an en dash, so the item for 400 dashes must pass it by,
    // and it remains as the one line that needs a look.
    QString dashes;
    for (int i = 0; i < 400; ++i)
        dashes += QString("01:%1:00:00 \u2013 Note %2\n").arg(i % 60, 2, 10, QChar('0')).arg(i);
    dashes += "01:00:00:00 - Hyphen";
    QTest::newRow("dashes") << dashes << "Replace 400 en dashes with \" | \""
                            << QString(dashes).replace(" \u2013 ", " | ")
                            << "400 lines become markers \u00b7 1 needs a look";
    // Lines joined above the view, which moves up with them.
    QString wrapped;
    // Each round adds a note and its rest, 400 lines in all, with notes on even lines and their
    // rests on odd ones. Joining turns them into 200 lines.
    for (int i = 0; i < 200; ++i)
        wrapped += QString("01:%1:00:00 | The music swells too early here, so hold it back %2\n"
                           "until she turns\n")
                       .arg(i % 60, 2, 10, QChar('0'))
                       .arg(i % 10);
    wrapped.chop(1);
    QTest::newRow("joins") << wrapped << "Join the rest of 200 wrapped notes to them"
                           << QString(wrapped).replace("\nuntil", " until")
                           << "200 lines become markers";
}

void TestNoteFixes::fixes_all_alike_and_keeps_the_view()
{
    QFETCH(QString, notes);
    QFETCH(QString, item);
    QFETCH(QString, fixed);
    QFETCH(QString, tally);

    // The view and the cursor in the notes' middle.
    editor()->setPlainText(notes);
    // The "| 1" makes the number odd. The joins have 399 line breaks, so 199 stays 199, a rest;
    // the dashes have 400, so 200 becomes 201. In both cases the item sought is offered on that
    // line.
    const int cursor_line = int(notes.count('\n') / 2) | 1; // a wrapped note's rest
    QTextCursor cursor(editor()->document()->findBlockByNumber(cursor_line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor()->setTextCursor(cursor);
    // Half of the scroll range brings the middle lines into view, which open_menu() needs to reach
    // the line by mouse.
    editor()->verticalScrollBar()->setValue(editor()->verticalScrollBar()->maximum() / 2);
    // Takes up to five characters before the cursor, such as "turns" in a wrapped note's rest.
    // Joins change the cursor's line number and its place in the line, but the text beside it must
    // stay the same.
    const auto before_cursor = [this] {
        const QTextCursor at = editor()->textCursor();
        return at.block().text().left(at.positionInBlock()).right(5);
    };
    const QString cursor_after = before_cursor();
    // Where the cursor's line stands on screen: where the user is working.
    const int cursor_at = editor()->cursorRect().top();

    QMenu *menu = open_menu(cursor_line, "mouse");
    QVERIFY(menu);
    QAction *all = action_named(menu, item);
    QVERIFY2(all, qPrintable(names_of(menu).join(", ")));
    all->trigger();
    menu->close();

    QCOMPARE(editor()->toPlainText(), fixed);
    // The cursor must still stand after the same characters, at the end of its line, and at the
    // same height in the view. For the joins, some hundred lines above it have gone, so the view
    // has to scroll by as much as the text moved up.
    QCOMPARE(before_cursor(), cursor_after);
    QVERIFY(editor()->textCursor().atBlockEnd());
    QCOMPARE(editor()->cursorRect().top(), cursor_at);
    // The count follows at once, read in slices that let the window breathe
    // (more than one on a slow machine): before the pause in typing that
    // starts a reading after an edit (300 ms) could have.
    QTRY_COMPARE_WITH_TIMEOUT(editor()->tally(), tally, 250);

    editor()->undo(); // one step
    QCOMPARE(editor()->toPlainText(), notes);
    editor()->redo();
    QCOMPARE(editor()->toPlainText(), fixed);
}

// A review platform's CSV: its header goes, each row becomes a note line.
void TestNoteFixes::makes_every_row_a_note_line_in_one_step()
{
    // The rows and the lines expected from them are built side by side. The header adds one line
    // to the rows but has no counterpart in the result, and it isn't among the 300 that the item
    // counts.
    QString rows = "Timecode,Comment,Status\n";
    QString lines;
    for (int i = 0; i < 300; ++i) {
        rows += QString("01:%1:00:00,Note %2,Open\n").arg(i % 60, 2, 10, QChar('0')).arg(i);
        lines += QString("01:%1:00:00 | Note %2; Status: Open\n")
                     .arg(i % 60, 2, 10, QChar('0'))
                     .arg(i);
    }
    rows.chop(1);
    lines.chop(1);
    editor()->setPlainText(rows);
    QMenu *menu = open_menu(150, "keyboard");
    QVERIFY(menu);
    QAction *all = action_named(menu, "Make every row of the table a note line (300 rows)");
    QVERIFY2(all, qPrintable(names_of(menu).join(", ")));
    all->trigger();
    menu->close();
    QCOMPARE(editor()->toPlainText(), lines);
    QTRY_COMPARE(editor()->tally(), QString("300 lines become markers"));
    editor()->undo();
    QCOMPARE(editor()->toPlainText(), rows);
}

// Once for a whole table, by the names its header gives: after a paste of
// an HTML table, and after the fix of rows pasted as text.
void TestNoteFixes::tells_which_columns_a_table_leaves_out()
{
    // Asks for the description anew at each call, as a screen reader would, so that the waiting
    // checks below see it change.
    const auto description = [this] {
        return QAccessible::queryAccessibleInterface(editor())->text(QAccessible::Description);
    };
    // The clipboard takes ownership of the data when it is set, so it is not deleted here.
    auto *data = new QMimeData;
    data->setHtml("<table><tr><td>#</td><td>Timecode</td><td>Note</td><td>Owner</td>"
                  "<td>Created At</td></tr>"
                  "<tr><td>1</td><td>01:00:40:00</td><td>Warmer</td><td>grade team</td>"
                  "<td>Monday</td></tr>"
                  "<tr><td>2</td><td>01:00:50:00</td><td>Trim</td><td></td><td>Monday</td></tr>"
                  "</table>");
    editor()->clear();
    QApplication::clipboard()->setMimeData(data);
    QTest::keySequence(editor(), QKeySequence::Paste);
    // The second row has an empty Owner cell, so its line gets no "Owner:" label at all. "#" and
    // "Created At" are left out of both lines, and the message below names them.
    QCOMPARE(editor()->toPlainText(),
             "01:00:40:00 | Warmer; Owner: grade team\n01:00:50:00 | Trim");
    QTRY_COMPARE(description(),
                 "Pasted the table's rows as note lines, leaving out the columns \"#\" and "
                 "\"Created At\". 2 lines become markers");
    // Another edit ends the message about the table, and the description goes back to the tally
    // alone.
    QTest::keyClick(editor(), Qt::Key_X);
    QTRY_COMPARE(description(), "2 lines become markers");

    // A second header in the middle changes the columns: the timecode moves from second to first
    // place, and "Frame" appears. The three data rows are counted without the two headers, and the
    // message names the columns left out under either header.
    editor()->setPlainText("#,Timecode,Comment,Created At,Status\n"
                           "5,01:03:48:00,Shorten,2026-12-30,Open\n"
                           "6,01:04:10:14,Credits,2026-12-30,Open\n"
                           "Timecode,Comment,Frame\n"
                           "01:05:00:00,Flash,93600");
    QMenu *menu = open_menu(1, "keyboard");
    QVERIFY(menu);
    QAction *all = action_named(menu, "Make every row of the table a note line (3 rows)");
    QVERIFY2(all, qPrintable(names_of(menu).join(", ")));
    all->trigger();
    menu->close();
    QCOMPARE(editor()->toPlainText(),
             "01:03:48:00 | Shorten; Status: Open\n01:04:10:14 | Credits; Status: Open\n"
             "01:05:00:00 | Flash");
    QTRY_COMPARE(description(),
                 "Done: Make every row of the table a note line (3 rows), leaving out the "
                 "columns \"#\", \"Created At\" and \"Frame\". 3 lines become markers");
}

void TestNoteFixes::moves_every_timecode_by_an_hour()
{
    // Both directions start from the same mail, as each round ends with an undo that is checked.
    for (const QString item : {"Move 2 lines one hour later", "Move 3 lines one hour earlier"}) {
        QMenu *menu = open_menu(0, "mouse");
        QVERIFY(menu);
        QAction *move = action_named(menu, item);
        QVERIFY2(move, qPrintable(names_of(menu).join(", ")));
        move->trigger();
        menu->close();

        QString moved = mail;
        if (item.endsWith("later")) {
            // 23 would leave the day: it stays, and the item said 2, not 3.
            moved.replace("01:00:05:00", "02:00:05:00");
            moved.replace("\u2022 01:00:03:00", "\u2022 02:00:03:00");
        } else {
            moved.replace("01:00:05:00", "00:00:05:00");
            moved.replace("\u2022 01:00:03:00", "\u2022 00:00:03:00");
            moved.replace("23:00:06:00", "22:00:06:00");
        }
        QCOMPARE(editor()->toPlainText(), moved);
        editor()->undo();
        QCOMPARE(editor()->toPlainText(), mail);
    }
}

void TestNoteFixes::types_a_delimiter_that_makes_every_note_a_marker()
{
    const QString notes = "01:00:01:00 - one\n01:00:02:00 - two\nThanks";
    editor()->clear();
    editor()->insertPlainText(notes); // as a paste: a step for Undo
    QMenu *menu = open_menu(0, "mouse");
    QVERIFY(menu);
    // The item is expected because "-" follows the timecode in both notes. "Thanks" has no
    // timecode and does not stand in the way.
    QAction *type = action_named(menu, "Type \"-\" in the Delimiter field");
    QVERIFY2(type, qPrintable(names_of(menu).join(", ")));
    type->trigger();
    menu->close();
    auto *delimiter = window->findChild<QLineEdit *>("delimiter_input");
    QCOMPARE(delimiter->text(), "-");
    QCOMPARE(editor()->toPlainText(), notes); // the notes as they were
    QTRY_COMPARE(editor()->tally(), "2 lines become markers");

    // One step of the notes' Undo, by the keys a user presses there; Redo
    // types it again, and the notes stay as they were.
    editor()->setFocus();
    QTest::keySequence(editor(), QKeySequence::Undo);
    // The step undone belongs to the delimiter field, although the keys were pressed in the notes.
    // The text must not change with it.
    QCOMPARE(delimiter->text(), "");
    QCOMPARE(editor()->toPlainText(), notes);
    QTRY_COMPARE(editor()->tally(), "No line becomes a marker \u00b7 2 need a look");
    QTest::keySequence(editor(), QKeySequence::Redo);
    QCOMPARE(delimiter->text(), "-");
    QCOMPARE(editor()->toPlainText(), notes);
    // After the redo, the history holds the paste and then the delimiter, so two undos take them
    // back in the opposite order.
    QTest::keySequence(editor(), QKeySequence::Undo);
    QTest::keySequence(editor(), QKeySequence::Undo); // then the paste
    QCOMPARE(delimiter->text(), "");
    QCOMPARE(editor()->toPlainText(), "");
    // One redo brings back the paste alone, as the delimiter is a step of its own.
    QTest::keySequence(editor(), QKeySequence::Redo);
    QCOMPARE(editor()->toPlainText(), notes);

    // Not where a note would be left without a marker.
    editor()->setPlainText(notes + "\n01:00:03:00: three");
    // The third note has a colon after its timecode, so "-" would make markers of only two of the
    // three. The field is cleared so that the offer is judged with no delimiter typed.
    window->findChild<QLineEdit *>("delimiter_input")->clear();
    menu = open_menu(0, "mouse");
    QVERIFY(menu);
    QVERIFY(!action_named(menu, "Type \"-\" in the Delimiter field"));
}

void TestNoteFixes::goes_to_the_lines_that_need_a_look()
{
    const QList<int> need_a_look {1, 2, 3, 4, 6, 9};
    editor()->moveCursor(QTextCursor::Start);
    for (int i = 0; i < need_a_look.size() + 1; ++i) { // and round to the first
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(editor()->textCursor().blockNumber(), need_a_look[i % need_a_look.size()]);
        QVERIFY(editor()->textCursor().atBlockStart());
    }
    for (int i = need_a_look.size() - 1; i >= -1; --i) { // back, and round to the last
        QTest::keyClick(editor(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(editor()->textCursor().blockNumber(),
                 need_a_look[(i + need_a_look.size()) % need_a_look.size()]);
    }

    // The only line that needs a look, from anywhere in it: to its start.
    editor()->setPlainText("01:00:00:00 | fine\n01:00:01:00 - dropped\nThanks");
    QTextCursor inside(editor()->document()->findBlockByNumber(1));
    inside.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
        // The first press moves the cursor to the line's start, so it is put back inside before
        // the second direction is tried.
        editor()->setTextCursor(inside);
        QTest::keyClick(editor(), Qt::Key_F8, modifier);
        QCOMPARE(editor()->textCursor().blockNumber(), 1);
        QVERIFY(editor()->textCursor().atBlockStart());
    }

    // Nowhere to go: the cursor stays, and the user is told.
    editor()->setPlainText("01:00:00:00 | fine\nThanks");
    editor()->moveCursor(QTextCursor::End);
    const int at = editor()->textCursor().position();
    QTest::keyClick(editor(), Qt::Key_F8);
    QCOMPARE(editor()->textCursor().position(), at);
    QCOMPARE(editor()->told(), "No line needs a look.");
}

void TestNoteFixes::tells_a_screen_reader_the_menu_and_what_a_fix_did()
{
    QMenu *menu = open_menu(1, "mouse");
    QVERIFY(menu);
    // The menu is read through the interface a screen reader uses. Its children stand in the order
    // of the items, so child 0 and child 1 are the fix for this line and the fix for both.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(shown);
    QCOMPARE(shown->child(0)->text(QAccessible::Name), "Replace the en dash with \" | \"");
    QCOMPARE(shown->child(1)->text(QAccessible::Name), "Replace 2 en dashes with \" | \"");
    menu->actions().value(1)->trigger();
    menu->close();

    const auto description = [this] {
        return QAccessible::queryAccessibleInterface(editor())->text(QAccessible::Description);
    };
    // The mail's 5 markers and the two mended near misses make 7. This check doesn't wait, so the
    // message must be there as soon as the fix is made.
    QVERIFY2(description().startsWith("Done: Replace 2 en dashes with \" | \". 7 lines become "
                                      "markers"),
             qPrintable(description()));
    // Until the notes change again, or the delimiter by which they are read.
    QTest::keyClick(editor(), Qt::Key_X);
    QTRY_VERIFY(description().startsWith("7 lines become markers"));
    // The first undo takes back the typed letter and the second the fix, so the near misses are
    // there again and the same item can be triggered once more.
    editor()->undo();
    editor()->undo();
    menu = open_menu(1, "mouse");
    QVERIFY(menu);
    menu->actions().value(1)->trigger();
    menu->close();
    QTRY_VERIFY(description().startsWith("Done: "));
    // The notes stay the same here and only the delimiter changes, which must end the message too.
    window->findChild<QLineEdit *>("delimiter_input")->setText("-");
    QTRY_VERIFY2(!description().startsWith("Done: "), qPrintable(description()));
}

// Supplies main() with a QApplication, which the widgets need, and runs the tests. The include
// after it is needed because a class with Q_OBJECT is declared in a .cpp file, so the code moc
// generates has to be compiled here.
QTEST_MAIN(TestNoteFixes)
#include "tst_note_fixes.moc"
