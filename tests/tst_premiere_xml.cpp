/*
 * Tests the writer that turns timecoded notes into an xmeml sequence file. Notes go through
 * build_premiere_xml, its lines are joined to bytes, and read_premiere_xml parses those bytes back
 * into markers, which are compared with the values in a table. One test pins the full text, and
 * another damages a written file to show that the reader notices, which gives weight to the empty
 * error the other tests ask for. The last test uses random notes and holds the file against what
 * build_marker_lines gives for the same notes.
 */
#include "formats/avid_marker_list.h"
#include "formats/premiere_xml.h"

#include "premiere_xml_reader.h"

#include <QRandomGenerator>
#include <QTest>

using markerlist::FrameRate;

// Makes FrameRate known to Qt's metatypes, which carry a table's cells from addColumn to QFETCH.
// It has to stand outside any namespace, which is why it comes before the unnamed one.
Q_DECLARE_METATYPE(FrameRate)

namespace {

// Becomes the front of the sequence name, 261219_Notes, which the tests expect literally or build
// again from this constant.
const QString date = "261219";

// The bytes as they would stand in a file. Lines are joined with a line feed between them and none
// added at the end, so a final line break exists because the writer's last entry is empty. When
// the writer refuses the notes, the result is empty.
QByteArray xml_bytes(const QString &notes, FrameRate rate)
{
    return markerlist::build_premiere_xml(notes, " | ", date, rate).lines.join('\n').toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name without the ending, which then runs once for
// each row. The two names have to change together, or the test loses its rows.
class TestPremiereXml : public QObject
{
    Q_OBJECT

private slots:
    void writes_the_file_premiere_reads();
    void starts_at_the_hour_and_counts_at_the_rate_data();
    void starts_at_the_hour_and_counts_at_the_rate();
    void escapes_and_names_what_xml_cannot_hold_data();
    void escapes_and_names_what_xml_cannot_hold();
    void writes_nothing_it_cannot_place_data();
    void writes_nothing_it_cannot_place();
    void the_reader_refuses_what_premiere_does_not_write_data();
    void the_reader_refuses_what_premiere_does_not_write();
    void gives_the_markers_of_the_avid_list_data();
    void gives_the_markers_of_the_avid_list();
};

// The whole file, in the form of a sequence Premiere wrote.
void TestPremiereXml::writes_the_file_premiere_reads()
{
    // The later marker comes first, and the greeting and the thanks carry no timecode. This shows
    // that markers keep the order of the notes and that plain lines add none.
    const QString notes = "Hi,\n01:00:10:00 - 01:00:12:00 | Music in\n01:00:05:00 | Trim the head\n"
                          "Thanks";
    // Indented for the timecode block, three tabs deep. The other two places take a copy and swap
    // each run of three tabs for two or six, so the four tabs before timebase become three or
    // seven and the nesting holds.
    const QString rate
        = "\t\t\t<rate>\n\t\t\t\t<timebase>25</timebase>\n\t\t\t\t<ntsc>FALSE</ntsc>\n"
          "\t\t\t</rate>\n";
    // At 25 frames a second the hour is 3600 x 25 = 90000. Markers count from there: ten seconds
    // give an in of 250 and twelve an out of 300, while the single marker at five seconds gets 125
    // and -1. The duration of 300 is the end of the range, the furthest point a marker reaches.
    const QString expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE xmeml>\n"
                             "<xmeml version=\"4\">\n"
                             "\t<sequence id=\"sequence-1\">\n"
                             "\t\t<duration>300</duration>\n"
        + QString(rate).replace("\t\t\t", "\t\t")
        + "\t\t<name>261219_Notes</name>\n"
          "\t\t<media>\n"
          "\t\t\t<video>\n"
          "\t\t\t\t<format>\n"
          "\t\t\t\t\t<samplecharacteristics>\n"
        + QString(rate).replace("\t\t\t", "\t\t\t\t\t\t")
        + "\t\t\t\t\t\t<width>1920</width>\n"
          "\t\t\t\t\t\t<height>1080</height>\n"
          "\t\t\t\t\t\t<anamorphic>FALSE</anamorphic>\n"
          "\t\t\t\t\t\t<pixelaspectratio>square</pixelaspectratio>\n"
          "\t\t\t\t\t\t<fielddominance>none</fielddominance>\n"
          "\t\t\t\t\t</samplecharacteristics>\n"
          "\t\t\t\t</format>\n"
          "\t\t\t\t<track>\n"
          "\t\t\t\t\t<enabled>TRUE</enabled>\n"
          "\t\t\t\t\t<locked>FALSE</locked>\n"
          "\t\t\t\t</track>\n"
          "\t\t\t</video>\n"
          "\t\t\t<audio>\n"
          "\t\t\t\t<numOutputChannels>2</numOutputChannels>\n"
          "\t\t\t\t<format>\n"
          "\t\t\t\t\t<samplecharacteristics>\n"
          "\t\t\t\t\t\t<depth>16</depth>\n"
          "\t\t\t\t\t\t<samplerate>48000</samplerate>\n"
          "\t\t\t\t\t</samplecharacteristics>\n"
          "\t\t\t\t</format>\n"
          "\t\t\t\t<track>\n"
          "\t\t\t\t\t<enabled>TRUE</enabled>\n"
          "\t\t\t\t\t<locked>FALSE</locked>\n"
          "\t\t\t\t</track>\n"
          "\t\t\t</audio>\n"
          "\t\t</media>\n"
          "\t\t<timecode>\n"
        + rate
        + "\t\t\t<string>01:00:00:00</string>\n"
          "\t\t\t<frame>90000</frame>\n"
          "\t\t\t<displayformat>NDF</displayformat>\n"
          "\t\t</timecode>\n"
          "\t\t<marker>\n"
          "\t\t\t<comment>Music in</comment>\n"
          "\t\t\t<name>Music in</name>\n"
          "\t\t\t<in>250</in>\n"
          "\t\t\t<out>300</out>\n"
          "\t\t</marker>\n"
          "\t\t<marker>\n"
          "\t\t\t<comment>Trim the head</comment>\n"
          "\t\t\t<name>Trim the head</name>\n"
          "\t\t\t<in>125</in>\n"
          "\t\t\t<out>-1</out>\n"
          "\t\t</marker>\n"
          "\t</sequence>\n"
          "</xmeml>\n";
    QCOMPARE(QString::fromUtf8(xml_bytes(notes, FrameRate::fps_25)), expected);
    // The expected text itself is read, not the writer's output, so the reader is tied to this
    // exact form independently of the writer.
    const XmlRead read = read_premiere_xml(expected.toUtf8());
    QCOMPARE(read.error, QString());
    QCOMPARE(read.name, "261219_Notes");
    QCOMPARE(read.markers.size(), 2);
}

// Each row gives notes and a rate, then what has to be read back: how the rate is written, the
// hour the sequence starts at, and the markers' frames counted from that hour.
void TestPremiereXml::starts_at_the_hour_and_counts_at_the_rate_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QString>("rate_written"); // timebase, NTSC, display format
    QTest::addColumn<QString>("start"); // its string and frame
    QTest::addColumn<QStringList>("markers"); // in and out, as written

    // Known values: an hour is 90,000 frames at 25, 86,400 at 23.976 (24
    // a second, counted without drop), 107,892 at 29.97 drop frame and
    // 215,784 at 59.94 drop frame; a minute at 29.97 drop frame, 1,798.
    QTest::newRow("25") << "01:00:05:00 | a\n01:00:00:00 | b" << FrameRate::fps_25 << "25 FALSE NDF"
                        << "01:00:00:00 90000" << QStringList {"125 -1", "0 -1"};
    // The count uses 24 whole frames a second and NTSC alone marks the slower speed, so one second
    // past the hour is frame 24 and not a fraction.
    QTest::newRow("23.976") << "01:00:01:00 | a" << FrameRate::fps_23_976 << "24 TRUE NDF"
                            << "01:00:00:00 86400" << QStringList {"24 -1"};
    // Labels ;00 and ;01 do not exist at 01:01:00, so ;02 directly follows 01:00:59;29. That gives
    // 60 x 30 + 2 - 2 = 1800 for the first note and 1799 to 1802 for the range, three frames long
    // although its labels look further apart.
    QTest::newRow("29.97 drop frame, past a minute's skipped labels")
        << "01:01:00;02 | a\n01:00:59;29 - 01:01:00;04 | b" << FrameRate::fps_29_97_drop
        << "30 TRUE DF"
        << "01;00;00;00 107892" << QStringList {"1800 -1", "1799 1802"};
    // The same timebase of 30 without skipped labels: the minute is a full 1800 frames and the
    // hour 108000, against 107892 with drop frame.
    QTest::newRow("29.97 non-drop") << "01:01:00:00 | a" << FrameRate::fps_29_97 << "30 TRUE NDF"
                                    << "01:00:00:00 108000" << QStringList {"1800 -1"};
    // Four labels are skipped in each minute except every tenth, so ten minutes are 36000 - 9 x 4
    // = 35964 frames, and ten hours are 10 x 215784 = 2157840.
    QTest::newRow("59.94 drop frame, ten minutes on")
        << "10:10:00;00 | a" << FrameRate::fps_59_94_drop << "60 TRUE DF"
        << "10;00;00;00 2157840" << QStringList {"35964 -1"};
    QTest::newRow("60") << "00:00:00:59 | a" << FrameRate::fps_60 << "60 FALSE NDF"
                        << "00:00:00:00 0" << QStringList {"59 -1"};
    // Starting at the first note's hour would put the second note before the sequence. From hour 0
    // they are 3610 x 25 = 90250 and 3599 x 25 = 89975, still in the order of the notes.
    QTest::newRow("the earliest marker's hour, not the first's")
        << "01:00:10:00 | a\n00:59:59:00 | b" << FrameRate::fps_25 << "25 FALSE NDF"
        << "00:00:00:00 0" << QStringList {"90250 -1", "89975 -1"};
    QTest::newRow("notes on one frame stay markers of their own")
        << "23:00:00:00 | a\n23:00:00:00 | b" << FrameRate::fps_50 << "50 FALSE NDF"
        << "23:00:00:00 4140000" << QStringList {"0 -1", "0 -1"};
    QTest::newRow("no marker: an empty sequence at 00:00:00:00")
        << "Hi all" << FrameRate::fps_24 << "24 FALSE NDF"
        << "00:00:00:00 0" << QStringList {};
}

void TestPremiereXml::starts_at_the_hour_and_counts_at_the_rate()
{
    QFETCH(QString, notes);
    QFETCH(FrameRate, rate);
    QFETCH(QString, rate_written);
    QFETCH(QString, start);
    QFETCH(QStringList, markers);

    // From here on the test sees only what the reader understood, so a change in the file's layout
    // alone does not break these rows.
    const XmlRead read = read_premiere_xml(xml_bytes(notes, rate));
    QCOMPARE(read.error, QString());
    QCOMPARE(QString("%1 %2 %3")
                 .arg(read.timebase)
                 .arg(read.ntsc ? "TRUE" : "FALSE", read.drop_frame ? "DF" : "NDF"),
             rate_written);
    QCOMPARE(read.start + ' ' + QString::number(read.start_frame), start);
    QStringList written;
    for (const XmlMarker &marker : read.markers)
        written << QString("%1 %2").arg(marker.in).arg(marker.out);
    // Lists are compared with their order, so a writer that sorted markers by frame would fail the
    // row whose earlier marker comes second.
    QCOMPARE(written, markers);
}

// A row holds a note, then the comment and the name expected from the file, then the characters
// that had to be replaced. Comment and name differ only where the note is too long for a name.
void TestPremiereXml::escapes_and_names_what_xml_cannot_hold_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("comment"); // as read back
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<char16_t>>("unwritable");

    // A cell has to be of its column's exact type, so the empty list needs a typed variable; bare
    // braces cannot be streamed into a row.
    const QList<char16_t> none;
    QTest::newRow("markup characters") << "Swap <b> & \"this\" > 'that'"
                                       << "Swap <b> & \"this\" > 'that'"
                                       << "Swap <b> & \"this\" > 'that'" << none;
    QTest::newRow("a TAB, which XML holds") << "Swap\tnow"
                                            << "Swap\tnow"
                                            << "Swap\tnow" << none;
    // The string is built in pieces because a hex escape takes in all hex digits after it: \x01
    // followed directly by b would be read as one character. Each bad character becomes its own
    // U+FFFD, but the list names each kind once, in order of first appearance, so the second \x01
    // adds nothing to it.
    QTest::newRow("controls and a noncharacter")
        << QString("a\x01") + "b\x1b" + QChar(0xFFFF) + QChar(0xFFFE) + "c\x01"
        << "a\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD"
        << "a\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD" << QList<char16_t> {0x01, 0x1b, 0xFFFF, 0xFFFE};
    // 0xDC00 stands directly before a complete pair, so a writer that paired halves carelessly
    // would spoil the character after it. The pair has to survive and stay out of the list.
    QTest::newRow("surrogates without their other half, and a pair whole")
        << QString("x") + QChar(0xD800) + "y" + QChar(0xDC00) + QString::fromUcs4(U"\U0001F3AC")
        << "x\uFFFDy\uFFFD" + QString::fromUcs4(U"\U0001F3AC")
        << "x\uFFFDy\uFFFD" + QString::fromUcs4(U"\U0001F3AC") << QList<char16_t> {0xD800, 0xDC00};
    QTest::newRow("an empty note") << ""
                                   << ""
                                   << "" << none;
    // Cut at a space past the middle, with an ellipsis; the comment whole.
    const QString longer = "Swap the wide for the tighter take in the second half of the scene";
    // The words up to "in" are 37 characters, and with the ellipsis 38. Keeping "the" as well
    // would make 41 and 42, over the 40 a name may have.
    QTest::newRow("a long note: the name cut at a word")
        << longer << longer << "Swap the wide for the tighter take in\u2026" << none;
    QTest::newRow("40 characters: the name whole")
        << QString(40, 'x') << QString(40, 'x') << QString(40, 'x') << none;
    // 39 characters and the ellipsis make 40, the longest name allowed; with no space there is no
    // better place to cut.
    QTest::newRow("41 characters, no space: cut at 39")
        << QString(41, 'x') << QString(41, 'x') << QString(39, 'x') + "\u2026" << none;
    // The pair takes positions 38 and 39 counted from 0, so a cut after 39 units would keep its
    // first half alone. The cut moves back to 38.
    QTest::newRow("a cut that would split a pair")
        << QString(38, 'x') + QString::fromUcs4(U"\U0001F3AC") + "yy"
        << QString(38, 'x') + QString::fromUcs4(U"\U0001F3AC") + "yy" << QString(38, 'x') + "\u2026"
        << none;
}

void TestPremiereXml::escapes_and_names_what_xml_cannot_hold()
{
    QFETCH(QString, note);
    QFETCH(QString, comment);
    QFETCH(QString, name);
    QFETCH(QList<char16_t>, unwritable);

    // The second marker holds nothing unusual. It shows that the count of markers with unwritable
    // characters takes in the affected one alone: the controls row replaces several characters but
    // still counts 1.
    const QString notes = "01:00:00:00 | " + note + "\n01:00:01:00 | plain";
    const markerlist::PremiereXml xml
        = markerlist::build_premiere_xml(notes, " | ", date, FrameRate::fps_25);
    QCOMPARE(xml.unwritable, unwritable);
    QCOMPARE(xml.markers_unwritable, unwritable.isEmpty() ? 0 : 1);
    const XmlRead read = read_premiere_xml(xml.lines.join('\n').toUtf8());
    QCOMPARE(read.error, QString());
    // value(0) gives an empty marker when the list is empty, where an index would stop the
    // program, so a missing marker shows up as a failed comparison.
    QCOMPARE(read.markers.value(0).comment, comment);
    QCOMPARE(read.markers.value(0).name, name);
}

void TestPremiereXml::writes_nothing_it_cannot_place_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<qsizetype>("unplaced");

    QTest::newRow("no rate") << "01:00:00:00 | a" << FrameRate::unset << qsizetype(1);
    // At 25 frames a second the labels run from 00 to 24. The first note is good, yet the row
    // expects no lines at all: one marker without a place holds back the whole file.
    QTest::newRow("frames the rate lacks")
        << "01:00:00:00 | a\n01:00:00:25 | b" << FrameRate::fps_25 << qsizetype(1);
    // The first label of minute 1 at this rate is ;02, so ;00 names no frame and is counted as
    // unplaced, not moved to the nearest one.
    QTest::newRow("a label drop frame skips")
        << "01:01:00;00 | a" << FrameRate::fps_29_97_drop << qsizetype(1);
    // Both lines fail on form alone, one for an hour of a single digit and one for the bullet in
    // front. They count as two unplaced markers rather than being passed over as plain text.
    QTest::newRow("a timecode not hh:mm:ss:ff")
        << "1:00:00:00 | a\n\u2022 01:00:00:00 | b" << FrameRate::fps_25 << qsizetype(2);
}

void TestPremiereXml::writes_nothing_it_cannot_place()
{
    QFETCH(QString, notes);
    QFETCH(FrameRate, rate);
    QFETCH(qsizetype, unplaced);

    const markerlist::PremiereXml xml = markerlist::build_premiere_xml(notes, " | ", date, rate);
    QCOMPARE(xml.unplaced, unplaced);
    QVERIFY(xml.lines.isEmpty());
}

// Each fault the reader is there to find, made in a file the writer wrote.
void TestPremiereXml::the_reader_refuses_what_premiere_does_not_write_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("error");

    // The control row: nothing is replaced and no error is expected, which shows that the errors
    // below come from the change made and not from the file it starts with.
    QTest::newRow("as written") << ""
                                << ""
                                << "";
    QTest::newRow("not well-formed") << "</marker>"
                                     << "</markers>"
                                     << "not well-formed: Opening and ending tag mismatch.";
    QTest::newRow("no doctype") << "<!DOCTYPE xmeml>\n"
                                << ""
                                << "no <!DOCTYPE xmeml>";
    QTest::newRow("a marker's elements in another order")
        << "\t\t\t<comment>a</comment>\n\t\t\t<name>a</name>"
        << "\t\t\t<name>a</name>\n\t\t\t<comment>a</comment>"
        << "a marker's elements are not comment, name, in, out";
    QTest::newRow("the timecode's frame not its string's")
        << "<frame>90000</frame>"
        << "<frame>90001</frame>"
        << "the timecode's frame is not its string's";
    // The rate stands in the file three times and only the first, the sequence's own, is changed.
    QTest::newRow("a rate Premiere lacks") << "<timebase>25</timebase>"
                                           << "<timebase>26</timebase>"
                                           << "no rate Premiere has: 26 FALSE";
    QTest::newRow("drop frame at 25") << "<displayformat>NDF</displayformat>"
                                      << "<displayformat>DF</displayformat>"
                                      << "no display format the rate has: DF";
    QTest::newRow("an out before its in") << "<out>-1</out>"
                                          << "<out>0</out>"
                                          << "a marker's in and out are no frames: 125 0";
    // A marker at frame 125 needs a sequence of at least 126 frames, since frames count from 0.
    // With 125 the last frame is 124.
    QTest::newRow("a marker past the sequence's end") << "<duration>126</duration>"
                                                      << "<duration>125</duration>"
                                                      << "a marker past the sequence's end";
    // The new marker is well formed in itself, so only its position can be refused. The error
    // lists the child elements in the order found.
    QTest::newRow("markers before the timecode")
        << "\t\t<timecode>"
        << "\t\t<marker><comment/><name/><in>0</in><out>-1</out></marker>\n"
           "\t\t<timecode>"
        << "the sequence's elements are not Premiere's: duration rate name media marker "
           "timecode marker";
}

void TestPremiereXml::the_reader_refuses_what_premiere_does_not_write()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, error);

    QString file = QString::fromUtf8(xml_bytes("01:00:05:00 | a", FrameRate::fps_25));
    if (!from.isEmpty()) {
        // If the writer's text changes so that a row no longer finds what it replaces, the row
        // fails here instead of testing an undamaged file.
        QVERIFY(file.contains(from));
        file.replace(file.indexOf(from), from.size(), to);
    }
    QCOMPARE(read_premiere_xml(file.toUtf8()).error, error);
}

void TestPremiereXml::gives_the_markers_of_the_avid_list_data()
{
    QTest::addColumn<FrameRate>("rate");
    for (const FrameRate rate :
         {FrameRate::fps_23_976, FrameRate::fps_25, FrameRate::fps_29_97_drop, FrameRate::fps_29_97,
          FrameRate::fps_48, FrameRate::fps_59_94_drop, FrameRate::fps_60})
        QTest::newRow(qPrintable(QString::number(int(rate)))) << rate;
}

// On random notes: each line of the Avid list, in its order, is a marker of
// the file, at its frame, with its note and its length.
void TestPremiereXml::gives_the_markers_of_the_avid_list()
{
    QFETCH(FrameRate, rate);
    const int nominal = markerlist::nominal_frames(rate);
    const int dropped = markerlist::dropped_each_minute(rate);
    // The seed depends on the rate alone, so a failing row meets the same notes on the next run,
    // while each rate gets notes of its own.
    QRandomGenerator random(int(rate) * 104729);
    const QStringList words {"trim", "the", "wide", "<warmer>", "music", "&", "cut", "hold"};
    const auto label = [&] {
        return random_label(random, nominal, dropped);
    };
    for (int round = 0; round < 20; ++round) {
        QStringList lines {"Hi all,"};
        for (int i = 0; i < 40; ++i) {
            QString timecode = label();
            // About one note in four draws an end. It is used only when its frame lies after the
            // start; otherwise the note stays a single marker.
            if (random.bounded(4) == 0) {
                const QString end = label();
                if (frame_of_label(end, nominal, dropped)
                    > frame_of_label(timecode, nominal, dropped))
                    timecode += (random.bounded(2) ? " - " : " to ") + end;
            }
            // One word and up to eleven more. Many notes outgrow the 40 characters of a name,
            // which is why the comment is compared below, and some hold < or &, so escaping is
            // tested too.
            QString note = words[random.bounded(int(words.size()))];
            for (int w = random.bounded(12); w > 0; --w)
                note += ' ' + words[random.bounded(int(words.size()))];
            lines << timecode + " | " + note;
        }
        lines << "Thanks";
        const QString notes = lines.join('\n');

        QStringList expected;
        for (const QString &line :
             markerlist::build_marker_lines(notes, "V1", " | ", "red", date, rate)) {
            // Fields are the timecode at 1, the note at 4 and the length at 5. The check on their
            // number comes before the indexes that rely on it.
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 6);
            expected << QString("%1 %2 %3")
                            .arg(frame_of_label(fields[1], nominal, dropped))
                            .arg(fields[4], fields[5]);
        }
        const XmlRead read = read_premiere_xml(xml_bytes(notes, rate));
        QCOMPARE(read.error, QString());
        QStringList markers;
        // These are frames counted from 00:00:00:00, not from the start of the sequence, so they
        // can be held against the list's labels directly.
        for (const XmlMarker &marker : read.markers)
            markers << QString("%1 %2 %3").arg(marker.frame).arg(marker.comment).arg(marker.length);
        QCOMPARE(markers, expected);
        QCOMPARE(read.name, date + "_Notes");
    }
}

// The class with Q_OBJECT is in a .cpp, so the moc output has to be included here, after the class
// it describes.
QTEST_MAIN(TestPremiereXml)
#include "tst_premiere_xml.moc"
