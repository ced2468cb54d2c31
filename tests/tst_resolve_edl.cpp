#include "formats/avid_marker_list.h"
#include "formats/resolve_edl.h"

#include "resolve_edl_reader.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <map>

using markerlist::FrameRate;

Q_DECLARE_METATYPE(FrameRate)

namespace {

const QString date = "261219";

QByteArray edl_bytes(const QString &notes, FrameRate rate, const QString &color = "red")
{
    return markerlist::build_resolve_edl(notes, " | ", color, date, rate).lines.join('\n').toUtf8();
}

// The markers as "timecode | note | length", one a string.
QStringList markers_read(const QString &notes, FrameRate rate, int nominal)
{
    const EdlRead read = read_resolve_edl(edl_bytes(notes, rate), nominal);
    if (!read.error.isEmpty())
        return {"error: " + read.error};
    QStringList markers;
    for (const EdlMarker &marker : read.markers)
        markers << marker.timecode + " | " + marker.note + " | " + QString::number(marker.length);
    return markers;
}

} // namespace

class TestResolveEdl : public QObject
{
    Q_OBJECT

private slots:
    void writes_the_file_resolve_reads_data();
    void writes_the_file_resolve_reads();
    void reads_resolves_own_exports();
    void reads_each_form_resolve_writes_data();
    void reads_each_form_resolve_writes();
    void handles_each_trap_so_that_resolve_reads_the_note_whole_data();
    void handles_each_trap_so_that_resolve_reads_the_note_whole();
    void maps_each_avid_colour_data();
    void maps_each_avid_colour();
    void writes_nothing_it_cannot_place_data();
    void writes_nothing_it_cannot_place();
    void gives_the_markers_of_the_avid_list_data();
    void gives_the_markers_of_the_avid_list();
};

void TestResolveEdl::writes_the_file_resolve_reads_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("edl");

    // As Resolve's own exports: each event one frame long, the length in
    // "|D:" alone, two spaces after the event's last timecode, a blank line
    // at the end.
    QTest::newRow("25, a range, events in the order of their frames")
        << "Hi\n01:00:10:00 - 01:00:12:00 | Music in\n01:00:05:00 | Trim the head\nThanks"
        << FrameRate::fps_25 << "red"
        << "TITLE: 261219_Notes\n"
           "FCM: NON-DROP FRAME\n"
           "\n"
           "001  001      V     C        01:00:05:00 01:00:05:01 01:00:05:00 01:00:05:01  \n"
           "Trim the head |C:ResolveColorRed |M:261219_Notes |D:1\n"
           "\n"
           "002  001      V     C        01:00:10:00 01:00:10:01 01:00:10:00 01:00:10:01  \n"
           "Music in |C:ResolveColorRed |M:261219_Notes |D:50\n"
           "\n";
    QTest::newRow("29.97 drop frame, across a minute's skipped labels")
        << "01:00:59;28 to 01:01:00;02 | Swell\n01:01:00:02 | Cut\n01:00:59;29 | Last"
        << FrameRate::fps_29_97_drop << "white"
        << "TITLE: 261219_Notes\n"
           "FCM: DROP FRAME\n"
           "\n"
           "001  001      V     C        01:00:59;28 01:00:59;29 01:00:59;28 01:00:59;29  \n"
           "Swell |C:ResolveColorCream |M:261219_Notes |D:2\n"
           "\n"
           "002  001      V     C        01:00:59;29 01:01:00;02 01:00:59;29 01:01:00;02  \n"
           "Last |C:ResolveColorCream |M:261219_Notes |D:1\n"
           "\n"
           "003  001      V     C        01:01:00;02 01:01:00;03 01:01:00;02 01:01:00;03  \n"
           "Cut |C:ResolveColorCream |M:261219_Notes |D:1\n"
           "\n";
    QTest::newRow("the day's last frame, its event up to the day's end")
        << "23:59:59:24 | Last" << FrameRate::fps_25 << "red"
        << "TITLE: 261219_Notes\n"
           "FCM: NON-DROP FRAME\n"
           "\n"
           "001  001      V     C        23:59:59:24 24:00:00:00 23:59:59:24 24:00:00:00  \n"
           "Last |C:ResolveColorRed |M:261219_Notes |D:1\n"
           "\n";
}

void TestResolveEdl::writes_the_file_resolve_reads()
{
    QFETCH(QString, notes);
    QFETCH(FrameRate, rate);
    QFETCH(QString, color);
    QFETCH(QString, edl);

    QCOMPARE(QString::fromUtf8(edl_bytes(notes, rate, color)), edl);
    const EdlRead read = read_resolve_edl(edl.toUtf8(), markerlist::nominal_frames(rate));
    QCOMPARE(read.error, QString());
    QCOMPARE(read.markers.size(), edl.count("|D:"));
}

// The tests' reader reads what Resolve itself wrote (tests/resolve/), and
// each form its other exports have, and refuses what Resolve would read
// otherwise.
void TestResolveEdl::reads_resolves_own_exports()
{
    QFile file(":/resolve/davincitimestamp_timeline.edl");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const EdlRead read = read_resolve_edl(file.readAll(), 24);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.title, "Timeline");
    QStringList markers;
    for (const EdlMarker &marker : read.markers)
        markers << QString("%1 %2 [%3] %4 %5")
                       .arg(marker.timecode, marker.name, marker.note, marker.color)
                       .arg(marker.length);
    QCOMPARE(
        markers,
        QStringList({"00:00:00:00 Test Chapter 1 [] Blue 1", "00:00:48:18 Test Chapter 2 [] Blue 1",
                     "00:02:25:17 Hello [] Blue 1", "00:03:04:08 Test Chapter 4 [] Blue 1",
                     "00:03:55:00 Blablabla [] Blue 1", "00:08:30:21 Test 12345 Test [] Blue 1"}));
    QCOMPARE(read.markers.value(1).frame, 48 * 24 + 18);
}

void TestResolveEdl::reads_each_form_resolve_writes_data()
{
    QTest::addColumn<QString>("edl");
    QTest::addColumn<QString>("read"); // the markers, or the error

    const QString head = "TITLE: Reel 2\nFCM: NON-DROP FRAME\n\n";
    const QString event
        = "001  001      V     C        01:00:10:00 01:00:10:01 01:00:10:00 01:00:10:01";
    QTest::newRow("a marker of 601 frames, its event one frame, no spaces after it")
        << head + event + "\nSwell 25:01 |C:ResolveColorYellow |M:Marker 3 |D:601\n\n"
        << "01:00:10:00 Swell 25:01 601";
    QTest::newRow("no FCM line: non-drop")
        << "TITLE: ( no title )\n\n" + event + "  \nGrain |C:ResolveColorBlue |M:M1 |D:1\n\n"
        << "01:00:10:00 Grain 1";
    QTest::newRow("a note over two lines")
        << head + event + "  \nDust top left\nand bottom |C:ResolveColorBlue |M:M1 |D:1\n\n"
        << "01:00:10:00 Dust top left\nand bottom 1";
    QTest::newRow("an empty note") << head + event + "  \n |C:ResolveColorBlue |M:M1 |D:1\n\n"
                                   << "01:00:10:00  1";
    QTest::newRow("CR LF throughout")
        << QString(head + event + "  \nGrain |C:ResolveColorBlue |M:M1 |D:1\n\n")
               .replace("\n", "\r\n")
        << "01:00:10:00 Grain 1";
    // What Resolve would read otherwise, or what it never writes.
    QTest::newRow("an event longer than its frame")
        << head
            + "001  001      V     C        01:00:10:00 01:00:12:00 01:00:10:00 01:00:12:00  \n"
              "Swell |C:ResolveColorRed |M:M1 |D:50\n\n"
        << "line 5: the event is not the marker's frame";
    QTest::newRow("no blank line at the end")
        << head + event + "  \nGrain |C:ResolveColorBlue |M:M1 |D:1\n"
        << "line 6: no blank line at the end";
    QTest::newRow("a note line that starts with a digit")
        << head + event + "  \nDust\n2 frames |C:ResolveColorBlue |M:M1 |D:1\n\n"
        << "line 6: a note Resolve reads otherwise: 2 frames";
    QTest::newRow("a bar in a note")
        << head + event + "  \nWarm | less red |C:ResolveColorBlue |M:M1 |D:1\n\n"
        << "line 5: a note Resolve reads otherwise: Warm | less red";
    QTest::newRow("record is not source") << head
            + "001  001      V     C        01:00:10:00 01:00:10:01 01:00:10:02 01:00:10:03  \n"
              "Grain |C:ResolveColorBlue |M:M1 |D:1\n\n"
                                          << "line 4: record is not source";
    QTest::newRow("a colour Resolve lacks")
        << head + event + "  \nGrain |C:ResolveColorWhite |M:M1 |D:1\n\n"
        << "line 6: an event without its marker";
    QTest::newRow("one space after the event")
        << head + event + " \nGrain |C:ResolveColorBlue |M:M1 |D:1\n\n"
        << "line 4: no event: " + event + " ";
}

void TestResolveEdl::reads_each_form_resolve_writes()
{
    QFETCH(QString, edl);
    QFETCH(QString, read);

    const EdlRead got = read_resolve_edl(edl.toUtf8(), 25);
    QStringList markers;
    for (const EdlMarker &marker : got.markers)
        markers << QString("%1 %2 %3").arg(marker.timecode, marker.note).arg(marker.length);
    QCOMPARE(got.error.isEmpty() ? markers.join(", ") : got.error, read);
}

void TestResolveEdl::handles_each_trap_so_that_resolve_reads_the_note_whole_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QStringList>("markers"); // as read back: timecode | note | length

    const FrameRate at_25 = FrameRate::fps_25;
    QTest::newRow("a note that starts with a digit")
        << "01:00:00:00 | 2 frames early" << at_25
        << QStringList {"01:00:00:00 | - 2 frames early | 1"};
    QTest::newRow("a note that starts with an Arabic-Indic digit")
        << "01:00:00:00 | \u0663 frames late" << at_25
        << QStringList {"01:00:00:00 | - \u0663 frames late | 1"};
    QTest::newRow("a note that starts with a full-width digit")
        << "01:00:00:00 | \uFF15 frames" << at_25
        << QStringList {"01:00:00:00 | - \uFF15 frames | 1"};
    QTest::newRow("a note that starts with a digit beyond the first 65,536 characters")
        << "01:00:00:00 | \U0001D7D8 frames" << at_25
        << QStringList {"01:00:00:00 | - \U0001D7D8 frames | 1"};
    QTest::newRow("a note that starts with a letter beyond them")
        << "01:00:00:00 | \U0001D400 frames" << at_25
        << QStringList {"01:00:00:00 | \U0001D400 frames | 1"};
    QTest::newRow("a bar inside a note")
        << "01:00:00:00 | Grade: warmer | less red" << at_25
        << QStringList {"01:00:00:00 | Grade: warmer / less red | 1"};
    QTest::newRow("notes on one frame, merged in note order")
        << "01:00:00:00 | a\n01:00:05:00 | b\n01:00:00:00 | c" << at_25
        << QStringList {"01:00:00:00 | a; c | 1", "01:00:05:00 | b | 1"};
    QTest::newRow("one frame written two ways at drop frame")
        << "01:00:00;00 | a\n01:00:00:00 | b" << FrameRate::fps_29_97_drop
        << QStringList {"01:00:00;00 | a; b | 1"};
    QTest::newRow("a range and a marker on one frame: as long as the range")
        << "01:00:00:00 | b\n01:00:00:00 - 01:00:02:00 | a" << at_25
        << QStringList {"01:00:00:00 | b; a | 50"};
    QTest::newRow("merged, the second note starting with a digit")
        << "01:00:00:00 | a\n01:00:00:00 | 2nd take" << at_25
        << QStringList {"01:00:00:00 | a; 2nd take | 1"};
    QTest::newRow("an empty note")
        << "01:00:00:00 | " << at_25 << QStringList {"01:00:00:00 |  | 1"};
    QTest::newRow("the day's last frame")
        << "23:59:59:24 | last" << at_25 << QStringList {"23:59:59:24 | last | 1"};
}

void TestResolveEdl::handles_each_trap_so_that_resolve_reads_the_note_whole()
{
    QFETCH(QString, notes);
    QFETCH(FrameRate, rate);
    QFETCH(QStringList, markers);

    QCOMPARE(markers_read(notes, rate, markerlist::nominal_frames(rate)), markers);
}

void TestResolveEdl::maps_each_avid_colour_data()
{
    QTest::addColumn<QString>("avid");
    QTest::addColumn<QString>("resolve");

    // By name where Resolve has it, else the nearest of its sixteen.
    for (const auto &[avid, resolve] : QList<std::pair<QString, QString>> {{"red", "Red"},
                                                                           {"green", "Green"},
                                                                           {"blue", "Blue"},
                                                                           {"yellow", "Yellow"},
                                                                           {"magenta", "Fuchsia"},
                                                                           {"cyan", "Cyan"},
                                                                           {"black", "Cocoa"},
                                                                           {"white", "Cream"}})
        QTest::newRow(qPrintable(avid)) << avid << resolve;
}

void TestResolveEdl::maps_each_avid_colour()
{
    QFETCH(QString, avid);
    QFETCH(QString, resolve);

    const EdlRead read
        = read_resolve_edl(edl_bytes("01:00:00:00 | a", FrameRate::fps_24, avid), 24);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.markers.value(0).color, resolve);
}

void TestResolveEdl::writes_nothing_it_cannot_place_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<qsizetype>("events");
    QTest::addColumn<qsizetype>("unplaced");
    QTest::addColumn<bool>("written");

    QString most;
    for (int i = 0; i < 999; ++i)
        most += QString("01:%1:%2:00 | note %3\n")
                    .arg(i / 60, 2, 10, QChar('0'))
                    .arg(i % 60, 2, 10, QChar('0'))
                    .arg(i);
    QTest::newRow("999 frames") << most << FrameRate::fps_25 << qsizetype(999) << qsizetype(0)
                                << true;
    QTest::newRow("999 frames, a note more on one of them")
        << most + "01:00:00:00 | again" << FrameRate::fps_25 << qsizetype(999) << qsizetype(0)
        << true;
    QTest::newRow("1000 frames") << most + "02:00:00:00 | one more" << FrameRate::fps_25
                                 << qsizetype(1000) << qsizetype(0) << false;
    QTest::newRow("a timecode not hh:mm:ss:ff")
        << "01:00:00:00 | a\n1:00:00:00 | b" << FrameRate::fps_25 << qsizetype(1) << qsizetype(1)
        << false;
    QTest::newRow("frames the rate lacks")
        << "01:00:00:25 | a" << FrameRate::fps_25 << qsizetype(0) << qsizetype(1) << false;
    QTest::newRow("drop frame at a rate without it")
        << "01:00:00;00 | a" << FrameRate::fps_25 << qsizetype(0) << qsizetype(1) << false;
    QTest::newRow("a label drop frame skips")
        << "01:01:00;00 | a" << FrameRate::fps_29_97_drop << qsizetype(0) << qsizetype(1) << false;
    QTest::newRow("a bullet before the timecode")
        << "\u2022 01:00:00:00 | a" << FrameRate::fps_25 << qsizetype(0) << qsizetype(1) << false;
    QTest::newRow("no rate") << "01:00:00:00 | a" << FrameRate::unset << qsizetype(0)
                             << qsizetype(1) << false;
    QTest::newRow("no marker: an empty file's header alone")
        << "Hi\nThanks" << FrameRate::fps_25 << qsizetype(0) << qsizetype(0) << true;
}

void TestResolveEdl::writes_nothing_it_cannot_place()
{
    QFETCH(QString, notes);
    QFETCH(FrameRate, rate);
    QFETCH(qsizetype, events);
    QFETCH(qsizetype, unplaced);
    QFETCH(bool, written);

    const markerlist::ResolveEdl edl
        = markerlist::build_resolve_edl(notes, " | ", "red", date, rate);
    QCOMPARE(edl.events, events);
    QCOMPARE(edl.unplaced, unplaced);
    QCOMPARE(!edl.lines.isEmpty(), written);
    if (written) {
        const EdlRead read
            = read_resolve_edl(edl.lines.join('\n').toUtf8(), markerlist::nominal_frames(rate));
        QCOMPARE(read.error, QString());
        QCOMPARE(read.markers.size(), events);
    }
}

void TestResolveEdl::gives_the_markers_of_the_avid_list_data()
{
    QTest::addColumn<FrameRate>("rate");
    for (const FrameRate rate :
         {FrameRate::fps_23_976, FrameRate::fps_25, FrameRate::fps_29_97_drop, FrameRate::fps_30,
          FrameRate::fps_50, FrameRate::fps_59_94_drop, FrameRate::fps_60})
        QTest::newRow(qPrintable(QString::number(int(rate)))) << rate;
}

// On random notes: the Avid list's markers, notes on one frame merged in
// note order, the longest length kept, are the EDL's.
void TestResolveEdl::gives_the_markers_of_the_avid_list()
{
    QFETCH(FrameRate, rate);
    const int nominal = markerlist::nominal_frames(rate);
    const int dropped = markerlist::dropped_each_minute(rate);
    QRandomGenerator random(int(rate) * 7919);
    const QStringList words {"trim", "the", "wide", "warmer", "music", "swell", "cut", "hold"};
    const auto label = [&] {
        return random_label(random, nominal, dropped);
    };
    for (int round = 0; round < 20; ++round) {
        QStringList lines {"Hi all,"};
        QStringList used;
        for (int i = 0; i < 60; ++i) {
            QString timecode = !used.isEmpty() && random.bounded(5) == 0
                ? used[random.bounded(int(used.size()))]
                : label();
            used << timecode;
            if (random.bounded(4) == 0) {
                const QString end = label();
                if (frame_of_label(end, nominal, dropped)
                    > frame_of_label(timecode, nominal, dropped))
                    timecode += (random.bounded(2) ? " - " : " to ") + end;
            }
            QString note = words[random.bounded(int(words.size()))];
            for (int w = random.bounded(4); w > 0; --w)
                note += ' ' + words[random.bounded(int(words.size()))];
            lines << timecode + " | " + note;
        }
        lines << "Thanks";
        const QString notes = lines.join('\n');

        // The Avid list, read field by field, merged by frame.
        std::map<qint64, EdlMarker> expected;
        for (const QString &line :
             markerlist::build_marker_lines(notes, "V1", " | ", "red", date, rate)) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 6);
            const qint64 frame = frame_of_label(fields[1], nominal, dropped);
            QVERIFY(frame >= 0);
            EdlMarker &marker = expected[frame];
            marker.note = marker.note.isEmpty() ? fields[4] : marker.note + "; " + fields[4];
            marker.length = std::max(marker.length, fields[5].toLongLong());
        }
        const EdlRead read = read_resolve_edl(edl_bytes(notes, rate), nominal);
        QCOMPARE(read.error, QString());
        QCOMPARE(read.drop_frame, dropped > 0);
        QCOMPARE(read.markers.size(), qsizetype(expected.size()));
        qsizetype i = 0;
        for (const auto &[frame, marker] : expected) {
            const EdlMarker &got = read.markers[i++];
            QCOMPARE(got.frame, frame);
            QCOMPARE(got.note, marker.note);
            QCOMPARE(got.length, marker.length);
            QCOMPARE(got.color, QString("Red"));
            QCOMPARE(got.name, date + "_Notes");
        }
    }
}

QTEST_GUILESS_MAIN(TestResolveEdl)
#include "tst_resolve_edl.moc"
