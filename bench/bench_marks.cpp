// What the marks of the notes editor cost, in the real window (Qt's offscreen
// platform, 800 × 600): a paste of many lines with the marks and without
// them, a change of the delimiter, a key typed, and the accessible
// description, which reads all the notes once typing pauses. Processor time;
// each paste in a process of its own, five times, the median given.
//
//   bench_marks                    all of them, as tables
//   bench_marks paste LINES HOW    one paste: HOW is marked or unmarked
//   bench_marks edits LINES HOW    the edits, in one window
#include "app/note_marks.h"
#include "app/palvrin.h"

#include "realistic_notes.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double processor_ms()
{
    return double(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

struct Window
{
    Palvrin window;
    QTextEdit *notes = nullptr;
    QLineEdit *delimiter = nullptr;

    explicit Window(bool marked)
    {
        window.resize(800, 600);
        window.show();
        notes = window.findChild<QTextEdit *>(QStringLiteral("text_input"));
        delimiter = window.findChild<QLineEdit *>(QStringLiteral("delimiter_input"));
        if (!marked)
            delete notes->findChild<NoteMarks *>();
        QCoreApplication::processEvents();
    }

    // What the window does after each step: handle what is queued, draw.
    void answer()
    {
        QCoreApplication::processEvents();
        window.repaint();
    }
};

// Prints, in ms of processor time: the paste itself, what the window does
// next until it has drawn (the marks and the description among it), and the
// longest the window is then held in the next second.
int measure_paste(int lines, bool marked)
{
    Window shown(marked);
    auto *data = new QMimeData;
    data->setText(realistic_notes(lines));
    QApplication::clipboard()->setMimeData(data);
    shown.notes->setFocus();
    QCoreApplication::processEvents();

    const double start = processor_ms();
    shown.notes->paste();
    const double pasted = processor_ms();
    shown.answer();
    const double answered = processor_ms();

    double longest_hold = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest_hold = std::max(longest_hold, double(clock.elapsed() - last));
        last = clock.elapsed();
    });
    tick.start(1);
    while (clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("%.0f %.0f %.0f\n", pasted - start, answered - pasted, longest_hold);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Paste
{
    double paste_ms = -1;
    double then_ms = -1;
    double longest_hold_ms = -1;
    double total_ms() const { return paste_ms + then_ms; }
};

// The run with the median time of seven, taken in processes of their own:
// on a shared machine the same paste takes up to half as long again from one
// run to the next.
Paste paste_run(const QString &program, int lines, const char *how)
{
    std::vector<Paste> runs;
    for (int i = 0; i < 7; ++i) {
        QProcess child;
        child.start(program,
                    {QStringLiteral("paste"), QString::number(lines), QString::fromLatin1(how)});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() == 3)
            runs.push_back({fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()});
    }
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end(),
              [](const Paste &a, const Paste &b) { return a.total_ms() < b.total_ms(); });
    return runs[runs.size() / 2];
}

// The median processor time of one step, taken 21 times.
double step_ms(const std::function<void(int)> &step)
{
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const double start = processor_ms();
        step(i);
        times.push_back(processor_ms() - start);
    }
    return median(times);
}

// Prints, in ms, the medians of: a change of the delimiter with the cursor at
// the top and at the end, a key typed at the top and at the end, and the
// accessible description's reading of all the notes.
int measure_edits(int lines, bool marked)
{
    Window shown(marked);
    shown.notes->setPlainText(realistic_notes(lines));
    shown.notes->setFocus();
    const auto place_cursor = [&shown](QTextCursor::MoveOperation where) {
        shown.notes->moveCursor(where);
        shown.answer();
    };
    place_cursor(QTextCursor::End); // all laid out, as after a paste

    const auto change_delimiter = [&shown](int i) {
        shown.delimiter->setText(i % 2 ? QStringLiteral("-") : QString());
        shown.answer();
    };
    const auto type_a_key = [&shown](int) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(shown.notes, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(shown.notes, &release);
        shown.answer();
    };

    place_cursor(QTextCursor::Start);
    const double delimiter_top = step_ms(change_delimiter);
    const double typed_top = step_ms(type_a_key);
    place_cursor(QTextCursor::End);
    const double delimiter_end = step_ms(change_delimiter);
    const double typed_end = step_ms(type_a_key);
    // The description, read in slices once the delimiter has changed: the
    // processor time until it is told, and the longest slice.
    double description = 0;
    double longest_slice = 0;
    if (marked) {
        shown.notes->setAccessibleDescription({});
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest_slice = std::max(longest_slice, double(clock.elapsed() - last));
            last = clock.elapsed();
        });
        const double start = processor_ms();
        clock.start();
        tick.start(1);
        shown.delimiter->setText(QStringLiteral("|"));
        while (shown.notes->accessibleDescription().isEmpty() && clock.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        description = processor_ms() - start;
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", delimiter_top, delimiter_end, typed_top,
                typed_end, description, longest_slice);
    return 0;
}

QList<double> edits_run(const QString &program, int lines, const char *how)
{
    QProcess child;
    child.start(program,
                {QStringLiteral("edits"), QString::number(lines), QString::fromLatin1(how)});
    child.waitForFinished(-1);
    QList<double> figures;
    for (const QByteArray &field : child.readAllStandardOutput().simplified().split(' '))
        figures << field.toDouble();
    return figures.size() == 6 ? figures : QList<double>(6, -1);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4) {
        QApplication application(argc, argv);
        const int lines = QByteArray(argv[2]).toInt();
        const bool marked = qstrcmp(argv[3], "marked") == 0;
        return qstrcmp(argv[1], "paste") == 0 ? measure_paste(lines, marked)
                                              : measure_edits(lines, marked);
    }

    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each row as soon as it is measured
    const QString program = QCoreApplication::applicationFilePath();

    std::printf("| paste, lines | marked: paste | then, until drawn | longest hold after | "
                "unmarked: paste | then, until drawn | longest hold after | marked / unmarked |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int lines : {10'000, 100'000}) {
        const Paste marked = paste_run(program, lines, "marked");
        const Paste unmarked = paste_run(program, lines, "unmarked");
        std::printf("| %d | %.2f s | %.0f ms | %.0f ms | %.2f s | %.0f ms | %.0f ms | %.2f |\n",
                    lines, marked.paste_ms / 1000, marked.then_ms, marked.longest_hold_ms,
                    unmarked.paste_ms / 1000, unmarked.then_ms, unmarked.longest_hold_ms,
                    marked.total_ms() / std::max(1.0, unmarked.total_ms()));
    }

    std::printf("\n| lines | delimiter changed, cursor at the top | at the end | key typed at "
                "the top | unmarked | at the end | unmarked | description: reading all notes | "
                "longest hold |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int lines : {1'000, 10'000, 100'000}) {
        const QList<double> marked = edits_run(program, lines, "marked");
        const QList<double> unmarked = edits_run(program, lines, "unmarked");
        std::printf("| %d | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.0f ms | "
                    "%.0f ms |\n",
                    lines, marked[0], marked[1], marked[2], unmarked[2], marked[3], unmarked[3],
                    marked[4], marked[5]);
    }
    return 0;
}
