// Times a paste into the real window, and the memory it takes, for hostile
// HTML, for large real mail HTML and for plain text of as many bytes; and a
// plain-text paste against setPlainText of the same text, and a sheet's rows
// pasted against setPlainText of the text they give. Each measurement
// runs in a process of its own, so that none inherits another's memory, and
// five times; the table gives the run of the median time.
//
//   bench_paste                  all of them, as a table
//   bench_paste CASE HOW         one: HOW is html, plain (plain text of as
//                                many bytes as CASE's HTML) or set
//                                (setPlainText of that plain text)
#include "app/palvrin.h"
#include "notes/marker_reading.h"
#include "notes/pasted_text.h"

#include "process_memory.h"
#include "realistic_notes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>

namespace {

// The processor time this process has had, which a shared machine's other
// work does not stretch as it stretches the time on the clock.
qint64 processor_ms()
{
    return qint64(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// The five mail clients' HTML of tests/mail, each with its notes, one after
// another until the size is reached.
QByteArray mail_html(qsizetype bytes)
{
    QByteArrayList samples;
    for (const QString &file : QDir(QStringLiteral(":/mail")).entryList(QDir::Files)) {
        QFile sample(QStringLiteral(":/mail/") + file);
        if (sample.open(QIODevice::ReadOnly))
            samples << sample.readAll();
    }
    QByteArray html;
    for (qsizetype i = 0; html.size() < bytes && !samples.isEmpty(); ++i)
        html += samples[i % samples.size()];
    return html;
}

const QByteArray note = "<p>01:00:00:00 | the note</p>";

// Rows copied from Google Sheets (tests/tables/google_sheets.html): its
// clipboard's markup around a header and as many rows of notes.
QByteArray sheet_html(int rows)
{
    const QByteArray cell = "<td style=\"overflow:hidden;padding:2px 3px 2px 3px;vertical-align:"
                            "bottom;\" data-sheets-value=\"{&quot;1&quot;:2,&quot;2&quot;:&quot;"
                            "%1&quot;}\">%1</td>";
    const auto row = [&cell](const QStringList &cells) {
        QByteArray html = "<tr style=\"height:21px;\">";
        for (const QString &text : cells)
            html += QByteArray(cell).replace("%1", text.toUtf8());
        return html + "</tr>";
    };
    QByteArray html
        = "<meta charset='utf-8'><google-sheets-html-origin><style type=\"text/css\">"
          "<!--td {border: 1px solid #ccc;}br {mso-data-placement:same-cell;}--></style>"
          "<table xmlns=\"http://www.w3.org/1999/xhtml\" cellspacing=\"0\" "
          "cellpadding=\"0\" dir=\"ltr\" border=\"1\"><colgroup><col width=\"100\"/>"
          "<col width=\"100\"/><col width=\"100\"/></colgroup><tbody>";
    html += row({QStringLiteral("Timecode"), QStringLiteral("Comment"), QStringLiteral("Status")});
    int made = 0;
    for (const QString &line : realistic_notes(rows * 2).split(u'\n')) {
        const qsizetype bar = line.indexOf(QLatin1String(" | "));
        if (bar <= 0)
            continue;
        html += row({line.left(bar), line.mid(bar + 3).toHtmlEscaped(), QStringLiteral("Open")});
        if (++made == rows)
            break;
    }
    return html + "</tbody></table>";
}

const std::map<QString, std::function<QByteArray()>> &cases()
{
    static const std::map<QString, std::function<QByteArray()>> all = {
        {QStringLiteral("tables-1000"),
         [] {
             return QByteArray("<table><tr><td>").repeated(1000) + note;
         }},
        {QStringLiteral("tables-100000"),
         [] {
             return QByteArray("<table><tr><td>").repeated(100000) + note;
         }},
        {QStringLiteral("spans-10000"),
         [] {
             return "<table>"
                 + QByteArray("<tr><td colspan=\"50000\" rowspan=\"50000\">x</td></tr>")
                       .repeated(10000)
                 + "</table>" + note;
         }},
        {QStringLiteral("spans-100000"),
         [] {
             return "<table>"
                 + QByteArray("<tr><td colspan=\"50000\" rowspan=\"50000\">x</td></tr>")
                       .repeated(100000)
                 + "</table>" + note;
         }},
        {QStringLiteral("blocks-100000"),
         [] {
             return QByteArray("<div><ul><li><blockquote>").repeated(100000) + note
                 + QByteArray("</blockquote></li></ul></div>").repeated(100000);
         }},
        {QStringLiteral("blocks-10000"),
         [] {
             return QByteArray("<div><ul><li><blockquote>").repeated(10000) + note
                 + QByteArray("</blockquote></li></ul></div>").repeated(10000);
         }},
        {QStringLiteral("mail-1MB"),
         [] {
             return mail_html(1'000'000);
         }},
        {QStringLiteral("mail-10MB"),
         [] {
             return mail_html(10'000'000);
         }},
        {QStringLiteral("sheet-10000"),
         [] {
             return sheet_html(10'000);
         }},
        {QStringLiteral("sheet-100000"),
         [] {
             return sheet_html(100'000);
         }},
        {QStringLiteral("lines-10000"),
         [] {
             return realistic_notes(10'000).toUtf8();
         }},
        {QStringLiteral("lines-100000"),
         [] {
             return realistic_notes(100'000).toUtf8();
         }},
        {QStringLiteral("lines-200000"),
         [] {
             return realistic_notes(200'000).toUtf8();
         }},
    };
    return all;
}

// Review notes of at most as many UTF-8 bytes, cut at a line's end.
QString plain_notes(qsizetype bytes)
{
    const QString notes = realistic_notes(int(bytes / 60 + 1));
    qsizetype utf8_bytes = 0;
    qsizetype cut = 0;
    for (qsizetype at = 0; at < notes.size(); ++at) {
        const char16_t c = notes[at].unicode();
        utf8_bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isSurrogate(c) ? 2 : 3;
        if (utf8_bytes > bytes)
            break;
        if (c == u'\n')
            cut = at;
    }
    return notes.left(utf8_bytes > bytes ? cut : notes.size());
}

// One measurement, in this process: prints bytes, the processor time in ms
// until the window answers, the longest the window is then held in the following
// second, and the peak memory growth in MB.
int measure(const QString &name, const QString &how, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Palvrin window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    auto *editor = window.findChild<QTextEdit *>(QStringLiteral("text_input"));
    const auto found = cases().find(name);
    if (!editor || found == cases().end())
        return 2;

    const QByteArray input = found->second();
    const bool is_html = how == QLatin1String("html");
    const bool sheet = name.startsWith(QLatin1String("sheet-"));
    auto *data = new QMimeData;
    QString plain;
    if (is_html) {
        data->setHtml(QString::fromUtf8(input));
    } else if (sheet) { // the text its paste gives
        QMimeData html;
        html.setHtml(QString::fromUtf8(input));
        plain = markerlist::pasted_text(html, markerlist::resolve_delimiter({}));
    } else {
        plain = name.startsWith(QLatin1String("lines-")) ? QString::fromUtf8(input)
                                                         : plain_notes(input.size());
    }
    if (!is_html)
        data->setText(plain);
    QApplication::clipboard()->setMimeData(data);
    editor->setFocus();
    QCoreApplication::processEvents();

    if (!reset_peak())
        return 3;
    const long before_kb = status_kb("VmRSS");
    const qint64 processor_start = processor_ms();
    QElapsedTimer clock;
    clock.start();
    if (how == QLatin1String("set"))
        editor->setPlainText(plain);
    else
        editor->paste(); // what Ctrl+V and the context menu do
    // The window answers once it has handled what the paste queued and drawn
    // what it shows.
    QCoreApplication::processEvents();
    window.repaint();
    const qint64 answered_ms = processor_ms() - processor_start;

    // Then, in the next second, the longest the window is held: slices of
    // Qt's lazy layout, or anything the paste left for later.
    qint64 longest_hold_ms = 0;
    qint64 last = clock.elapsed();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest_hold_ms = std::max(longest_hold_ms, now - last);
        last = now;
    });
    tick.start(1);
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const long peak_kb = status_kb("VmHWM");

    std::printf("%lld %lld %lld %.1f %lld\n", static_cast<long long>(input.size()),
                static_cast<long long>(answered_ms), static_cast<long long>(longest_hold_ms),
                double(peak_kb - before_kb) / 1000,
                static_cast<long long>(editor->document()->blockCount()));
    return 0;
}

struct Figures
{
    long long bytes = 0;
    long long answered_ms = 0;
    long long longest_hold_ms = 0;
    double peak_mb = 0;
    long long lines = 0;
};

Figures run_once(const QString &program, const QString &name, const QString &how)
{
    QProcess child;
    child.start(program, {name, how});
    child.waitForFinished(-1);
    Figures figures;
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (child.exitCode() != 0 || fields.size() != 5) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(name), qPrintable(how));
        return figures;
    }
    figures = {fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong(),
               fields[3].toDouble(), fields[4].toLongLong()};
    return figures;
}

// The run with the median time of five: on a shared machine the same paste
// takes up to half as long again from one run to the next.
Figures run(const QString &program, const QString &name, const QString &how)
{
    Figures runs[5];
    for (Figures &figures : runs)
        figures = run_once(program, name, how);
    std::sort(std::begin(runs), std::end(runs),
              [](const Figures &a, const Figures &b) { return a.answered_ms < b.answered_ms; });
    return runs[2];
}

QString seconds(long long ms)
{
    return QString::number(double(ms) / 1000, 'f', ms < 100 ? 3 : 2) + QStringLiteral(" s");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3)
        return measure(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), argc,
                       argv);

    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each row as soon as it is measured
    const QString program = QCoreApplication::applicationFilePath();
    std::printf(
        "| paste | bytes | lines | until the window answers | longest hold after | peak memory "
        "| plain text, as many bytes: answers | its peak memory | time / plain | memory / plain |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const char *name : {"tables-1000", "tables-100000", "spans-10000", "spans-100000",
                             "blocks-10000", "blocks-100000", "mail-1MB", "mail-10MB"}) {
        const Figures html = run(program, QString::fromLatin1(name), QStringLiteral("html"));
        const Figures plain = run(program, QString::fromLatin1(name), QStringLiteral("plain"));
        std::printf("| %s | %lld | %lld | %s | %lld ms | %.1f MB | %s | %.1f MB | %.2f | %.2f |\n",
                    name, html.bytes, html.lines, qPrintable(seconds(html.answered_ms)),
                    html.longest_hold_ms, html.peak_mb, qPrintable(seconds(plain.answered_ms)),
                    plain.peak_mb,
                    double(html.answered_ms) / double(std::max(1LL, plain.answered_ms)),
                    html.peak_mb / std::max(0.1, plain.peak_mb));
    }
    std::printf(
        "\n| sheet | bytes | lines | paste: window answers | longest hold after | setPlainText "
        "of its text: window answers | longest hold after | paste / setPlainText |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const char *name : {"sheet-10000", "sheet-100000"}) {
        const Figures paste = run(program, QString::fromLatin1(name), QStringLiteral("html"));
        const Figures set = run(program, QString::fromLatin1(name), QStringLiteral("set"));
        std::printf("| %s | %lld | %lld | %s | %lld ms | %s | %lld ms | %.2f |\n", name,
                    paste.bytes, paste.lines, qPrintable(seconds(paste.answered_ms)),
                    paste.longest_hold_ms, qPrintable(seconds(set.answered_ms)),
                    set.longest_hold_ms,
                    double(paste.answered_ms) / double(std::max(1LL, set.answered_ms)));
    }
    std::printf(
        "\n| plain text | bytes | paste: window answers | longest hold after | setPlainText: "
        "window answers | longest hold after | paste / setPlainText |\n"
        "|---|---:|---:|---:|---:|---:|---:|\n");
    for (const char *name : {"lines-10000", "lines-100000", "lines-200000"}) {
        const Figures paste = run(program, QString::fromLatin1(name), QStringLiteral("plain"));
        const Figures set = run(program, QString::fromLatin1(name), QStringLiteral("set"));
        std::printf("| %s | %lld | %s | %lld ms | %s | %lld ms | %.2f |\n", name, paste.bytes,
                    qPrintable(seconds(paste.answered_ms)), paste.longest_hold_ms,
                    qPrintable(seconds(set.answered_ms)), set.longest_hold_ms,
                    double(paste.answered_ms) / double(std::max(1LL, set.answered_ms)));
    }
    return 0;
}
