// What a fix-all costs in the real window (Qt's offscreen platform,
// 800 × 600), against a paste of the same notes: notes whose every timecode
// is followed by an en dash where the delimiter " | " belongs, or a review
// platform's comments as CSV under their header, fixed all at once from the
// context menu in one Undo step, then undone. Processor time until the
// window has drawn; each size in processes of its own, seven times, the run
// of the median fix given.
//
//   bench_fixes                  all of them, as a table
//   bench_fixes LINES KIND       one run: KIND is dashes or rows
#include "app/palvrin.h"

#include "realistic_notes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

double processor_ms()
{
    return double(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// Prints, in ms: the paste, the context menu's opening (which counts the
// lines alike), the fix-all and its Undo, each until the window has drawn.
int measure(int lines, const QString &kind)
{
    const bool rows = kind == QLatin1String("rows");
    Palvrin window;
    window.resize(800, 600);
    window.show();
    auto *notes = window.findChild<QTextEdit *>(QStringLiteral("text_input"));
    const auto answer = [&window] {
        QCoreApplication::processEvents();
        window.repaint();
    };
    auto *data = new QMimeData;
    if (rows) {
        QString csv = QStringLiteral("#,Commenter,Comment,Timecode,Status\n");
        int made = 0;
        for (const QString &line : realistic_notes(lines * 2).split(u'\n')) {
            const qsizetype bar = line.indexOf(QLatin1String(" | "));
            if (bar <= 0)
                continue;
            QString comment = line.mid(bar + 3);
            comment.replace(u'"', QLatin1String("\"\""));
            csv += QStringLiteral("%1,Ana,\"%2\",%3,Open\n")
                       .arg(++made)
                       .arg(comment, line.left(bar));
            if (made == lines)
                break;
        }
        data->setText(csv);
    } else {
        data->setText(
            realistic_notes(lines).replace(QStringLiteral(" | "), QStringLiteral(" \u2013 ")));
    }
    QApplication::clipboard()->setMimeData(data);
    notes->setFocus();
    answer();

    double start = processor_ms();
    notes->paste();
    answer();
    const double paste = processor_ms() - start;
    notes->moveCursor(QTextCursor::Start);
    if (rows)
        notes->moveCursor(QTextCursor::Down); // past the header
    answer();

    start = processor_ms();
    const QPoint at = notes->cursorRect().center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, notes->viewport()->mapToGlobal(at));
    QApplication::sendEvent(notes->viewport(), &open);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    answer();
    const double menu_opened = processor_ms() - start;
    QAction *fix_all = nullptr;
    for (QAction *action : menu ? menu->actions() : QList<QAction *>())
        if (action->text().contains(rows ? QStringLiteral("Make every row")
                                         : QStringLiteral(" en dashes with ")))
            fix_all = action;
    if (!fix_all)
        return 1;

    start = processor_ms();
    fix_all->trigger();
    menu->close();
    answer();
    const double fixed = processor_ms() - start;

    start = processor_ms();
    notes->undo();
    answer();
    const double undone = processor_ms() - start;
    std::printf("%.0f %.0f %.0f %.0f\n", paste, menu_opened, fixed, undone);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3)
        return measure(QByteArray(argv[1]).toInt(), QString::fromLatin1(argv[2]));

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("| notes | lines | paste | menu opened | fix-all | fix-all / paste | undo |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    for (const auto &[kind, lines] : {std::pair {"dashes", 10'000}, std::pair {"dashes", 100'000},
                                      std::pair {"rows", 10'000}, std::pair {"rows", 100'000}}) {
        std::vector<std::vector<double>> runs;
        for (int i = 0; i < 7; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::number(lines), QString::fromLatin1(kind)});
            child.waitForFinished(-1);
            std::vector<double> figures;
            for (const QByteArray &field : child.readAllStandardOutput().simplified().split(' '))
                figures.push_back(field.toDouble());
            if (figures.size() == 4)
                runs.push_back(figures);
        }
        if (runs.empty())
            return 1;
        std::sort(runs.begin(), runs.end(),
                  [](const auto &a, const auto &b) { return a[2] < b[2]; });
        const std::vector<double> &run = runs[runs.size() / 2];
        std::printf("| %s | %d | %.0f ms | %.0f ms | %.0f ms | %.2f | %.0f ms |\n", kind, lines,
                    run[0], run[1], run[2], run[2] / std::max(1.0, run[0]), run[3]);
    }
    return 0;
}
