#include "app/palvrin.h"
#include "formats/avid_marker_list.h"
#include "formats/format_settings.h"

#include "platform.h"
#include "premiere_xml_reader.h"
#include "resolve_edl_reader.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {

QString describe(QWidget *widget)
{
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        const char *kind = box->icon() == QMessageBox::Warning ? "warning"
            : box->icon() == QMessageBox::Information          ? "information"
            : box->icon() == QMessageBox::Critical             ? "critical"
                                                               : "other box";
        return QString(kind) + " | " + box->windowTitle() + " | " + box->text();
    }
    if (auto *input = qobject_cast<QInputDialog *>(widget))
        return "input | " + input->windowTitle() + " | " + input->labelText();
    if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
        return QString(dialog->acceptMode() == QFileDialog::AcceptSave ? "save dialog"
                                                                       : "open dialog")
            + " | " + dialog->windowTitle() + " | " + dialog->nameFilters().join(";;") + " | "
            + dialog->selectedFiles().value(0);
    }
    return QString("unexpected ") + widget->metaObject()->className();
}

// Answers the modal dialogs the window opens, in the order they open, from
// inside the nested event loops they run, and records what each one showed.
// Each step queues its answer, so that a dialog opened by that answer (the
// file dialog's question whether to replace a file) is seen by the next step.
class ModalAnswers : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalAnswers(QList<Step> steps)
        : steps(std::move(steps))
    {
        connect(&timer, &QTimer::timeout, this, &ModalAnswers::answer);
        timer.start(10);
    }

    QStringList seen;

    bool all_used() const { return steps.isEmpty(); }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog that was answered may be active again for a moment while
        // it finishes, for instance the file dialog after its question.
        // One shown again after it was hidden (the save dialog, after a
        // question it led to) is answered again.
        answered.removeIf(
            [](const QPointer<QWidget> &widget) { return !widget || !widget->isVisible(); });
        if (!modal || !modal->isVisible() || answered.contains(modal))
            return;
        answered << modal;
        seen << describe(modal);
        if (steps.isEmpty()) {
            QTimer::singleShot(0, modal, &QWidget::close);
            return;
        }
        steps.takeFirst()(modal);
    }

    QList<Step> steps;
    QTimer timer;
    QList<QPointer<QWidget>> answered;
};

ModalAnswers::Step press(QMessageBox::StandardButton which)
{
    return [which](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QAbstractButton *button = box ? box->button(which) : nullptr;
        if (button)
            QTimer::singleShot(0, button, &QAbstractButton::click);
        else
            QTimer::singleShot(0, modal, &QWidget::close);
    };
}

// Saves to the path, or under the proposed name when the path is empty.
ModalAnswers::Step choose(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            QTimer::singleShot(0, modal, &QWidget::close);
            return;
        }
        // Typed into the file name field, as a user would.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        if (name && !path.isEmpty())
            name->setText(path);
        QTimer::singleShot(0, dialog, &QDialog::accept);
    };
}

// Clicks the message box's button that reads so.
ModalAnswers::Step click(const QString &text)
{
    return [text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        for (QAbstractButton *button : box ? box->buttons() : QList<QAbstractButton *> {}) {
            if (button->text() == text) {
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return;
            }
        }
        QTimer::singleShot(0, modal, &QWidget::close);
    };
}

// Types the key into the modal, as a user answers with the keyboard.
ModalAnswers::Step type(Qt::Key key)
{
    return [key](QWidget *modal) {
        QTimer::singleShot(0, modal, [modal, key] { QTest::keyClick(modal, key); });
    };
}

// Picks the type of file from the save dialog's list with the keyboard, as a
// user does; types the name, if any, first; records the name the dialog
// then proposes; types the name typed after, if any; and saves.
ModalAnswers::Step choose_type(const QString &type, const QString &typed, QString *proposed,
                               const QString &typed_after = {})
{
    return [type, typed, proposed, typed_after](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *types = dialog ? dialog->findChild<QComboBox *>("fileTypeCombo") : nullptr;
        auto *name = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!types || !name) {
            QTimer::singleShot(0, modal, &QWidget::close);
            return;
        }
        QTimer::singleShot(0, dialog, [=] {
            if (!typed.isEmpty())
                name->setText(typed);
            types->setFocus();
            while (types->currentText() != type && types->currentIndex() + 1 < types->count())
                QTest::keyClick(types, Qt::Key_Down);
            *proposed = name->text();
            if (!typed_after.isEmpty())
                name->setText(typed_after);
            QMetaObject::invokeMethod(dialog, &QDialog::accept);
        });
    };
}

// Types the text into the input dialog's field, as a user would, and presses OK.
ModalAnswers::Step enter(const QString &text)
{
    return [text](QWidget *modal) {
        auto *field = modal->findChild<QLineEdit *>();
        if (!qobject_cast<QInputDialog *>(modal) || !field) {
            QTimer::singleShot(0, modal, &QWidget::close);
            return;
        }
        QTimer::singleShot(0, modal, [modal, field, text] {
            QTest::keyClicks(field, text);
            QTest::keyClick(modal, Qt::Key_Return);
        });
    };
}

ModalAnswers::Step cancel()
{
    return [](QWidget *modal) {
        QTimer::singleShot(0, modal, &QWidget::close);
    };
}

QByteArray read_all(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Pastes the data into the editor through the clipboard, as Ctrl+V does.
void paste(QTextEdit *editor, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    editor->setFocus();
    QTest::keySequence(editor, QKeySequence::Paste);
}

void paste(QTextEdit *editor, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    paste(editor, data);
}

QString today_stamp()
{
    return markerlist::date_stamp(QDate::currentDate());
}

// The success box, and the start of the error box up to the system's reason,
// naming the path as the platform writes paths.
QString saved_to(const QString &path)
{
    return "information | Success | Marker list saved to:\n" + QDir::toNativeSeparators(path);
}

QString failed_to_save(const QString &path)
{
    return "critical | Error | Failed to save file:\n" + QDir::toNativeSeparators(path) + ": ";
}

} // namespace

Q_DECLARE_METATYPE(QList<ModalAnswers::Step>)

namespace {

// The save dialog's types, the Avid list first.
const QString save_types
    = "Text Files (*.txt);;DaVinci Resolve markers (*.edl);;Premiere Pro markers (*.xml)";

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void starts_with_the_form_in_order();
    void only_the_notes_grow_in_height();
    void blank_notes_warn_and_open_no_dialog_data();
    void blank_notes_warn_and_open_no_dialog();
    void saves_the_marker_list_data();
    void saves_the_marker_list();
    void cancelled_dialog_writes_nothing();
    void button_acts_on_click_not_on_press();
    void failed_save_shows_the_error_and_keeps_the_form();
    void saving_over_a_file_replaces_it_after_the_question();
    void saves_into_a_folder_with_a_non_ascii_name();
    void file_held_open_by_another_program_stays_as_it_was();
    void notes_pasted_from_an_email_as_html();
    void a_sheet_pasted_gives_a_marker_a_row();
    void hostile_html_is_pasted_and_its_note_saved_data();
    void hostile_html_is_pasted_and_its_note_saved();
    void huge_paste_gives_every_marker();
    void saves_markers_for_resolve_data();
    void saves_markers_for_resolve();
    void saves_markers_for_premiere_data();
    void saves_markers_for_premiere();
    void a_typed_name_takes_the_type_extension_data();
    void a_typed_name_takes_the_type_extension();
    void moves_every_timecode_by_a_typed_offset_data();
    void moves_every_timecode_by_a_typed_offset();
    void fields_are_named_by_their_labels();
    void keyboard_goes_down_the_form_and_presses_the_button();
    void hostile_characters_are_saved_as_valid_utf8();
    void asks_before_saving_lines_that_need_a_look_data();
    void asks_before_saving_lines_that_need_a_look();

private:
    template<typename T> T *field(const char *name) const
    {
        return window->findChild<T *>(QString(name));
    }
    QStringList press_generate(QList<ModalAnswers::Step> steps);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Palvrin> window;
    QString saved_current;
};

void TestWindow::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The save dialog starts in the current directory.
    saved_current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    window = std::make_unique<Palvrin>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestWindow::cleanup()
{
    window.reset();
    QDir::setCurrent(saved_current);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(describe(widget) + " left open"));
}

QStringList TestWindow::press_generate(QList<ModalAnswers::Step> steps)
{
    ModalAnswers answers(std::move(steps));
    field<QPushButton>("generate_button")->click();
    if (!answers.all_used())
        answers.seen << "(not every expected dialog opened)";
    return answers.seen;
}

void TestWindow::starts_with_the_form_in_order()
{
    QCOMPARE(window->windowTitle(), QString("Palvrin"));
    QCOMPARE(window->minimumWidth(), 600);
    // Once the window is drawn.
    QTRY_VERIFY(window->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(window->windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(window->isWindow());
    QVERIFY(!window->findChild<QMenuBar *>());
    QVERIFY(!window->findChild<QToolBar *>());
    QVERIFY(!window->findChild<QStatusBar *>());

    auto *layout = qobject_cast<QVBoxLayout *>(window->layout());
    QVERIFY(layout);
    QStringList form;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        if (auto *label = qobject_cast<QLabel *>(widget))
            form << "label: " + label->text();
        else if (auto *edit = qobject_cast<QTextEdit *>(widget))
            form << edit->objectName() + ": [" + edit->toPlainText() + "] "
                    + edit->placeholderText();
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            form << line->objectName() + ": [" + line->text() + "] " + line->placeholderText();
        else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QStringList items;
            for (int item = 0; item < combo->count(); ++item)
                items << combo->itemText(item);
            form << combo->objectName() + ": [" + combo->currentText() + "] " + items.join(',')
                    + (combo->isEditable() ? " editable" : "");
        } else if (auto *button = qobject_cast<QPushButton *>(widget))
            form << button->objectName() + ": " + button->text();
        else
            form << "unexpected item";
    }
    const QStringList expected {
        "label: Convert a list of timecoded notes from an email into an avid marker list.",
        "text_input: [] Paste notes directly in here. Must be this format: hh:mm:ss:ff "
        "[delimiter] Note",
        "label: Marker Color:",
        "color_dropdown: [white] red,green,blue,yellow,magenta,cyan,black,white",
        "label: Track:",
        "track_input: [] e.g. V1",
        "label: Delimiter:",
        "delimiter_input: [] e.g. \" - \" or \" | \" or space",
        "label: Frame Rate:",
        "frame_rate_dropdown: [Not set] Not set,23.976,24,25,29.97 drop frame,29.97 non-drop,30,"
        "48,50,59.94 drop frame,59.94 non-drop,60",
        "generate_button: Generate Marker List",
    };
    QCOMPARE(form, expected);
    QCOMPARE(field<QLineEdit>("delimiter_input")->placeholderText().size(), 28);
}

void TestWindow::only_the_notes_grow_in_height()
{
    QList<QWidget *> widgets;
    for (int i = 0; i < window->layout()->count(); ++i)
        widgets << window->layout()->itemAt(i)->widget();
    QList<int> before;
    for (QWidget *widget : widgets)
        before << widget->height();

    window->resize(window->width() + 100, window->height() + 300);
    QTRY_VERIFY(field<QTextEdit>("text_input")->height() >= before[1] + 300);
    for (int i = 0; i < widgets.size(); ++i) {
        if (widgets[i] != field<QTextEdit>("text_input"))
            QCOMPARE(widgets[i]->height(), before[i]);
    }
}

void TestWindow::blank_notes_warn_and_open_no_dialog_data()
{
    QTest::addColumn<QString>("notes");

    QTest::newRow("empty") << QString();
    QTest::newRow("spaces and blank lines") << "   \n\n \t \n  ";
    QTest::newRow("white space Qt does not trim") << QString(QChar(0x1F)) + QChar(0x3000) + "\n";
}

void TestWindow::blank_notes_warn_and_open_no_dialog()
{
    QFETCH(QString, notes);
    field<QTextEdit>("text_input")->setPlainText(notes);

    QCOMPARE(press_generate({press(QMessageBox::Ok)}),
             QStringList {"warning | Error | Please paste your notes."});
    QVERIFY(QDir(dir->path()).isEmpty());
    QCOMPARE(field<QTextEdit>("text_input")->toPlainText(), notes);
}

void TestWindow::saves_the_marker_list_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("expected"); // S stands for today's stamp
    QTest::addColumn<QString>("asked"); // the question before saving, answered "Save anyway"
    QTest::addColumn<QString>("rate");

    QTest::newRow("worked example with the fields left empty")
        << "Hi all, notes below:\n"
           "01:02:03:04 | Trim the head\n"
           "01:05:00:12 | Grade: warmer | less red\n"
           "Thanks"
        << ""
        << ""
        << "white"
        << "S_Notes\t01:02:03:04\tV1\twhite\tTrim the head\t1\n"
           "S_Notes\t01:05:00:12\tV1\twhite\tGrade: warmer | less red\t1"
        << ""
        << "Not set";
    QTest::newRow("chosen track, delimiter and colour")
        << "01:00:00:00 - wider - please\n01:00:01:00 | other"
        << " A2 "
        << " - "
        << "cyan"
        << "S_Notes\t01:00:00:00\tA2\tcyan\twider - please\t1"
        << "1 line that looks like a note gives no marker."
        << "Not set";
    QTest::newRow("empty fields on the first and the last line")
        << " | General: lovely\n01:00:02:00 | \n"
        << ""
        << ""
        << "white"
        << "S_Notes\t\tV1\twhite\tGeneral: lovely\t1\n"
           "S_Notes\t01:00:02:00\tV1\twhite\t\t1"
        << "1 marker has a timecode Media Composer may not read."
        << "Not set";
    QTest::newRow("no line holds the delimiter gives an empty file")
        << "Hi all,\nlooks great\nThanks"
        << ""
        << ""
        << "red"
        << ""
        << ""
        << "Not set";
    // A range lasts at a rate; unset, it is one timecode Media Composer can't read.
    const QString ranges = "01:00:10:00 - 01:00:12:00 | Music\n01:00:59;28 to 01:01:00;02 | Swell";
    QTest::newRow("ranges with the rate unset are asked about and written as they stand")
        << ranges << ""
        << ""
        << "white"
        << "S_Notes\t01:00:10:00 - 01:00:12:00\tV1\twhite\tMusic\t1\n"
           "S_Notes\t01:00:59;28 to 01:01:00;02\tV1\twhite\tSwell\t1"
        << "2 markers have a timecode Media Composer may not read."
        << "Not set";
    QTest::newRow("ranges at 29.97 drop frame last their frames")
        << ranges << ""
        << ""
        << "white"
        << "S_Notes\t01:00:10:00\tV1\twhite\tMusic\t60\n"
           "S_Notes\t01:00:59;28\tV1\twhite\tSwell\t2"
        << ""
        << "29.97 drop frame";
    QTest::newRow("a frame the rate lacks is asked about")
        << "01:02:03:27 | Flash\n01:00:10:00 - 01:00:12:00 | Music"
        << ""
        << ""
        << "white"
        << "S_Notes\t01:02:03:27\tV1\twhite\tFlash\t1\n"
           "S_Notes\t01:00:10:00\tV1\twhite\tMusic\t50"
        << "1 marker has a timecode that names no frame at 25."
        << "25";
    QTest::newRow("frames the rate lacks, and a timecode no rate reads")
        << "01:02:03:30 | Flash\n01:02:03;29 | Cut\n1:00:00:00 | Hours"
        << ""
        << ""
        << "white"
        << "S_Notes\t01:02:03:30\tV1\twhite\tFlash\t1\n"
           "S_Notes\t01:02:03;29\tV1\twhite\tCut\t1\n"
           "S_Notes\t1:00:00:00\tV1\twhite\tHours\t1"
        << "1 marker has a timecode Media Composer may not read.\n"
           "2 markers have a timecode that names no frame at 29.97 non-drop."
        << "29.97 non-drop";
}

void TestWindow::saves_the_marker_list()
{
    QFETCH(QString, notes);
    QFETCH(QString, track);
    QFETCH(QString, delimiter);
    QFETCH(QString, color);
    QFETCH(QString, expected);
    QFETCH(QString, asked);
    QFETCH(QString, rate);

    field<QComboBox>("frame_rate_dropdown")->setCurrentText(rate);
    field<QTextEdit>("text_input")->setPlainText(notes);
    field<QLineEdit>("track_input")->setText(track);
    field<QLineEdit>("delimiter_input")->setText(delimiter);
    field<QComboBox>("color_dropdown")->setCurrentText(color);

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QList<ModalAnswers::Step> steps {choose({}), press(QMessageBox::Ok)};
    QStringList seen {"save dialog | Save Marker List | " + save_types + " | " + path,
                      saved_to(path)};
    if (!asked.isEmpty()) {
        steps.prepend(click("Save anyway"));
        seen.prepend("warning | Check the notes | " + asked);
    }
    QCOMPARE(press_generate(steps), seen);
    QCOMPARE(read_all(path),
             platform::text_file(expected.replace("S_Notes", today_stamp() + "_Notes").toUtf8()));

    // The form keeps what the user entered.
    QCOMPARE(field<QTextEdit>("text_input")->toPlainText(), notes);
    QCOMPARE(field<QLineEdit>("track_input")->text(), track);
    QCOMPARE(field<QLineEdit>("delimiter_input")->text(), delimiter);
    QCOMPARE(field<QComboBox>("color_dropdown")->currentText(), color);
    QCOMPARE(field<QComboBox>("frame_rate_dropdown")->currentText(), rate);
}

void TestWindow::cancelled_dialog_writes_nothing()
{
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | note");
    const QStringList seen = press_generate({cancel()});
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen[0].startsWith("save dialog"));
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestWindow::button_acts_on_click_not_on_press()
{
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | note");
    auto *button = field<QPushButton>("generate_button");
    const QPoint on_button = button->rect().center();
    const QPoint off_button = on_button - QPoint(0, button->height()); // over the delimiter field

    {
        // Pressed, then dragged off and let go: a change of mind, not a click.
        ModalAnswers answers({});
        QTest::mousePress(button, Qt::LeftButton, {}, on_button);
        QCOMPARE(answers.seen, QStringList {});
        QVERIFY(button->isDown());
        QTest::mouseMove(button, off_button);
        QVERIFY(!button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, off_button);
        QCOMPARE(answers.seen, QStringList {});
    }
    QVERIFY(QDir(dir->path()).isEmpty());

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    ModalAnswers answers({choose({}), press(QMessageBox::Ok)});
    QTest::mouseClick(button, Qt::LeftButton, {}, on_button);
    QVERIFY(answers.all_used());
    QCOMPARE(answers.seen.value(1), saved_to(path));
    QVERIFY(QFile::exists(path));
}

void TestWindow::failed_save_shows_the_error_and_keeps_the_form()
{
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | note");
    field<QLineEdit>("track_input")->setText("V2");
    field<QComboBox>("color_dropdown")->setCurrentText("blue");

    const QString path = dir->filePath("missing/list.txt");
    const QStringList seen = press_generate({choose(path), press(QMessageBox::Ok)});
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1], failed_to_save(path) + platform::missing_folder_reason());
    QVERIFY(QDir(dir->path()).isEmpty());
    QCOMPARE(field<QTextEdit>("text_input")->toPlainText(), QString("01:00:00:00 | note"));
    QCOMPARE(field<QLineEdit>("track_input")->text(), QString("V2"));
    QCOMPARE(field<QComboBox>("color_dropdown")->currentText(), QString("blue"));
}

void TestWindow::saving_over_a_file_replaces_it_after_the_question()
{
    const QString path = dir->filePath("list.txt");
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(4096, 'x'));
    }
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | note");

    const QStringList seen
        = press_generate({choose(path), press(QMessageBox::Yes), press(QMessageBox::Ok)});
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen[1].startsWith("warning") && seen[1].contains("list.txt"), qPrintable(seen[1]));
    QCOMPARE(seen[2], saved_to(path));
    QCOMPARE(read_all(path), (today_stamp() + "_Notes\t01:00:00:00\tV1\twhite\tnote\t1").toUtf8());
}

void TestWindow::saves_into_a_folder_with_a_non_ascii_name()
{
    const QString folder = dir->filePath("Notizen – Überarbeitung ✓");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/Szene 12 – Schnitt.txt";
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | Blende früher\n01:00:02:00 | ok");

    QCOMPARE(press_generate({choose(path), press(QMessageBox::Ok)}).value(1), saved_to(path));
    const QByteArray head = (today_stamp() + "_Notes\t").toUtf8();
    QCOMPARE(read_all(path),
             platform::text_file(head + "01:00:00:00\tV1\twhite\tBlende früher\t1\n" + head
                                 + "01:00:02:00\tV1\twhite\tok\t1"));
}

void TestWindow::file_held_open_by_another_program_stays_as_it_was()
{
    SKIP_IF_LACKING(platform::lacks_exclusive_open);
    const QString path = dir->filePath("list.txt");
    const QByteArray earlier = "earlier list\r\nstays";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    field<QTextEdit>("text_input")->setPlainText("01:00:00:00 | note");

    QStringList seen;
    {
        const platform::HeldOpen held(path);
        QVERIFY(held.held());
        seen = press_generate({choose(path), press(QMessageBox::Yes), press(QMessageBox::Ok)});
    }
    QVERIFY2(seen.size() == 3, qPrintable(seen.join("\n")));
    const QString prefix = failed_to_save(path);
    QVERIFY2(seen[2].startsWith(prefix) && seen[2].size() > prefix.size(), qPrintable(seen[2]));
    QVERIFY(!seen[2].contains("Unknown error"));
    QCOMPARE(read_all(path), earlier);
    QCOMPARE(QDir(dir->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList {"list.txt"});
}

void TestWindow::notes_pasted_from_an_email_as_html()
{
    auto *mime = new QMimeData;
    mime->setHtml("<html><body><p>Hi all,</p>"
                  "<p>01:02:03:04&nbsp;|&nbsp;Trim the head</p>"
                  "<div>01:05:00:12 |&nbsp;<b>Grade</b> warmer<br>01:06:00:00&nbsp;| "
                  "<i>Fix&nbsp;sound</i></div>"
                  "<p>Thanks</p></body></html>");
    auto *notes = field<QTextEdit>("text_input");
    paste(notes, mime);
    QVERIFY(notes->toPlainText().contains("Trim the head"));

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(press_generate({choose({}), press(QMessageBox::Ok)}).size(), 2);
    const QString stamp = today_stamp();
    QCOMPARE(read_all(path),
             platform::text_file((stamp + "_Notes\t01:02:03:04\tV1\twhite\tTrim the head\t1\n"
                                  + stamp + "_Notes\t01:05:00:12\tV1\twhite\tGrade warmer\t1\n"
                                  + stamp + "_Notes\t01:06:00:00\tV1\twhite\tFix sound\t1")
                                     .toUtf8()));
}

// Rows copied from a sheet: a note line each, with the delimiter in force
// when they were pasted; a later delimiter leaves them as they are.
void TestWindow::a_sheet_pasted_gives_a_marker_a_row()
{
    QFile sheet(":/tables/google_sheets.html");
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    auto *mime = new QMimeData;
    mime->setHtml(QString::fromUtf8(sheet.readAll()));
    mime->setText("Timecode\tComment\tStatus\n01:00:40:00\t\"Swap the wide\nfor the tighter "
                  "take\"\tOpen"); // what Sheets puts beside it
    auto *delimiter = field<QLineEdit>("delimiter_input");
    delimiter->setText(" - ");
    auto *notes = field<QTextEdit>("text_input");
    paste(notes, mime);
    const QString pasted = "01:00:40:00 - Swap the wide for the tighter take; Status: Open\n"
                           "01:02:13:12 - Grade: warmer | less red; Status: Done\n"
                           "01:04:02:05 - Music: hold the cue two beats";
    QCOMPARE(notes->toPlainText(), pasted);
    delimiter->setText(" | ");
    QCOMPARE(notes->toPlainText(), pasted);
    delimiter->setText(" - ");

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(press_generate({choose({}), press(QMessageBox::Ok)}).size(), 2);
    const QString stamp = today_stamp();
    QCOMPARE(read_all(path),
             platform::text_file(
                 (stamp
                  + "_Notes\t01:00:40:00\tV1\twhite\tSwap the wide for the tighter take; "
                    "Status: Open\t1\n"
                  + stamp
                  + "_Notes\t01:02:13:12\tV1\twhite\tGrade: warmer | less red; Status: "
                    "Done\t1\n"
                  + stamp + "_Notes\t01:04:02:05\tV1\twhite\tMusic: hold the cue two beats\t1")
                     .toUtf8()));
}

void TestWindow::hostile_html_is_pasted_and_its_note_saved_data()
{
    QTest::addColumn<QString>("html");

    // What froze the window when Qt's rich text read and laid out the HTML:
    // nested tables double its cost with every level, a wide cell costs by
    // the row.
    const QString note = "<p>01:00:00:00 | the note</p>";
    const auto nested = [](const QString &open, const QString &close, int levels) {
        return open.repeated(levels) + "<p>01:00:00:00 | the note</p>" + close.repeated(levels);
    };
    QTest::newRow("tables nested 30 deep") << nested("<table><tr><td>", "</td></tr></table>", 30);
    QTest::newRow("tables nested 1,000 deep, never closed")
        << QString("<table><tr><td>").repeated(1000) + note;
    QTest::newRow("200 rows of a cell 50,000 columns wide") << "<table>"
            + QString("<tr><td colspan=\"50000\"></td></tr>").repeated(200) + "</table>" + note;
    QTest::newRow("10,000 rows spanning 50,000 columns and rows") << "<table>"
            + QString("<tr><td colspan=\"50000\" rowspan=\"50000\">&nbsp;</td></tr>")
                  .repeated(10000)
            + "</table>" + note;
    QTest::newRow("divs, lists and quotes nested 100,000 deep")
        << nested("<div><ul><li><blockquote>", "</blockquote></li></ul></div>", 100000);
    QTest::newRow("huge sizes and indents")
        << "<div style=\"font-size:2147483647px;text-indent:-99999999in;padding-left:1e300px\">"
           "<font size=\"99999\"><h1 style=\"letter-spacing:999999em\">"
            + note + "</h1></font></div>";
}

void TestWindow::hostile_html_is_pasted_and_its_note_saved()
{
    QFETCH(QString, html);

    // Nothing but HTML, as some programs put it on the clipboard.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    auto *notes = field<QTextEdit>("text_input");
    paste(notes, mime);
    QVERIFY(notes->toPlainText().contains("01:00:00:00 | the note"));

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(press_generate({choose({}), press(QMessageBox::Ok)}).value(1), saved_to(path));
    QCOMPARE(read_all(path),
             (today_stamp() + "_Notes\t01:00:00:00\tV1\twhite\tthe note\t1").toUtf8());
}

void TestWindow::fields_are_named_by_their_labels()
{
    const QList<std::pair<const char *, QString>> fields {
        {"text_input", "Convert a list of timecoded notes from an email into an avid marker list."},
        {"color_dropdown", "Marker Color:"},
        {"track_input", "Track:"},
        {"delimiter_input", "Delimiter:"},
        {"frame_rate_dropdown", "Frame Rate:"},
    };
    for (const auto &[name, label] : fields) {
        QAccessibleInterface *accessible
            = QAccessible::queryAccessibleInterface(field<QWidget>(name));
        QVERIFY(accessible);
        QStringList labels;
        for (const auto &[other, relation] : accessible->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        QCOMPARE(labels, QStringList {label});
        // Qt names a combo box by its current item on Linux and leaves its
        // label to the relation; every other field carries the label's text.
        if (accessible->role() != QAccessible::ComboBox)
            QCOMPARE(accessible->text(QAccessible::Name), label);
    }
    QAccessibleInterface *button
        = QAccessible::queryAccessibleInterface(field<QWidget>("generate_button"));
    QCOMPARE(button->text(QAccessible::Name), QString("Generate Marker List"));
    QCOMPARE(button->role(), QAccessible::Button);
}

void TestWindow::keyboard_goes_down_the_form_and_presses_the_button()
{
    window->activateWindow();
    field<QTextEdit>("text_input")->setFocus();
    QTRY_VERIFY(field<QTextEdit>("text_input")->hasFocus());

    QStringList order;
    for (int step = 0; step < 6; ++step) {
        QAccessibleInterface *focused
            = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QVERIFY(focused && focused->state().focused);
        const auto labels = focused->relations(QAccessible::Label);
        order << (labels.isEmpty() ? focused->text(QAccessible::Name)
                                   : labels.first().first->text(QAccessible::Name));
        if (step < 5)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order,
             (QStringList {
                 "Convert a list of timecoded notes from an email into an avid marker list.",
                 "Marker Color:", "Track:", "Delimiter:", "Frame Rate:", "Generate Marker List"}));
    QVERIFY(field<QTextEdit>("text_input")->toPlainText().isEmpty()); // Tab typed nothing

    // Space on the focused button runs the action: blank notes, so the warning.
    ModalAnswers answers({press(QMessageBox::Ok)});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(answers.all_used());
    QTRY_COMPARE(answers.seen, QStringList {"warning | Error | Please paste your notes."});
}

void TestWindow::moves_every_timecode_by_a_typed_offset_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("moved"); // empty: the notes stay as they are
    QTest::addColumn<QString>("told");

    const QString asked = "input | Move every timecode | The frame rate is %1.\nType + for later "
                          "or - for earlier, then hh:mm:ss:ff, as in +00:59:59:00 or "
                          "-00:00:10:00:";
    QTest::newRow("an hour less a second at 25")
        << "25"
        << "Hi,\n00:00:01:00 | a\n23:00:01:00 | b\n01:00:10:00 - 01:00:12:00 | c"
        << "+00:59:59:00"
        << "Hi,\n01:00:00:00 | a\n23:00:01:00 | b\n02:00:09:00 - 02:00:11:00 | c"
        << asked.arg("25")
            + "\ninformation | Move every timecode | Moved 2 lines by "
              "+00:59:59:00; 1 line left as it was, as it would leave the day.";
    QTest::newRow("ten seconds earlier at 29.97 drop frame") << "29.97 drop frame"
                                                             << "01:01:10;02 | a\n01:00:10;00 | b"
                                                             << "-00:00:10;00"
                                                             << "01:01:00;02 | a\n01:00:00;00 | b"
                                                             << asked.arg("29.97 drop frame")
            + "\ninformation | Move every timecode | Moved 2 lines by -00:00:10;00.";
    QTest::newRow("a range whose end comes before its start moves whole")
        << "25"
        << "01:00:02:00 - 01:00:01:00 | x"
        << "-00:00:02:00"
        << "01:00:00:00 - 00:59:59:00 | x"
        << asked.arg("25") + "\ninformation | Move every timecode | Moved 1 line by -00:00:02:00.";
    // Cancel: nothing moves and nothing more is said.
    QTest::newRow("cancelled") << "25"
                               << "01:00:00:00 | a" << QString() << "" << asked.arg("25");
    QTest::newRow("an offset the rate lacks") << "25"
                                              << "01:00:00:00 | a"
                                              << "+00:00:00:25"
                                              << ""
                                              << asked.arg("25")
            + "\nwarning | Error | \"+00:00:00:25\" is no offset at 25: type + or -, then "
              "hh:mm:ss:ff, as in +00:59:59:00.";
}

// From the notes' menu, in one Undo step, and only with a rate set.
void TestWindow::moves_every_timecode_by_a_typed_offset()
{
    QFETCH(QString, rate);
    QFETCH(QString, notes);
    QFETCH(QString, offset);
    QFETCH(QString, moved);
    QFETCH(QString, told);

    auto *editor = field<QTextEdit>("text_input");
    editor->setPlainText(notes);
    const auto item = [editor]() -> QAction * {
        const QPoint at = editor->cursorRect(QTextCursor(editor->document())).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor->viewport(), &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return nullptr;
        QAction *found = nullptr;
        for (QAction *action : menu->actions())
            found = action->text() == "Move every timecode by\u2026" ? action : found;
        return found;
    };
    QVERIFY(!item()); // unset: no rate to count frames by
    QApplication::activePopupWidget()->close();

    field<QComboBox>("frame_rate_dropdown")->setCurrentText(rate);
    QAction *move = item();
    QVERIFY(move);
    const ModalAnswers::Step cancel = [](QWidget *modal) {
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        QAbstractButton *button = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
        QTimer::singleShot(0, modal, [modal, button] {
            if (button)
                button->click();
            else
                modal->close();
        });
    };
    ModalAnswers answers(offset.isNull()
                             ? QList<ModalAnswers::Step> {cancel}
                             : QList<ModalAnswers::Step> {enter(offset), press(QMessageBox::Ok)});
    move->trigger();
    QApplication::activePopupWidget()->close();
    QTRY_VERIFY(answers.all_used());
    QTRY_COMPARE(answers.seen.join('\n'), told);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(editor->toPlainText(), moved.isEmpty() ? notes : moved);
    if (!moved.isEmpty()) {
        editor->undo();
        QCOMPARE(editor->toPlainText(), notes);
    }
}

void TestWindow::saves_markers_for_resolve_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("typed"); // the name typed before the type is chosen
    QTest::addColumn<QString>("proposed"); // the name then
    QTest::addColumn<QStringList>("boxes"); // after the dialog
    QTest::addColumn<QStringList>("markers"); // read back: timecode | note | length

    const QString notes = "Hi,\n01:00:10:00 - 01:00:12:00 | Music in\n01:00:05:00 | Trim\nThanks";
    QTest::newRow("at 25, the name proposed")
        << "25" << notes << ""
        << "resolve_markers.edl" << QStringList {"information | Success"}
        << QStringList {"01:00:05:00 | Trim | 1", "01:00:10:00 | Music in | 50"};
    QTest::newRow("at 29.97 drop frame, a name typed in a folder takes the type's extension")
        << "29.97 drop frame"
        << "01:00:59;28 to 01:01:00;02 | Swell"
        << "sub/reel2_notes.txt"
        << "reel2_notes.edl" << QStringList {"information | Success"}
        << QStringList {"01:00:59;28 | Swell | 2"};
    QTest::newRow("no rate") << "Not set"
                             << "01:00:05:00 | Trim"
                             << ""
                             << "resolve_markers.edl"
                             << QStringList {"warning | Error | DaVinci Resolve markers need the "
                                             "sequence's frame rate: choose it under Frame Rate, "
                                             "then save again."}
                             << QStringList {};
}

// The second type of the save dialog: the EDL, which Resolve imports.
void TestWindow::saves_markers_for_resolve()
{
    QFETCH(QString, rate);
    QFETCH(QString, notes);
    QFETCH(QString, typed);
    QFETCH(QString, proposed);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, markers);

    field<QComboBox>("frame_rate_dropdown")->setCurrentText(rate);
    field<QTextEdit>("text_input")->setPlainText(notes);
    QVERIFY(QDir::current().mkpath("sub"));
    QString named;
    QStringList seen = press_generate(
        {choose_type("DaVinci Resolve markers (*.edl)", typed, &named), press(QMessageBox::Ok)});
    QCOMPARE(seen.value(0).section(" | ", 0, 2), "save dialog | Save Marker List | " + save_types);
    QCOMPARE(named, proposed);
    seen.removeFirst();
    for (QString &box : seen)
        box = box.section(" | ", 0, box.startsWith("information") ? 1 : 2);
    QCOMPARE(seen, boxes);

    const QString path = QDir(QDir::current().filePath(QFileInfo(typed).path())).filePath(proposed);
    if (markers.isEmpty()) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    const QByteArray bytes = read_all(path);
    // Lines end as text files do on the system.
    QCOMPARE(bytes.contains("\r\n"), platform::text_file("\n") == "\r\n");
    const EdlRead read = read_resolve_edl(bytes, rate.startsWith("29.97") ? 30 : rate.toInt());
    QCOMPARE(read.error, QString());
    QStringList read_markers;
    for (const EdlMarker &marker : read.markers)
        read_markers << marker.timecode + " | " + marker.note + " | "
                + QString::number(marker.length);
    QCOMPARE(read_markers, markers);
}

void TestWindow::saves_markers_for_premiere_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QList<ModalAnswers::Step>>("answers"); // after the dialog's
    QTest::addColumn<QStringList>("boxes"); // after the dialog
    QTest::addColumn<QString>("start"); // the sequence's, or no file

    const QList<ModalAnswers::Step> ok {press(QMessageBox::Ok)};
    QTest::newRow("at 25")
        << "25"
        << "Hi,\n01:00:10:00 - 01:00:12:00 | Music <in>\n01:00:05:00 | Trim\nThanks" << ok
        << QStringList {"information | Success"} << "01:00:00:00";
    QTest::newRow("at 29.97 drop frame, two notes on one frame")
        << "29.97 drop frame"
        << "01:00:59;28 to 01:01:00;02 | Swell & hold\n01:01:00:02 | Cut\n01:01:00;02 | Again" << ok
        << QStringList {"information | Success"} << "01;00;00;00";
    const QString unwritable = "warning | Check the notes | 1 marker holds a character that a "
                               "Premiere Pro file can't hold: U+0007.";
    QTest::newRow("a character XML can't hold, saved anyway")
        << "25"
        << "01:00:05:00 | Trim\a"
        << QList<ModalAnswers::Step> {click("Save anyway"), press(QMessageBox::Ok)}
        << QStringList {unwritable, "information | Success"} << "01:00:00:00";
    QTest::newRow("a character XML can't hold, gone back")
        << "25"
        << "01:00:05:00 | Trim\a" << QList<ModalAnswers::Step> {click("Go back")}
        << QStringList {unwritable} << "";
    QTest::newRow("no rate") << "Not set"
                             << "01:00:05:00 | Trim" << ok
                             << QStringList {"warning | Error | Premiere Pro markers need the "
                                             "sequence's frame rate: choose it under Frame Rate, "
                                             "then save again."}
                             << "";
}

// The third type of the save dialog: the XML from which Premiere Pro makes
// a sequence with the markers. Its markers are the Avid list's.
void TestWindow::saves_markers_for_premiere()
{
    QFETCH(QString, rate);
    QFETCH(QString, notes);
    QFETCH(QList<ModalAnswers::Step>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QString, start);

    field<QComboBox>("frame_rate_dropdown")->setCurrentText(rate);
    field<QTextEdit>("text_input")->setPlainText(notes);
    QString named;
    if (notes.contains('\a'))
        answers.prepend(click("Save anyway")); // the marks' question: a control character
    answers.insert(notes.contains('\a') ? 1 : 0,
                   choose_type("Premiere Pro markers (*.xml)", {}, &named));
    QStringList seen = press_generate(answers);
    if (notes.contains('\a'))
        seen.removeFirst();
    QCOMPARE(seen.value(0).section(" | ", 0, 2), "save dialog | Save Marker List | " + save_types);
    QCOMPARE(named, QString("premiere_markers.xml"));
    seen.removeFirst();
    for (QString &box : seen)
        box = box.section(" | ", 0, box.startsWith("information") ? 1 : 2);
    QCOMPARE(seen, boxes);

    const QString path = QDir::current().filePath("premiere_markers.xml");
    if (start.isEmpty()) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    const QByteArray bytes = read_all(path);
    QCOMPARE(bytes.contains("\r\n"), platform::text_file("\n") == "\r\n");
    const XmlRead read = read_premiere_xml(bytes);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.start, start);
    QCOMPARE(read.name, today_stamp() + "_Notes");
    const markerlist::FrameRate chosen
        = markerlist::FrameRate(field<QComboBox>("frame_rate_dropdown")->currentData().toInt());
    const int dropped = read.drop_frame ? 2 : 0;
    QStringList expected;
    for (const QString &line :
         markerlist::build_marker_lines(notes, "V1", " | ", "white", today_stamp(), chosen)) {
        const QStringList fields = line.split('\t');
        expected << QString("%1 %2 %3")
                        .arg(frame_of_label(fields[1], read.timebase, dropped))
                        .arg(QString(fields[4]).replace('\a', QChar(0xFFFD)), fields[5]);
    }
    QStringList markers;
    for (const XmlMarker &marker : read.markers)
        markers << QString("%1 %2 %3").arg(marker.frame).arg(marker.comment).arg(marker.length);
    QCOMPARE(markers, expected);
}

void TestWindow::a_typed_name_takes_the_type_extension_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed"); // after the type is chosen
    QTest::addColumn<QByteArray>("there"); // a file of the name with the extension, if any
    QTest::addColumn<QList<ModalAnswers::Step>>("answers"); // after the dialog's
    QTest::addColumn<QStringList>("seen"); // after the dialog
    QTest::addColumn<QString>("saved"); // the file written, or none

    const QString edl = "DaVinci Resolve markers (*.edl)";
    const QString replace = "other box | Save Marker List | %1 already exists.\nDo you want to "
                            "replace it?";
    QTest::newRow("the EDL, a name without .edl")
        << edl << "reel3" << QByteArray() << QList<ModalAnswers::Step> {press(QMessageBox::Ok)}
        << QStringList {"information | Success | Marker list saved to:\n%1"} << "reel3.edl";
    QTest::newRow("the EDL, a name with another extension")
        << edl << "reel3.txt" << QByteArray() << QList<ModalAnswers::Step> {press(QMessageBox::Ok)}
        << QStringList {"information | Success | Marker list saved to:\n%1"} << "reel3.txt.edl";
    QTest::newRow("the EDL, .EDL as typed")
        << edl << "reel3.EDL" << QByteArray() << QList<ModalAnswers::Step> {press(QMessageBox::Ok)}
        << QStringList {"information | Success | Marker list "
                        "saved to:\n%1"}
        << "reel3.EDL";
    QTest::newRow("the EDL, the file with .edl there: replaced once asked")
        << edl << "reel3" << QByteArray("old")
        << QList<ModalAnswers::Step> {press(QMessageBox::Yes), press(QMessageBox::Ok)}
        << QStringList {replace, "information | Success | Marker list saved to:\n%1"}
        << "reel3.edl";
    QTest::newRow("the EDL, the file with .edl there: No goes back to the dialog")
        << edl << "reel3" << QByteArray("old")
        << QList<ModalAnswers::Step> {press(QMessageBox::No), cancel()}
        << QStringList {replace, "save dialog | Save Marker List"} << QString();
    QTest::newRow("the Avid list keeps the name as typed")
        << "Text Files (*.txt)"
        << "reel3" << QByteArray() << QList<ModalAnswers::Step> {press(QMessageBox::Ok)}
        << QStringList {"information | Success | Marker list saved to:\n%1"} << "reel3";
}

void TestWindow::a_typed_name_takes_the_type_extension()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QByteArray, there);
    QFETCH(QList<ModalAnswers::Step>, answers);
    QFETCH(QStringList, seen);
    QFETCH(QString, saved);

    field<QComboBox>("frame_rate_dropdown")->setCurrentText("25");
    field<QTextEdit>("text_input")->setPlainText("01:00:05:00 | Trim");
    const QString with_edl = QDir::current().filePath(QFileInfo(typed).completeBaseName() + ".edl");
    if (!there.isEmpty()) {
        QFile file(with_edl);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(there);
    }
    QString proposed;
    answers.prepend(choose_type(type, {}, &proposed, typed));
    QStringList told = press_generate(answers);
    told.removeFirst(); // the dialog
    for (QString &box : told) {
        if (box.startsWith("save dialog"))
            box = box.section(" | ", 0, 1);
    }
    const QString path = QDir::current().filePath(saved.isEmpty() ? "reel3.edl" : saved);
    for (QString &expected : seen)
        expected = expected.arg(QDir::toNativeSeparators(path));
    QCOMPARE(told, seen);
    if (saved.isEmpty()) {
        QCOMPARE(read_all(with_edl), there);
        return;
    }
    const QByteArray bytes = read_all(path);
    QVERIFY2(bytes.contains("01:00:05:00"), bytes.constData());
    if (type == "Text Files (*.txt)")
        QVERIFY(!QFile::exists(with_edl));
    else
        QCOMPARE(read_resolve_edl(bytes, 25).error, QString());
}

void TestWindow::huge_paste_gives_every_marker()
{
    QString notes = "Hi all, a long one:";
    QByteArray expected;
    const QByteArray head = (today_stamp() + "_Notes\t").toUtf8();
    for (int i = 0; i < 100000; ++i) {
        const QString timecode = QString::asprintf("%02d:%02d:%02d:%02d", 1 + i / 90000,
                                                   i / 1500 % 60, i / 25 % 60, i % 25);
        const QString comment = QString::asprintf("note %d, wärmer ✓", i);
        notes += "\n" + timecode + " | " + comment;
        if (i > 0)
            expected += '\n';
        expected += head + (timecode + "\tV1\twhite\t" + comment + "\t1").toUtf8();
    }
    notes += "\nThanks";

    auto *editor = field<QTextEdit>("text_input");
    paste(editor, notes);
    QCOMPARE(editor->toPlainText(), notes);

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(press_generate({choose({}), press(QMessageBox::Ok)}).size(), 2);
    QCOMPARE(read_all(path), platform::text_file(expected));

    // The form is still there and still works: the same list saved elsewhere.
    QCOMPARE(editor->toPlainText(), notes);
    const QString second = dir->filePath("again.txt");
    QCOMPARE(press_generate({choose(second), press(QMessageBox::Ok)}).value(1), saved_to(second));
    QCOMPARE(read_all(second), platform::text_file(expected));
}

void TestWindow::hostile_characters_are_saved_as_valid_utf8()
{
    // What a broken mail client may hand over: NULs, control characters and
    // UTF-16 surrogates without their other half.
    const QChar nul(0), high(0xD800), low(0xDC00);
    const QString notes = "01:00:00:00 | before" + QString(nul) + "after\n" + "01:00:01:00 | lone "
        + high + " high\n" + low + "01:00:02:00 | " + low + "\n"
        + "01:00:03:00 | \x01\x02\x7f\x1b[31m red\x07";
    paste(field<QTextEdit>("text_input"), notes);
    QCOMPARE(field<QTextEdit>("text_input")->toPlainText(), notes);

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(press_generate({click("Save anyway"), choose({}), press(QMessageBox::Ok)}).value(2),
             saved_to(path));

    // A lone surrogate can't be written as UTF-8: it becomes U+FFFD.
    const QByteArray replacement = "\xEF\xBF\xBD";
    const QByteArray head = (today_stamp() + "_Notes\t").toUtf8();
    const QByteArray expected = head + "01:00:00:00\tV1\twhite\tbefore" + QByteArray(1, '\0')
        + "after\t1\n" + head + "01:00:01:00\tV1\twhite\tlone " + replacement + " high\t1\n" + head
        + replacement + "01:00:02:00\tV1\twhite\t" + replacement + "\t1\n" + head
        + "01:00:03:00\tV1\twhite\t\x01\x02\x7f\x1b[31m red\x07\t1";
    QCOMPARE(read_all(path), platform::text_file(expected));
    QVERIFY(QString::fromUtf8(read_all(path)).toUtf8() == read_all(path)); // valid UTF-8
}

void TestWindow::asks_before_saving_lines_that_need_a_look_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("first"); // where the first line that needs a look starts

    QTest::newRow("a near miss and a bad timecode")
        << "Hi all,\n01:00:00:00 | Fine\n01:00:10:00 \u2013 Near miss\n1:04:31:00 | Short hours"
        << "1 line that looks like a note gives no marker.\n"
           "1 marker has a timecode Media Composer may not read."
        << 27;
    QTest::newRow("lines of each kind")
        << "01:00:00:00 | a\tb\n01:00:01:00 | Cut. 01:00:02:00 | Trim\n01:00:03:00 | Fix the "
           "colour on\nthe wide\n01:00:04:00 - x\n> 01:00:05:00 - old\n25:00:00:00 | x\n"
           "01:00:06:00 to 01:00:07:00 | y"
        << "3 lines that look like notes give no marker.\n"
           "2 markers have a timecode Media Composer may not read.\n"
           "1 line holds two notes.\n"
           "1 marker holds a TAB or a character that can't be seen."
        << 0;
    QTest::newRow("markers that hold more than a note, each named")
        << "01:00:00:00 | a\tb\n01:00:00:01 | c\u200Bd\n01:00:01:00 | Cut. 01:00:02:00 | Trim\n"
           "01:00:03:00 | Cut. 01:00:04:00 | Trim"
        << "2 lines hold two notes.\n"
           "2 markers hold TABs or characters that can't be seen."
        << 0;
}

// Lines that need a look are named before the save dialog opens; "Go back",
// the default, puts the cursor on the first of them and saves nothing;
// "Save anyway" saves as ever.
void TestWindow::asks_before_saving_lines_that_need_a_look()
{
    QFETCH(QString, notes);
    QFETCH(QString, asked);
    QFETCH(int, first);
    auto *notes_editor = field<QTextEdit>("text_input");
    notes_editor->setPlainText(notes);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    field<QPushButton>("generate_button")->setFocus(); // as a user's Tab and Space
    QTextCursor at_end = notes_editor->textCursor();
    at_end.movePosition(QTextCursor::End);
    notes_editor->setTextCursor(at_end);

    const QString question = "warning | Check the notes | " + asked;
    QMessageBox *box = nullptr;
    QString default_button;
    QString informative;
    const ModalAnswers::Step look = [&](QWidget *modal) {
        box = qobject_cast<QMessageBox *>(modal);
        default_button = box && box->defaultButton() ? box->defaultButton()->text() : QString();
        informative = box ? box->informativeText() : QString();
        type(Qt::Key_Return)(modal);
    };
    QCOMPARE(press_generate({look}), QStringList {question});
    QCOMPARE(default_button, QString("Go back"));
    QCOMPARE(informative,
             QString("Go back to the first of these lines, or save the marker list as it is."));
    QCOMPARE(notes_editor->textCursor().position(), first);
    // The window's focus, which the notes have as soon as it is active again.
    QCOMPARE(window->focusWidget(), notes_editor);
    QVERIFY(QDir(dir->path()).isEmpty());

    // Escape goes back too.
    notes_editor->setTextCursor(at_end);
    QCOMPARE(press_generate({type(Qt::Key_Escape)}), QStringList {question});
    QCOMPARE(notes_editor->textCursor().position(), first);
    QVERIFY(QDir(dir->path()).isEmpty());

    const QString path = QDir::current().filePath("avid_marker_list.txt");
    QCOMPARE(
        press_generate({click("Save anyway"), choose({}), press(QMessageBox::Ok)}),
        (QStringList {question, "save dialog | Save Marker List | " + save_types + " | " + path,
                      saved_to(path)}));
    QCOMPARE(read_all(path),
             platform::text_file(
                 markerlist::build_marker_lines(notes, "V1", " | ", "white", today_stamp())
                     .join('\n')
                     .toUtf8()));
    QCOMPARE(notes_editor->toPlainText(), notes);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
