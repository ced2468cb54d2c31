#include "line_marks.h"
#include "markerlist.h"

#include <QRandomGenerator>
#include <QTest>

using markerlist::LineKind;
using markerlist::LineMark;
using markerlist::TimecodeFault;

Q_DECLARE_METATYPE(LineKind)
Q_DECLARE_METATYPE(TimecodeFault)

namespace {

// The one mark of a one-line text.
LineMark mark_of(const QString &line, const QString &delimiter, bool after_marker)
{
    const QList<LineMark> marks = markerlist::mark_lines(line, delimiter, after_marker);
    return marks.size() == 1 ? marks.first() : LineMark {};
}

} // namespace

class TestLineMarks : public QObject
{
    Q_OBJECT

private slots:
    void marks_a_line_data();
    void marks_a_line();
    void marks_each_line_of_the_notes_in_place();
    void marks_exactly_the_lines_that_give_markers();
    void summarizes_the_notes();
};

void TestLineMarks::marks_a_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("after_marker");
    QTest::addColumn<LineKind>("kind");
    // A marker's timecode field, or for a dropped note what stands where the
    // delimiter would be.
    QTest::addColumn<QString>("part");
    QTest::addColumn<TimecodeFault>("fault");
    QTest::addColumn<unsigned>("near_miss");

    using namespace markerlist;
    const auto row
        = [](const char *tag, const QString &line, const QString &delimiter, LineKind kind,
             const QString &part = {}, TimecodeFault fault = TimecodeFault::none,
             unsigned near_miss = no_near_miss, bool after_marker = false) {
              QTest::newRow(tag) << line << delimiter << after_marker << kind << part << fault
                                 << near_miss;
          };
    const LineKind marker = LineKind::marker;
    const LineKind dropped = LineKind::dropped_note;
    const LineKind quiet = LineKind::quiet;

    row("marker", "01:02:03:04 | Trim the head", " | ", marker, "01:02:03:04");
    row("drop frame", "01:02:03;04 | Trim", " | ", marker, "01:02:03;04");
    row("highest in range", " 23:59:59:59|Trim", "|", marker, "23:59:59:59");
    row("only the first delimiter splits", "01:05:00:12 | Grade: warmer | less red", " | ", marker,
        "01:05:00:12");
    row("bullet before the timecode", "\u2022 01:02:03:04 | Trim", " | ", marker,
        "\u2022 01:02:03:04", TimecodeFault::text_before);
    row("list number before the timecode", "12.\t01:02:03:04 | Trim", " | ", marker,
        "12.\t01:02:03:04", TimecodeFault::text_before);
    row("quote mark before the timecode", "> > 01:02:03:04 | Trim", " | ", marker,
        "> > 01:02:03:04", TimecodeFault::text_before);
    row("dots for colons", "01.02.03.04 | Trim", " | ", marker, "01.02.03.04", TimecodeFault::dots);
    row("one dot", "01:02:03.04 | Trim", " | ", marker, "01:02:03.04", TimecodeFault::dots);
    row("empty timecode", " | Trim", " | ", marker, "", TimecodeFault::empty);
    row("empty timecode, bare delimiter", "  | Trim", "|", marker, "", TimecodeFault::empty);
    row("letters", "Shot 4 | Trim", " | ", marker, "Shot 4", TimecodeFault::letters);
    row("letter O for zero", "01:02:O3:04 | Trim", " | ", marker, "01:02:O3:04",
        TimecodeFault::letters);
    row("hours out of range", "24:00:00:00 | Trim", " | ", marker, "24:00:00:00",
        TimecodeFault::hours);
    row("minutes out of range", "01:60:00:00 | Trim", " | ", marker, "01:60:00:00",
        TimecodeFault::minutes);
    row("seconds out of range", "01:00:60:00 | Trim", " | ", marker, "01:00:60:00",
        TimecodeFault::seconds);
    row("frames out of range", "01:00:00:60 | Trim", " | ", marker, "01:00:00:60",
        TimecodeFault::frames);
    row("one-digit hours", "1:02:03:04 | Trim", " | ", marker, "1:02:03:04",
        TimecodeFault::not_timecode);
    row("without frames", "01:02:03 | Trim", " | ", marker, "01:02:03",
        TimecodeFault::not_timecode);
    row("semicolon before seconds", "01:02;03:04 | Trim", " | ", marker, "01:02;03:04",
        TimecodeFault::not_timecode);

    row("another delimiter", "01:02:03:04 - Trim", " | ", dropped, " - ", TimecodeFault::none,
        other_delimiter);
    row("en dash for the hyphen", "01:02:03:04 \u2013 Trim", "-", dropped, " \u2013 ",
        TimecodeFault::none, en_dash);
    row("em dash for the hyphen", "01:02:03:04\u2014Trim", " - ", dropped, "\u2014",
        TimecodeFault::none, em_dash | other_spaces);
    row("full-width bar", "01:02:03:04 \uFF5C Trim", " | ", dropped, " \uFF5C ",
        TimecodeFault::none, full_width_bar);
    row("no space after the bar", "01:02:03:04 |Trim", " | ", dropped, " |", TimecodeFault::none,
        other_spaces);
    row("thin spaces", "01:02:03:04\u2009|\u2009Trim", " | ", dropped, "\u2009|\u2009",
        TimecodeFault::none, other_spaces);
    row("another letter case", "01:02:03:04 NOTE: Trim", "note:", dropped,
        " NOTE: ", TimecodeFault::none, other_case);
    row("full-width bar and no spaces", "01:02:03:04\uFF5CTrim", " | ", dropped, "\uFF5C",
        TimecodeFault::none, full_width_bar | other_spaces);
    row("a hyphen does not stand for a dash", "01:02:03:04 - Trim", "\u2013", dropped, " - ",
        TimecodeFault::none, other_delimiter);
    row("nothing after the timecode", "01:02:03:04 Trim", " | ", dropped, "");
    row("bulleted note", "\u2022 01:02:03:04 - Trim", " | ", dropped, " - ", TimecodeFault::none,
        other_delimiter);
    row("numbered note", "3) 01:02:03:04 Trim", " | ", dropped, "");
    row("time of day", "12:30:00 works for me", " | ", dropped, "");

    row("greeting", "Hi all, notes below:", " | ", quiet);
    row("hour and minute", "10:30 works for me", " | ", quiet);
    row("list item without a timecode", "1. Intro", " | ", quiet);
    row("blank", " \t ", " | ", quiet);
    row("under a marker", "and the music must still hit the cut", " | ", LineKind::left_out, {},
        TimecodeFault::none, no_near_miss, true);
    row("blank under a marker", "  ", " | ", quiet, {}, TimecodeFault::none, no_near_miss, true);
    row("note under a marker", "01:02:03:04 Trim", " | ", dropped, "", TimecodeFault::none,
        no_near_miss, true);
}

void TestLineMarks::marks_a_line()
{
    QFETCH(QString, line);
    QFETCH(QString, delimiter);
    QFETCH(bool, after_marker);
    QFETCH(LineKind, kind);
    QFETCH(QString, part);
    QFETCH(TimecodeFault, fault);
    QFETCH(unsigned, near_miss);

    const LineMark mark = mark_of(line, delimiter, after_marker);
    QCOMPARE(mark.kind, kind);
    QCOMPARE(mark.length, line.size());
    if (kind == LineKind::marker) {
        QCOMPARE(line.mid(mark.timecode_begin, mark.timecode_length), part);
        QCOMPARE(line.mid(mark.delimiter_begin, delimiter.size()), delimiter);
        QCOMPARE(mark.timecode_fault, fault);
        if (fault == TimecodeFault::text_before)
            QVERIFY(line.mid(mark.timecode_begin + mark.text_before_length)
                        .startsWith(QStringLiteral("01")));
    } else {
        QCOMPARE(line.mid(mark.near_miss_begin, mark.near_miss_length), part);
        QCOMPARE(mark.timecode_fault, TimecodeFault::none);
    }
    QCOMPARE(mark.near_miss, near_miss);
}

void TestLineMarks::marks_each_line_of_the_notes_in_place()
{
    const QString notes = "Hi all,\r\n01:02:03:04 | The shot of the car is too long, trim it"
                          "\r\nby two seconds\r\n\r\n01:05:00:12 - Warmer\u2028Thanks\vAnna";
    const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ");

    const QList<LineKind> kinds {LineKind::quiet, LineKind::marker,       LineKind::left_out,
                                 LineKind::quiet, LineKind::dropped_note, LineKind::quiet,
                                 LineKind::quiet};
    const QStringList lines {"Hi all,",
                             "01:02:03:04 | The shot of the car is too long, trim it",
                             "by two seconds",
                             "",
                             "01:05:00:12 - Warmer",
                             "Thanks",
                             "Anna"};
    QCOMPARE(marks.size(), kinds.size());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        QCOMPARE(marks[i].kind, kinds[i]);
        QCOMPARE(notes.mid(marks[i].begin, marks[i].length), lines[i]);
    }
    QCOMPARE(notes.mid(marks[1].timecode_begin, marks[1].timecode_length), "01:02:03:04");
    QCOMPARE(notes.mid(marks[4].near_miss_begin, marks[4].near_miss_length), " - ");

    // The line above the text decides whether its first line is left out.
    QCOMPARE(markerlist::mark_lines(u"rest of it", u" | ", true).first().kind, LineKind::left_out);
}

// On random notes, the lines marked as markers are exactly the lines that
// build_marker_lines turns into markers, split where it splits them.
void TestLineMarks::marks_exactly_the_lines_that_give_markers()
{
    const QStringList pieces {"01:02:03:04", " | ",  "|",      " - ", "-",      "\u2013",
                              "\uFF5C",      " ",    "\u00a0", "\t",  "a",      "Trim",
                              "\n",          "\r\n", "\r",     "\v",  "\u2028", "\u0085",
                              "\u2022 ",     "1. ",  "25:61",  ":",   ";",      "."};
    const QStringList delimiters {" | ", "|", "-", "a", "x y", "||", "\u2013", ":"};
    QRandomGenerator random(2812);
    for (int round = 0; round < 3000; ++round) {
        QString notes;
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i)
            notes += pieces[random.bounded(int(pieces.size()))];
        const QString delimiter = delimiters[random.bounded(int(delimiters.size()))];

        const QStringList lines
            = markerlist::build_marker_lines(notes, "V1", delimiter, "white", "S");
        // The marker line each marked line would give, from the mark alone.
        QStringList marked;
        for (const LineMark &mark : markerlist::mark_lines(notes, delimiter)) {
            if (mark.kind != LineKind::marker)
                continue;
            const qsizetype comment = mark.delimiter_begin + delimiter.size();
            marked << "S_Notes\t" + notes.mid(mark.timecode_begin, mark.timecode_length)
                    + "\tV1\twhite\t"
                    + markerlist::trimmed(
                          QStringView(notes).sliced(comment, mark.begin + mark.length - comment))
                    + "\t1";
        }
        QCOMPARE(marked, lines);
        QCOMPARE(markerlist::summarize_marks(notes, delimiter).markers, lines.size());
    }
}

void TestLineMarks::summarizes_the_notes()
{
    const QString notes = "Hi,\n"
                          "01:00:00:00 | One\n"
                          "rest of one\n"
                          "\n"
                          "01:00:10:00 - Two\n"
                          "1. 01:00:20:00 | Three\n"
                          "01:00:30:00 | Four\n"
                          "01:00:40:00 \uFF5C Five\n"
                          "Thanks";
    const markerlist::MarksSummary summary = markerlist::summarize_marks(notes, u" | ");
    QCOMPARE(summary.markers, 3);
    QCOMPARE(summary.dropped_notes, (QList<qsizetype> {5, 8}));
    QCOMPARE(summary.left_out, (QList<qsizetype> {3}));
    QCOMPARE(summary.bad_timecodes, (QList<qsizetype> {6}));
    QCOMPARE(summary.lines, 9);
    QVERIFY(!summary.blank);

    // Read a line at a time, as the editor reads long notes, it is the same.
    markerlist::MarksSummary in_pieces;
    for (const QString &line : notes.split(u'\n'))
        markerlist::summarize_more(in_pieces, line, u" | ");
    QCOMPARE(in_pieces.markers, summary.markers);
    QCOMPARE(in_pieces.dropped_notes, summary.dropped_notes);
    QCOMPARE(in_pieces.left_out, summary.left_out);
    QCOMPARE(in_pieces.bad_timecodes, summary.bad_timecodes);
    QCOMPARE(in_pieces.lines, summary.lines);
    QVERIFY(markerlist::summarize_marks(u" \n\t\n", u" | ").blank);
}

QTEST_GUILESS_MAIN(TestLineMarks)
#include "tst_line_marks.moc"
