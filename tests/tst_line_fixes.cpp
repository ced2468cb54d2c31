#include "formats/avid_marker_list.h"
#include "notes/line_fixes.h"
#include "notes/line_marks.h"

#include <QRandomGenerator>
#include <QTest>

using markerlist::Fix;
using markerlist::FixKind;
using markerlist::LineMark;
using markerlist::Reading;

Q_DECLARE_METATYPE(FixKind)
Q_DECLARE_METATYPE(Reading)
Q_DECLARE_METATYPE(markerlist::FrameRate)

namespace {

QList<Fix> fixes_of(const QString &notes, const QString &delimiter, int line,
                    markerlist::FrameRate rate = markerlist::FrameRate::unset)
{
    const QList<LineMark> marks = markerlist::mark_lines(notes, delimiter, rate);
    return markerlist::fixes_for_line(notes, marks, line, delimiter, rate);
}

QStringList markers_of(const QString &notes, const QString &delimiter)
{
    return markerlist::build_marker_lines(notes, "V1", delimiter, "red", "261219");
}

// A long note, as mail wraps it at 72 columns: its first line, and the rest.
const QString long_note = "01:00:10:00 | the music swells too early here so hold it back until "
                          "she turns";
const QString long_note_first = "01:00:10:00 | the music swells too early here so hold it back";
const QString long_note_rest = "until she turns";

} // namespace

class TestLineFixes : public QObject
{
    Q_OBJECT

private slots:
    void fixes_a_line_data();
    void fixes_a_line();
    void never_deletes_a_note_data();
    void never_deletes_a_note();
    void offers_each_likely_reading_of_a_timecode_data();
    void offers_each_likely_reading_of_a_timecode();
    void joins_a_wrapped_note_at_once_from_any_of_its_lines_data();
    void joins_a_wrapped_note_at_once_from_any_of_its_lines();
    void fixes_all_alike_and_only_those();
    void deletes_lines_without_timecodes_one_after_another();
    void fixes_every_line_alike_at_once_data();
    void fixes_every_line_alike_at_once();
    void makes_rows_note_lines_one_at_a_time_under_their_header();
    void moves_well_formed_timecodes_by_an_hour_data();
    void moves_well_formed_timecodes_by_an_hour();
    void moves_a_range_by_an_hour_data();
    void moves_a_range_by_an_hour();
    void reads_an_offset_at_the_rate_data();
    void reads_an_offset_at_the_rate();
    void moves_every_timecode_by_an_offset_data();
    void moves_every_timecode_by_an_offset();
    void changes_the_delimiter_only_when_every_note_becomes_a_marker_data();
    void changes_the_delimiter_only_when_every_note_becomes_a_marker();
    void fixing_all_damaged_notes_gives_the_markers_of_the_clean_notes();
    void every_fix_gives_the_marker_it_promises_or_leaves_its_line_marked();
};

// The one fix of a one-line note, and the line it leaves; "" for no fix.
void TestLineFixes::fixes_a_line_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("line");
    QTest::addColumn<FixKind>("kind");
    QTest::addColumn<QString>("fixed");

    const FixKind delimiter = FixKind::delimiter;
    const FixKind beside = FixKind::text_beside;
    const FixKind timecode = FixKind::timecode;
    // Near misses become the delimiter, the spaces around them too.
    QTest::newRow("en dash for a hyphen")
        << " - "
        << "01:00:03:00 \u2013 En dash" << delimiter << "01:00:03:00 - En dash";
    QTest::newRow("em dash, no spaces")
        << " - "
        << "01:00:03:00\u2014Em dash" << delimiter << "01:00:03:00 - Em dash";
    QTest::newRow("full-width bar") << " | "
                                    << "01:00:03:00 \uFF5C Bar" << delimiter << "01:00:03:00 | Bar";
    QTest::newRow("other case") << " x "
                                << "01:00:03:00 X Case" << delimiter << "01:00:03:00 x Case";
    QTest::newRow("no-break spaces")
        << " | "
        << "01:00:03:00\u00a0|\u00a0Spaces" << delimiter << "01:00:03:00 | Spaces";
    // Other separators after the timecode.
    QTest::newRow("hyphen for a bar")
        << " | "
        << "01:00:03:00 - En dash" << delimiter << "01:00:03:00 | En dash";
    QTest::newRow("colon") << " | "
                           << "01:00:03:00: Colon" << delimiter << "01:00:03:00 | Colon";
    QTest::newRow("TAB") << " | "
                         << "01:00:03:00\tTab" << delimiter << "01:00:03:00 | Tab";
    // What is left of a separator goes with it.
    QTest::newRow("a zero-width space, then French spacing's colon")
        << " | "
        << "01:03:58:20\u200B\u00a0: Coupe s\u00e8che ici" << delimiter
        << "01:03:58:20 | Coupe s\u00e8che ici";
    QTest::newRow("a doubled hyphen")
        << " | "
        << "01:00:03:00 - - Trim" << delimiter << "01:00:03:00 | Trim";
    QTest::newRow("a bracket that opens the comment stays")
        << " | "
        << "05:30:36:04\u2014(wide) shot" << delimiter << "05:30:36:04 | (wide) shot";
    // A fix that would leave a separator where the comment starts is none.
    QTest::newRow("a bullet before a comment that starts with a hyphen")
        << "-"
        << "\u2022 09:18:47:09 -- warmer" << beside << QString();
    QTest::newRow("a row whose timecode cell holds the delimiter")
        << "-"
        << "TC-01:00:10:00\tSwap\tOpen" << FixKind::table_row << "01:00:10:00 - Swap; Open";
    // A timecode fix never writes the delimiter inside the timecode: the
    // marker would end there.
    QTest::newRow("dots, with a colon for the delimiter")
        << ":"
        << "01.02.03.04: Trim" << timecode << QString();
    QTest::newRow("dots, with a bar for the delimiter")
        << "|"
        << "01.02.03.04| Trim" << timecode << "01:02:03:04| Trim";
    QTest::newRow("space alone") << " | "
                                 << "01:00:03:00 Space" << delimiter << "01:00:03:00 | Space";
    QTest::newRow("leading space kept") << " | "
                                        << "  01:00:03:00 - x" << delimiter << "  01:00:03:00 | x";
    // Prefixes go, with the separator made the delimiter.
    QTest::newRow("TC") << " | "
                        << "TC 01:20:03:04 - Reverse" << delimiter << "01:20:03:04 | Reverse";
    QTest::newRow("brackets") << " | "
                              << "[01:19:03:04] Shot" << delimiter << "01:19:03:04 | Shot";
    QTest::newRow("bullet") << " | "
                            << "\u2022 01:00:01:00 Trim" << delimiter << "01:00:01:00 | Trim";
    QTest::newRow("list number") << " | "
                                 << "12) 01:00:01:00 - Trim" << delimiter << "01:00:01:00 | Trim";
    QTest::newRow("at") << " | "
                        << "at 01:00:05:00, fix the grade" << delimiter
                        << "01:00:05:00 | fix the grade";
    QTest::newRow("@") << " | "
                       << "@01:00:05:00 grade" << delimiter << "01:00:05:00 | grade";
    // A marker: what stands beside its timecode goes, the comment stays.
    QTest::newRow("bullet in a marker")
        << " | "
        << "\u2022 01:00:01:00 | Trim" << beside << "01:00:01:00 | Trim";
    QTest::newRow("brackets in a marker")
        << " | "
        << "[01:19:03:04] | Shot | wide" << beside << "01:19:03:04 | Shot | wide";
    QTest::newRow("TC in a marker") << " | "
                                    << "TC 01:00:00:00 | x" << beside << "01:00:00:00 | x";
    QTest::newRow("list number in a marker") << " - "
                                             << "1. 01:00:00:00 - x" << beside << "01:00:00:00 - x";
    // A timecode written out where one reading is far the most likely.
    QTest::newRow("one-digit hours") << " | "
                                     << "1:16:03:04 | x" << timecode << "01:16:03:04 | x";
    QTest::newRow("one-digit groups") << " | "
                                      << "01:2:3:4 | x" << timecode << "01:02:03:04 | x";
    QTest::newRow("dots throughout") << " | "
                                     << "01.00.00.00 | x" << timecode << "01:00:00:00 | x";
    QTest::newRow("drop frame kept") << " | "
                                     << "1:02:03;04 | x" << timecode << "01:02:03;04 | x";
    QTest::newRow("timecode fix beside a bullet")
        << " | "
        << "\u2022 1:02:03:04 | x" << timecode << "\u2022 01:02:03:04 | x";
    QTest::newRow("signature") << " | "
                               << "Post Producer | Northlight" << FixKind::delete_line << "";
    QTest::newRow("signature with a phone number")
        << " | "
        << "M: +44 7700 900 123 | www.harbourlane.tv" << FixKind::delete_line << "";
    // What can't be seen: a TAB becomes a space, the rest goes.
    const FixKind invisible = FixKind::invisible;
    QTest::newRow("TAB in a comment")
        << " | "
        << "01:00:40:00 | Swap the wide\tHigh" << invisible << "01:00:40:00 | Swap the wide High";
    QTest::newRow("zero-width space after the timecode")
        << " | "
        << "01:00:00:00\u200B | Trim" << invisible << "01:00:00:00 | Trim";
    QTest::newRow("byte-order mark and TABs")
        << " | "
        << "01:00:00:00 | \uFEFFTrim\tit\t\tnow" << invisible << "01:00:00:00 | Trim it  now";
    QTest::newRow("bidirectional marks")
        << "-"
        << "01:00:00:00-\u2067Trim\u2069" << invisible << "01:00:00:00-Trim";
    // Two notes on a line: split before the second.
    QTest::newRow("two notes") << " | "
                               << "01:00:04:00 | Cut here. 01:00:05:00 | And trim here"
                               << FixKind::split
                               << "01:00:04:00 | Cut here.\n01:00:05:00 | And trim here";
    QTest::newRow("two notes, bare bars")
        << "|"
        << "01:00:04:00|Cut here  01:00:05:00|And" << FixKind::split
        << "01:00:04:00|Cut here\n01:00:05:00|And";
    // A range's end goes into the comment.
    const FixKind range = FixKind::range;
    QTest::newRow("range with to")
        << " | "
        << "01:05:10:00 to 01:05:14:00 | Music" << range << "01:05:10:00 | (to 01:05:14:00) Music";
    QTest::newRow("range with an en dash, bare bar")
        << "|"
        << "01:05:10:00 \u2013 01:05:14:00|Music" << range << "01:05:10:00|(to 01:05:14:00) Music";
    QTest::newRow("range with until") << " | "
                                      << "01:05:10:00 until 01:05:14:00 | Music" << range
                                      << "01:05:10:00 | (until 01:05:14:00) Music";
    QTest::newRow("range without a comment")
        << " | "
        << "01:05:10:00-01:05:14:00 | " << range << "01:05:10:00 | (to 01:05:14:00)";
    QTest::newRow("range after a bullet") << " | "
                                          << "\u2022 01:05:10:00 to 01:05:14:00 | Music" << range
                                          << "\u2022 01:05:10:00 | (to 01:05:14:00) Music";
    // A quoted line is deleted, never made real.
    QTest::newRow("quoted marker") << " | "
                                   << "> 01:00:30:00 | Trim" << FixKind::delete_quoted << "";
    QTest::newRow("quoted marker, not made real") << " | "
                                                  << "> 01:00:30:00 | Trim" << beside << QString();
    QTest::newRow("quoted dropped note, not made real")
        << " | "
        << "> 01:00:30:00 - Trim" << delimiter << QString();
    // A line with nothing else to mend can still go.
    QTest::newRow("a timecode in a sentence can go")
        << " | "
        << "Please look at 01:00:05:00 again" << FixKind::delete_this_line << "";
    QTest::newRow("hours above 23: a note, never deleted")
        << " | "
        << "25:00:00:00 | x" << FixKind::delete_this_line << QString();
    QTest::newRow("a line with a fix has no delete")
        << " | "
        << "01:00:03:00 - x" << FixKind::delete_this_line << QString();

    // No fix: the user has to look.
    const QString none = QString();
    QTest::newRow("a few words that lead to a time")
        << " | "
        << "Also at 01:08:00:00 the music cuts out abruptly" << delimiter
        << "01:08:00:00 | the music cuts out abruptly";
    QTest::newRow("inside a sentence") << " | "
                                       << "Please look at 01:00:05:00 again" << delimiter << none;
    QTest::newRow("a delimiter that holds a line break") << "|\r\n|"
                                                         << "01:00:03:00 - x" << delimiter << none;
    QTest::newRow("timecode alone") << " | "
                                    << "01:00:05:00" << delimiter << none;
    QTest::newRow("hyphen in the comment")
        << " - "
        << "01:00:03:00: close-up" << delimiter << "01:00:03:00 - close-up";
    QTest::newRow("near miss in the comment")
        << " - "
        << "01:00:03:00 Shot \u2013 wide" << delimiter << "01:00:03:00 - Shot \u2013 wide";
    QTest::newRow("words after a marker's timecode") << " | "
                                                     << "01:00:03:00 - a | b" << beside << none;
    QTest::newRow("a number after a marker's timecode")
        << " | "
        << "01:00:00:00 (2) | Trim the head" << beside << none;
    QTest::newRow("a colon, then a bracket that stays")
        << "-"
        << "01:00:03:00: (wide) too soft \u2013 needs work" << delimiter
        << "01:00:03:00-(wide) too soft \u2013 needs work";
    QTest::newRow("a sentence before a marker's timecode")
        << " | "
        << "Look at this 01:00:00:00 | x" << beside << none;
    QTest::newRow("hours above 23") << " | "
                                    << "25:00:00:00 | x" << timecode << none;
    QTest::newRow("minutes above 59 once padded") << " | "
                                                  << "1:60:00:00 | x" << timecode << none;
    QTest::newRow("milliseconds") << " | "
                                  << "01:17:25.083 | x" << timecode << none;
    QTest::newRow("milliseconds under 60") << " | "
                                           << "01:17:25.040 | x" << timecode << none;
    QTest::newRow("letter O, no padding") << " | "
                                          << "O1:00:00:00 | x" << timecode << none;
    QTest::newRow("letter O, not beside") << " | "
                                          << "1O:00:00:00 | x" << beside << none;
    QTest::newRow("letter O, no prefix") << " | "
                                         << "1O:00:00:00 - x" << delimiter << none;
    QTest::newRow("letter O, no short timecode") << " | "
                                                 << "01:00:0O:00 - x" << delimiter << none;
    QTest::newRow("well formed") << " | "
                                 << "01:02:03:04 | x" << timecode << none;
    QTest::newRow("empty timecode") << " | "
                                    << " | x" << timecode << none;
}

void TestLineFixes::fixes_a_line()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, line);
    QFETCH(FixKind, kind);
    QFETCH(QString, fixed);

    const QList<Fix> fixes = fixes_of(line, delimiter, 0);
    if (fixed.isNull()) {
        QVERIFY2(std::none_of(fixes.cbegin(), fixes.cend(),
                              [kind](const Fix &fix) { return fix.kind == kind; }),
                 "a fix is offered");
        return;
    }
    QList<Fix> of_kind;
    std::copy_if(fixes.cbegin(), fixes.cend(), std::back_inserter(of_kind),
                 [kind](const Fix &fix) { return fix.kind == kind; });
    QCOMPARE(of_kind.size(), 1);
    QCOMPARE(markerlist::edited(line, of_kind.first().edits), fixed);
}

void TestLineFixes::never_deletes_a_note_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("deleted"); // offered "Delete this line"

    using R = markerlist::FrameRate;
    // A note keeps its mark until the user types: no fix loses it.
    QTest::newRow("frames past the rate")
        << " | " << R::fps_25 << "01:03:12:27 | flash frame on the cut" << false;
    QTest::newRow("hours above 23") << " | " << R::unset << "25:00:00:00 | x" << false;
    QTest::newRow("a letter for a digit") << " | " << R::unset << "01:00:0O:00 | x" << false;
    QTest::newRow("a timecode that only the delimiter would split")
        << ":" << R::unset << "01.02.03.04: Trim" << false;
    QTest::newRow("a dropped note with no comment") << " | " << R::unset << "01:00:05:00" << false;
    // Lines that are no note can go.
    QTest::newRow("a sentence with a time in it")
        << " | " << R::unset << "We looked again at 01:00:05:00 yesterday" << true;
    QTest::newRow("a marker with no timecode at all")
        << " | " << R::unset << " | no timecode" << true;
}

void TestLineFixes::never_deletes_a_note()
{
    QFETCH(QString, delimiter);
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(QString, line);
    QFETCH(bool, deleted);

    const QList<LineMark> marks = markerlist::mark_lines(line, delimiter, rate);
    QVERIFY(markerlist::needs_a_look(marks.first()));
    const QList<Fix> fixes = fixes_of(line, delimiter, 0, rate);
    QCOMPARE(std::any_of(fixes.cbegin(), fixes.cend(),
                         [](const Fix &fix) { return fix.kind == FixKind::delete_this_line; }),
             deleted);
}

void TestLineFixes::offers_each_likely_reading_of_a_timecode_data()
{
    QTest::addColumn<QString>("timecode");
    QTest::addColumn<QList<Reading>>("readings");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<markerlist::FrameRate>("rate");

    using R = markerlist::FrameRate;
    QTest::newRow("dot before frames")
        << "01:17:25.08" << QList {Reading::dot_as_frames, Reading::dot_as_drop_frame}
        << QStringList {"01:17:25:08", "01:17:25;08"} << R::unset;
    QTest::newRow("three groups") << "01:02:03"
                                  << QList {Reading::hours_minutes_seconds,
                                            Reading::minutes_seconds_frames}
                                  << QStringList {"01:02:03:00", "00:01:02:03"} << R::unset;
    QTest::newRow("three groups, one-digit hours")
        << "1:02:03" << QList {Reading::hours_minutes_seconds, Reading::minutes_seconds_frames}
        << QStringList {"01:02:03:00", "00:01:02:03"} << R::unset;
    QTest::newRow("three groups that can't start with hours")
        << "45:10:12" << QList {Reading::minutes_seconds_frames} << QStringList {"00:45:10:12"}
        << R::unset;
    QTest::newRow("three groups that can't end with frames")
        << "10:12:60" << QList<Reading> {} << QStringList {} << R::unset;
    QTest::newRow("three groups, hours 23")
        << "23:10:12" << QList {Reading::hours_minutes_seconds, Reading::minutes_seconds_frames}
        << QStringList {"23:10:12:00", "00:23:10:12"} << R::unset;
    QTest::newRow("three groups, hours 24") << "24:10:12" << QList {Reading::minutes_seconds_frames}
                                            << QStringList {"00:24:10:12"} << R::unset;

    // The rate decides what it can.
    QTest::newRow("dot before frames at 25: no drop frame")
        << "01:17:25.08" << QList {Reading::dot_as_frames} << QStringList {"01:17:25:08"}
        << R::fps_25;
    QTest::newRow("dot before frames at 29.97 drop frame: both")
        << "01:17:25.08" << QList {Reading::dot_as_frames, Reading::dot_as_drop_frame}
        << QStringList {"01:17:25:08", "01:17:25;08"} << R::fps_29_97_drop;
    QTest::newRow("dot before frames past the rate")
        << "01:17:25.27" << QList<Reading> {} << QStringList {} << R::fps_25;
    QTest::newRow("dot before a skipped label")
        << "01:01:00.01" << QList<Reading> {} << QStringList {} << R::fps_29_97_drop;
    QTest::newRow("three groups at 25, the third 24: both")
        << "01:02:24" << QList {Reading::hours_minutes_seconds, Reading::minutes_seconds_frames}
        << QStringList {"01:02:24:00", "00:01:02:24"} << R::fps_25;
    QTest::newRow("three groups at 25, the third 25 no frames")
        << "01:02:25" << QList {Reading::hours_minutes_seconds} << QStringList {"01:02:25:00"}
        << R::fps_25;
    QTest::newRow("three groups at 29.97 drop frame, a skipped label as hours")
        << "01:01:00" << QList {Reading::minutes_seconds_frames} << QStringList {"00:01:01:00"}
        << R::fps_29_97_drop;
    QTest::newRow("one-digit hours and drop frame at 25")
        << "1:02:03;04" << QList {Reading::written_out} << QStringList {"01:02:03:04"} << R::fps_25;
    QTest::newRow("one-digit hours and drop frame at 29.97 drop frame")
        << "1:02:03;04" << QList {Reading::written_out} << QStringList {"01:02:03;04"}
        << R::fps_29_97_drop;
    QTest::newRow("a skipped label, frame 00") << "01:01:00;00" << QList {Reading::next_frame}
                                               << QStringList {"01:01:00;02"} << R::fps_29_97_drop;
    QTest::newRow("a skipped label, frame 01, with a colon")
        << "00:09:00:01" << QList {Reading::next_frame} << QStringList {"00:09:00:02"}
        << R::fps_29_97_drop;
    QTest::newRow("a skipped label at 59.94") << "01:01:00;03" << QList {Reading::next_frame}
                                              << QStringList {"01:01:00;04"} << R::fps_59_94_drop;
    QTest::newRow("drop frame at 25") << "01:02:03;04" << QList {Reading::without_drop_frame}
                                      << QStringList {"01:02:03:04"} << R::fps_25;
    QTest::newRow("drop frame at 29.97 non-drop, a label drop frame skips")
        << "01:01:00;00" << QList {Reading::without_drop_frame} << QStringList {"01:01:00:00"}
        << R::fps_29_97;
    QTest::newRow("drop frame past the rate")
        << "01:02:03;27" << QList<Reading> {} << QStringList {} << R::fps_25;
    QTest::newRow("frames past the rate")
        << "01:02:03:27" << QList<Reading> {} << QStringList {} << R::fps_25;
}

void TestLineFixes::offers_each_likely_reading_of_a_timecode()
{
    QFETCH(QString, timecode);
    QFETCH(QList<Reading>, readings);
    QFETCH(QStringList, written);
    QFETCH(markerlist::FrameRate, rate);

    const QString line = timecode + " | Comment";
    const QList<Fix> fixes = fixes_of(line, " | ", 0, rate);
    QList<Reading> offered;
    QStringList gives;
    for (const Fix &fix : fixes) {
        if (fix.kind == FixKind::delete_this_line) { // the way out when nothing else mends it
            QVERIFY(readings.isEmpty());
            continue;
        }
        QCOMPARE(fix.kind, FixKind::timecode);
        QCOMPARE(fix.removed, timecode);
        offered << fix.reading;
        gives << fix.written;
        QCOMPARE(markerlist::edited(line, fix.edits), fix.written + " | Comment");
        // What it writes names a frame at the rate.
        QCOMPARE(markerlist::timecode_faults(fix.written, rate), markerlist::no_fault);
    }
    QCOMPARE(offered, readings);
    QCOMPARE(gives, written);
}

void TestLineFixes::joins_a_wrapped_note_at_once_from_any_of_its_lines_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("joined");

    const QString wrapped = long_note_first + "\n" + long_note_rest;
    QTest::newRow("from the note's line")
        << wrapped + "\n\nThanks" << 0 << long_note + "\n\nThanks";
    QTest::newRow("from the rest") << wrapped << 1 << long_note;
    QTest::newRow("format=flowed's trailing space")
        << long_note_first + " \n" + long_note_rest << 1 << long_note;
    const QString three = "01:00:20:00 | the music swells too early here so hold it back until "
                          "she turns and then let it come up slowly under the dialogue";
    QTest::newRow("three lines")
        << "01:00:20:00 | the music swells too early here so hold it back until\n"
           "she turns and then let it come up slowly under the dialogue, as the rest\n"
           "of the scene"
        << 2 << three + ", as the rest of the scene";
    QTest::newRow("quoted") << "> " + long_note_first + "\n> " + long_note_rest << 1
                            << "> " + long_note;
    QString dropped = long_note;
    dropped.replace(" | ", ": ");
    QTest::newRow("a dropped note, joined before it is mended")
        << dropped.left(long_note_first.size()) + "\n" + long_note_rest << 0 << dropped;
    QTest::newRow("not wrapped") << "01:00:10:00 | short\nThanks" << 0 << QString();
}

void TestLineFixes::joins_a_wrapped_note_at_once_from_any_of_its_lines()
{
    QFETCH(QString, notes);
    QFETCH(int, line);
    QFETCH(QString, joined);

    const QList<Fix> fixes = fixes_of(notes, " | ", line);
    if (joined.isNull()) {
        QVERIFY(fixes.isEmpty());
        return;
    }
    QVERIFY(!fixes.isEmpty());
    QCOMPARE(fixes.first().kind, FixKind::join); // the first, as the menu lists it
    QCOMPARE(markerlist::edited(notes, fixes.first().edits), joined);
}

void TestLineFixes::fixes_all_alike_and_only_those()
{
    const QString notes = "01:00:01:00 \u2013 one\n"
                          "01:00:02:00 - two\n"
                          "01:00:03:00 \u2013 three\n"
                          "\u2022 01:00:04:00 \u2013 four\n"
                          "01:00:05:00 \u2013 five\n";
    const QString delimiter = " | ";
    const QList<LineMark> marks = markerlist::mark_lines(notes, delimiter);
    const QList<Fix> all = markerlist::fixes_for_all(notes, marks, delimiter);
    QCOMPARE(all.size(), 5);

    qsizetype count = 0;
    const Fix en_dashes = markerlist::all_alike(notes, marks, all[0], delimiter, &count);
    QCOMPARE(count, 3);
    QCOMPARE(en_dashes.replaced, "\u2013");
    QCOMPARE(markerlist::edited(notes, en_dashes.edits),
             "01:00:01:00 | one\n"
             "01:00:02:00 - two\n"
             "01:00:03:00 | three\n"
             "\u2022 01:00:04:00 \u2013 four\n"
             "01:00:05:00 | five\n");
    const Fix bullets = markerlist::all_alike(notes, marks, all[3], delimiter, &count);
    QCOMPARE(count, 1);
    QCOMPARE(bullets.removed, "\u2022");

    // List numbers are alike whatever their numbers.
    const QString numbered = "1. 01:00:01:00 | one\n2. 01:00:02:00 | two\n10. 01:00:03:00 | ten";
    const QList<LineMark> numbered_marks = markerlist::mark_lines(numbered, delimiter);
    const Fix numbers = markerlist::all_alike(
        numbered, numbered_marks,
        markerlist::fixes_for_line(numbered, numbered_marks, 0, delimiter).value(0), delimiter,
        &count);
    QCOMPARE(count, 3);
    QCOMPARE(markerlist::edited(numbered, numbers.edits),
             "01:00:01:00 | one\n01:00:02:00 | two\n01:00:03:00 | ten");
    // A TAB is not a space.
    const QString tabs = "01:00:01:00\tone\n01:00:02:00 two\n01:00:03:00\tthree";
    const QList<LineMark> tab_marks = markerlist::mark_lines(tabs, delimiter);
    const Fix tab = markerlist::fixes_for_line(tabs, tab_marks, 0, delimiter).value(0);
    QCOMPARE(tab.replaced, "\t");
    markerlist::all_alike(tabs, tab_marks, tab, delimiter, &count);
    QCOMPARE(count, 2);
    const QString dropped = "1. 01:00:01:00 - one\n2. 01:00:02:00 - two";
    const QList<LineMark> dropped_marks = markerlist::mark_lines(dropped, delimiter);
    markerlist::all_alike(dropped, dropped_marks,
                          markerlist::fixes_for_line(dropped, dropped_marks, 0, delimiter).value(0),
                          delimiter, &count);
    QCOMPARE(count, 2);
}

void TestLineFixes::deletes_lines_without_timecodes_one_after_another()
{
    const QString delimiter = " | ";
    for (const auto &[notes, left] : QList<std::pair<QString, QString>> {
             {"01:00:01:00 | a\nPost Producer | Northlight", "01:00:01:00 | a"},
             {"01:00:01:00 | a\nPost Producer | Northlight\nPhone | 555", "01:00:01:00 | a\n"},
             {"Post Producer | Northlight\n01:00:01:00 | a\nPhone | 555\n", "01:00:01:00 | a\n"},
             {"Post Producer | Northlight", ""},
         }) {
        const QList<LineMark> marks = markerlist::mark_lines(notes, delimiter);
        const QList<Fix> all = markerlist::fixes_for_all(notes, marks, delimiter);
        QVERIFY(!all.isEmpty());
        const Fix fix = markerlist::all_alike(notes, marks, all.first(), delimiter);
        QCOMPARE(markerlist::edited(notes, fix.edits), left);
    }
}

// The fix of the first flagged line, made on every line alike in one step.
void TestLineFixes::fixes_every_line_alike_at_once_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<FixKind>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("quoted lines, the last among them")
        << "> 01:00:00:00 | a\n> > 01:00:01:00 - b\n01:00:02:00 | c\n> 01:00:03:00 | d"
        << FixKind::delete_quoted << 3 << "01:00:02:00 | c";
    QTest::newRow("quoted lines and a quoted note's rest")
        << "Hi\n> 01:00:00:00 | fix the colour on\n> the wide\n01:00:02:00 | c"
        << FixKind::delete_quoted << 2 << "Hi\n01:00:02:00 | c";
    QTest::newRow("TABs") << "01:00:00:00 | a\tb\n01:00:01:00 | c\u200Bd\n01:00:02:00 | e\tf"
                          << FixKind::invisible << 2
                          << "01:00:00:00 | a b\n01:00:01:00 | c\u200Bd\n01:00:02:00 | e f";
    QTest::newRow("two notes")
        << "01:00:00:00 | a 01:00:01:00 | b\n01:00:02:00 | c 01:00:03:00 | d" << FixKind::split << 2
        << "01:00:00:00 | a\n01:00:01:00 | b\n01:00:02:00 | c\n01:00:03:00 | d";
    QTest::newRow("ranges") << "01:00:00:00 to 01:00:01:00 | a\n01:00:02:00-01:00:03:00 | b"
                            << FixKind::range << 2
                            << "01:00:00:00 | (to 01:00:01:00) a\n01:00:02:00 | (to 01:00:03:00) b";
    QTest::newRow("a sheet's rows under their header, which goes")
        << "Notes from Ana\nTimecode\tComment\tPriority\n01:00:40:00\tSwap the wide\tHigh\n"
           "01:02:13:12\tGrade: warmer | less red\t\n01:04:02:05\tMusic\tLow\nThanks"
        << FixKind::table_row << 3
        << "Notes from Ana\n01:00:40:00 | Swap the wide; Priority: High\n"
           "01:02:13:12 | Grade: warmer | less red\n01:04:02:05 | Music; Priority: Low\nThanks";
    QTest::newRow("a review platform's comments as CSV, quoted fields and all")
        << "#,Commenter,Comment,Timecode,Frame,Status\n"
           "1,Ana Ruiz,\"Swap the wide, not the tight\",01:00:40:00,86400,Open\n"
           "2,Ben,\"Say \"\"no\"\" to the flash\",01:02:13:12,,Done"
        << FixKind::table_row << 2
        << "01:00:40:00 | Swap the wide, not the tight; Commenter: Ana Ruiz; Status: Open\n"
           "01:02:13:12 | Say \"no\" to the flash; Commenter: Ben; Status: Done";
    QTest::newRow("a row is whole: the line under it is no rest of it")
        << "01:00:40:00\tSwap the wide for the tighter take in the second half\tHigh\n"
           "and the sound"
        << FixKind::table_row << 1
        << "01:00:40:00 | Swap the wide for the tighter take in the second half; High\n"
           "and the sound";
    QTest::newRow("a header after a CSV file's byte-order mark")
        << QChar(0xFEFF) + QString("Timecode,Comment,Status\n01:00:40:00,Swap,Open")
        << FixKind::table_row << 1 << "01:00:40:00 | Swap; Status: Open";
    QTest::newRow("a quoted header after a byte-order mark, under a line of text")
        << "Notes below\n" + QString(QChar(0xFEFF))
            + "\"Timecode\",\"Comment\",\"Status\"\n01:00:40:00,Swap,Open"
        << FixKind::table_row << 1 << "Notes below\n01:00:40:00 | Swap; Status: Open";
    QTest::newRow("CSV cells that start with a space")
        << "Timecode,Comment,Status\n01:00:00:00, Swap,Open\n01:00:01:00, Swap | now,Open"
        << FixKind::table_row << 2
        << "01:00:00:00 | Swap; Status: Open\n01:00:01:00 | Swap | now; Status: Open";
    QTest::newRow("a header's name with a TAB in it, on one line in the label")
        << "Timecode,\"Owner\tof it\",Comment\n01:00:40:00,grade,Swap" << FixKind::table_row << 1
        << "01:00:40:00 | Swap; Owner of it: grade";
    QTest::newRow("a quoted CSV field that spans lines")
        << "Comments:\n#,Timecode,Commenter,Comment,Created At,Status\n"
           "5,01:03:48:00,Director,\"Two things:\n1) shorten\n2) add the logo\",2026-12-30 "
           "11:20,Open\n"
           "6,01:04:10:14,Producer,Credits: spelling of the composer's name,2026-12-30 11:31,Open"
        << FixKind::table_row << 2
        << "Comments:\n"
           "01:03:48:00 | Two things: 1) shorten 2) add the logo; Commenter: Director; Status: "
           "Open\n"
           "01:04:10:14 | Credits: spelling of the composer's name; Commenter: Producer; Status: "
           "Open";
    QTest::newRow("a TAB inside a quoted CSV field")
        << "Timecode,Comment,Status\n01:00:40:00,\"Swap\tthe wide\",Open" << FixKind::table_row << 1
        << "01:00:40:00 | Swap the wide; Status: Open";
    QTest::newRow("rows with no header, and a line that is none")
        << "01:00:40:00\tSwap\tHigh\n01:01:00:00 | Trim\n01:02:00:00\tFlash\tLow"
        << FixKind::table_row << 2
        << "01:00:40:00 | Swap; High\n01:01:00:00 | Trim\n01:02:00:00 | Flash; Low";
    QTest::newRow("a header of TABs is not one of commas")
        << "Timecode,Comment,Priority\n01:00:40:00\tSwap\tHigh" << FixKind::table_row << 1
        << "Timecode,Comment,Priority\n01:00:40:00 | Swap; High";
    QTest::newRow("a header of TABs goes, over a CSV row between it and its rows")
        << "Timecode\tComment\tPriority\n01:00:30:00,Ben,Flash\n01:00:40:00\tSwap\tHigh"
        << FixKind::table_row << 2
        << "01:00:30:00 | Ben; Flash\n01:00:40:00 | Swap; Priority: High";
    QTest::newRow("deleting a line is never alike")
        << "We looked again at 01:00:05:00 today\nWe looked again at 01:00:06:00 today"
        << FixKind::delete_this_line << 1 << "We looked again at 01:00:06:00 today";
}

void TestLineFixes::fixes_every_line_alike_at_once()
{
    QFETCH(QString, notes);
    QFETCH(FixKind, kind);
    QFETCH(int, count);
    QFETCH(QString, fixed);

    const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ");
    const QList<Fix> all = markerlist::fixes_for_all(notes, marks, u" | ");
    const auto first = std::find_if(all.cbegin(), all.cend(),
                                    [kind](const Fix &fix) { return fix.kind == kind; });
    QVERIFY(first != all.cend());
    qsizetype alike = 0;
    const Fix made = markerlist::all_alike(notes, marks, *first, u" | ", &alike);
    QCOMPARE(alike, count);
    QCOMPARE(markerlist::edited(notes, made.edits), fixed);
}

// A row made a note line is a marker: the rows under it still find the
// header over it, and the header goes only with the rest of the rows.
void TestLineFixes::makes_rows_note_lines_one_at_a_time_under_their_header()
{
    const QString delimiter = " | ";
    QString notes = "TC\tNote\tStatus\n01:00:40:00\tSwap\tOpen\n01:02:00:00\tFlash\tDone";
    QList<LineMark> marks = markerlist::mark_lines(notes, delimiter);
    const QList<Fix> first = markerlist::fixes_for_line(notes, marks, 1, delimiter);
    QCOMPARE(first.size(), 1);
    QCOMPARE(first[0].kind, FixKind::table_row);
    notes = markerlist::edited(notes, first[0].edits);
    QCOMPARE(notes, "TC\tNote\tStatus\n01:00:40:00 | Swap; Status: Open\n01:02:00:00\tFlash\tDone");

    marks = markerlist::mark_lines(notes, delimiter);
    QCOMPARE(marks[1].alerts, 0u);
    const QList<Fix> second = markerlist::fixes_for_line(notes, marks, 2, delimiter);
    QCOMPARE(second.size(), 1);
    qsizetype count = 0;
    const Fix all = markerlist::all_alike(notes, marks, second[0], delimiter, &count);
    QCOMPARE(count, 1);
    QCOMPARE(markerlist::edited(notes, all.edits),
             "01:00:40:00 | Swap; Status: Open\n01:02:00:00 | Flash; Status: Done");
}

void TestLineFixes::moves_well_formed_timecodes_by_an_hour_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("timecodes");

    // Later, 23 stays; earlier, 00 stays. A timecode that is not
    // well formed, and a line that gives no marker, stay. A range moves
    // whole, or stays whole.
    QTest::newRow("later") << 1
                           << "02:00:00:00 | a\n23:00:00:00 | b\n\u2022 01:10:00:00 | c\n"
                              "1:00:00:00 | d\n23:59:59:29 | e\n00:10:00:00 no marker\n"
                              "01:00:10:00 - 23:00:12:00 | f"
                           << 3;
    QTest::newRow("earlier") << -1
                             << "00:00:00:00 | a\n22:00:00:00 | b\n\u2022 00:10:00:00 | c\n"
                                "1:00:00:00 | d\n21:59:59:29 | e\n00:10:00:00 no marker\n"
                                "00:00:10:00 - 22:00:12:00 | f"
                             << 5;
}

void TestLineFixes::moves_well_formed_timecodes_by_an_hour()
{
    QFETCH(int, hours);
    QFETCH(QString, moved);

    QFETCH(int, timecodes);

    const QString notes = "01:00:00:00 | a\n23:00:00:00 | b\n\u2022 00:10:00:00 | c\n"
                          "1:00:00:00 | d\n22:59:59:29 | e\n00:10:00:00 no marker\n"
                          "01:00:10:00 - 23:00:12:00 | f";
    for (const auto rate : {markerlist::FrameRate::unset, markerlist::FrameRate::fps_30}) {
        const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ", rate);
        const QList<markerlist::Edit> edits = markerlist::hours_moved(notes, marks, hours);
        QCOMPARE(markerlist::edited(notes, edits), moved);
        QCOMPARE(edits.size(), timecodes);
    }
}

void TestLineFixes::moves_a_range_by_an_hour_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("moved");

    QTest::newRow("both ends") << "01:00:10:00 - 01:00:12:00 | Music"
                               << "02:00:10:00 - 02:00:12:00 | Music";
    QTest::newRow("an end with one digit of hours stays as typed")
        << "01:00:00:00 - 1:00:05:00 | Music"
        << "02:00:00:00 - 1:00:05:00 | Music";
    QTest::newRow("an end past the day: the line stays whole")
        << "22:00:00:00 - 23:30:00:00 | Music"
        << "22:00:00:00 - 23:30:00:00 | Music";
}

void TestLineFixes::moves_a_range_by_an_hour()
{
    QFETCH(QString, notes);
    QFETCH(QString, moved);

    const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ");
    QCOMPARE(markerlist::edited(notes, markerlist::hours_moved(notes, marks, 1)), moved);
}

void TestLineFixes::reads_an_offset_at_the_rate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<bool>("read");

    using R = markerlist::FrameRate;
    const auto row = [](const char *tag, const QString &typed, R rate, qint64 frames, bool read) {
        QTest::newRow(tag) << typed << rate << frames << read;
    };
    row("later", "+00:59:59:00", R::fps_25, (59 * 60 + 59) * 25, true);
    row("earlier", "-00:00:10:00", R::fps_25, -250, true);
    row("no sign is later", "00:00:01:00", R::fps_24, 24, true);
    row("white space around and after the sign", " + 00:00:01:00 ", R::fps_30, 30, true);
    row("the longest", "+23:59:59:24", R::fps_25, 24 * 3600 * 25 - 1, true);
    row("drop frame counts its frames", "+01:00:00;00", R::fps_29_97_drop, 107892, true);
    row("a minute of drop frame", "+00:01:00;02", R::fps_29_97_drop, 1800, true);
    row("a label drop frame skips", "+00:01:00;00", R::fps_29_97_drop, 0, false);
    row("frames past the rate", "+00:00:00:25", R::fps_25, 0, false);
    row("one-digit hours", "+1:00:00:00", R::fps_25, 0, false);
    row("two signs", "+-00:00:01:00", R::fps_25, 0, false);
    row("a dot before the frames", "+00:00:01.00", R::fps_25, 0, false);
    row("a semicolon before the seconds", "+00:00;01:00", R::fps_25, 0, false);
    row("nothing", "", R::fps_25, 0, false);
    row("no rate", "+00:00:01:00", R::unset, 0, false);
}

void TestLineFixes::reads_an_offset_at_the_rate()
{
    QFETCH(QString, typed);
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(qint64, frames);
    QFETCH(bool, read);

    const std::optional<qint64> offset = markerlist::offset_frames(typed, rate);
    QCOMPARE(offset.has_value(), read);
    if (read)
        QCOMPARE(*offset, frames);
}

void TestLineFixes::moves_every_timecode_by_an_offset_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<qsizetype>("lines");
    QTest::addColumn<qsizetype>("left");

    using R = markerlist::FrameRate;
    const QString notes = "01:00:00:00 | a\n23:59:59:00 | b\n\u2022 00:00:05:00 | c\n"
                          "1:00:00:00 | d\n01:00:10:00 - 01:00:12:00 | e\n"
                          "01:02:03:27 | f\n00:10:00:00 no marker";
    QTest::newRow("later, one line leaving the day")
        << notes << R::fps_25 << "+00:59:59:00"
        << "01:59:59:00 | a\n23:59:59:00 | b\n\u2022 01:00:04:00 | c\n"
           "1:00:00:00 | d\n02:00:09:00 - 02:00:11:00 | e\n"
           "01:02:03:27 | f\n00:10:00:00 no marker"
        << qsizetype(3) << qsizetype(1);
    QTest::newRow("earlier, one line leaving the day")
        << notes << R::fps_25 << "-00:00:10:00"
        << "00:59:50:00 | a\n23:59:49:00 | b\n\u2022 00:00:05:00 | c\n"
           "1:00:00:00 | d\n01:00:00:00 - 01:00:02:00 | e\n"
           "01:02:03:27 | f\n00:10:00:00 no marker"
        << qsizetype(3) << qsizetype(1);
    QTest::newRow("to the day's last frame and beyond")
        << "23:59:58:24 | a\n23:59:59:00 | b" << R::fps_25 << "+00:00:01:00"
        << "23:59:59:24 | a\n23:59:59:00 | b" << qsizetype(1) << qsizetype(1);
    QTest::newRow("to the day's first frame and before")
        << "00:00:00:01 | a\n00:00:00:00 | b" << R::fps_25 << "-00:00:00:01"
        << "00:00:00:00 | a\n00:00:00:00 | b" << qsizetype(1) << qsizetype(1);
    QTest::newRow("a range whose end would leave the day is left whole")
        << "23:59:58:00 - 23:59:59:10 | a" << R::fps_25 << "+00:00:00:20"
        << "23:59:58:00 - 23:59:59:10 | a" << qsizetype(0) << qsizetype(1);
    // Both ends of a range move alike, whatever its order, so that moving
    // back gives the notes back.
    QTest::newRow("a range whose end comes before its start")
        << "01:00:02:00 - 01:00:01:00 | x" << R::fps_25 << "-00:00:02:00"
        << "01:00:00:00 - 00:59:59:00 | x" << qsizetype(1) << qsizetype(0);
    QTest::newRow("a range after a prefix")
        << "TC 01:00:10:00 - 01:00:12:00 | x" << R::fps_25 << "+00:00:01:00"
        << "TC 01:00:11:00 - 01:00:13:00 | x" << qsizetype(1) << qsizetype(0);
    QTest::newRow("a range whose end names no frame at the rate: the start alone")
        << "01:00:10:00 - 01:00:12:27 | x" << R::fps_25 << "+00:00:01:00"
        << "01:00:11:00 - 01:00:12:27 | x" << qsizetype(1) << qsizetype(0);
    QTest::newRow("drop frame skips its labels, as written")
        << "01:00:59;29 | a\n01:09:59;29 | b\n01:00:59:29 | c\n23:59:59;29 | d" << R::fps_29_97_drop
        << "+00:00:00;01"
        << "01:01:00;02 | a\n01:10:00;00 | b\n01:01:00:02 | c\n23:59:59;29 | d" << qsizetype(3)
        << qsizetype(1);
    QTest::newRow("drop frame back over a minute")
        << "01:01:00;04 | a" << R::fps_59_94_drop << "-00:00:00;01"
        << "01:00:59;59 | a" << qsizetype(1) << qsizetype(0);
}

void TestLineFixes::moves_every_timecode_by_an_offset()
{
    QFETCH(QString, notes);
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(QString, offset);
    QFETCH(QString, moved);
    QFETCH(qsizetype, lines);
    QFETCH(qsizetype, left);

    const QList<LineMark> marks = markerlist::mark_lines(notes, u" | ", rate);
    const markerlist::TimecodesMoved made
        = markerlist::timecodes_moved(notes, marks, *markerlist::offset_frames(offset, rate), rate);
    QCOMPARE(markerlist::edited(notes, made.edits), moved);
    QCOMPARE(made.lines, lines);
    QCOMPARE(made.left, left);
    if (left > 0)
        return;
    const QList<LineMark> moved_marks = markerlist::mark_lines(moved, u" | ", rate);
    const markerlist::TimecodesMoved back = markerlist::timecodes_moved(
        moved, moved_marks, -*markerlist::offset_frames(offset, rate), rate);
    QCOMPARE(markerlist::edited(moved, back.edits), notes);
}

void TestLineFixes::changes_the_delimiter_only_when_every_note_becomes_a_marker_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("instead");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("now");

    const QString hyphens = "Hi,\n01:00:01:00 - one\n01:00:02:00 - two\nThanks";
    QTest::newRow("every note") << hyphens << " - " << true << " | ";
    QTest::newRow("a note left") << hyphens + "\n01:00:03:00: three"
                                 << " - " << false << " | ";
    QTest::newRow("a note with a bad timecode") << hyphens + "\n1:00:03:00 - three"
                                                << " - " << false << " | ";
    QTest::newRow("a marker changed") << hyphens + "\n01:00:04:00 - a | b"
                                      << " - " << false << " | ";
    QTest::newRow("a marker kept") << hyphens + "\n01:00:04:00 | a"
                                   << " - " << false << " | "; // no " - " in it: lost
    QTest::newRow("a marker kept as it is") << "01:00:01:00 - one\n01:00:04:00 | - a"
                                            << " - " << false << " | ";
    QTest::newRow("a greeting made a marker") << hyphens + "\nSam - Editor"
                                              << " - " << false << " | ";
    QTest::newRow("nothing but greetings") << "Hi\nThanks"
                                           << " - " << false << " | ";
    QTest::newRow("a marker's comment changed") << "01:00:01:00 -- a\n01:00:02:00 - b"
                                                << "-" << false << "--";
    QTest::newRow("no note to make") << "01:00:01:00 | one"
                                     << " - " << false << " | ";
}

void TestLineFixes::changes_the_delimiter_only_when_every_note_becomes_a_marker()
{
    QFETCH(QString, notes);
    QFETCH(QString, instead);
    QFETCH(bool, offered);
    QFETCH(QString, now);

    QCOMPARE(markerlist::makes_every_note_a_marker(notes, now, instead), offered);
}

// Clean notes, damaged with each fault a fix mends, then every fix-all of
// each kind until none is left: the markers of the clean notes, exactly.
void TestLineFixes::fixing_all_damaged_notes_gives_the_markers_of_the_clean_notes()
{
    const QStringList words {"the",  "shot",  "of",    "car",   "is",      "too",      "long",
                             "trim", "it",    "by",    "two",   "seconds", "and",      "make",
                             "sure", "music", "still", "hits",  "cut",     "grade",    "warmer",
                             "less", "red",   "in",    "skin",  "dip",     "under",    "hold",
                             "wide", "boom",  "frame", "Sam's", "(wide)",  "close-up", "one,"};
    // How often each of the new kinds of damage was made, after the old.
    std::array<int, 5> damages {};
    for (quint32 seed = 1; seed <= 100; ++seed) {
        QRandomGenerator random(seed);
        const QString delimiter = seed % 2 ? " | " : " - ";
        const int wrap = seed % 4 < 2 ? 72 : 76;
        QStringList clean {"Hi Sam,", "", "Here are my notes:", ""};
        QStringList damaged = clean;
        bool last_alone = false; // the last damaged line is a whole note, as clean
        const int notes = random.bounded(5, 30);
        for (int n = 0; n < notes; ++n) {
            const int h = random.bounded(24), m = random.bounded(60), s = random.bounded(60),
                      f = random.bounded(25);
            const auto two = [](int v) {
                return QString::number(v).rightJustified(2, '0');
            };
            const QString timecode = two(h) + ':' + two(m) + ':' + two(s) + ':' + two(f);
            QString comment = words[random.bounded(int(words.size()) - 3)];
            const int length
                = random.bounded(4) == 0 ? random.bounded(80, 220) : random.bounded(3, 50);
            while (comment.size() < length)
                comment += ' ' + words[random.bounded(int(words.size()))];
            clean << timecode + delimiter + comment;

            QString shown_timecode = timecode;
            if (random.bounded(5) == 0 && h < 10)
                shown_timecode = QString::number(h) + timecode.mid(2); // one-digit hours
            QString separator = delimiter;
            switch (random.bounded(8)) {
            case 0: // a near miss
                separator = delimiter == " - " ? QString(" \u2013 ") : QString(" \uFF5C ");
                break;
            case 1:
                separator = delimiter == " - " ? QString(" \u2014 ") : QString("\u00a0|\u00a0");
                break;
            case 2: // another separator
                separator = QStringList {": ", "\t",
                                         delimiter == " - " ? " | " : " - "}[random.bounded(3)];
                break;
            default:
                break;
            }
            QString prefix;
            switch (random.bounded(8)) {
            case 0:
                prefix = QStringList {"TC ", "at ", "@", "\u2022 ", "* "}[random.bounded(5)];
                break;
            case 1:
                prefix = QString::number(n + 1) + ". ";
                break;
            case 2:
                if (separator == delimiter) {
                    prefix = "[";
                    separator = "] ";
                }
                break;
            default:
                break;
            }
            // The kinds of damage that the marks tell apart from a clean
            // note, each on a note that the others left alone.
            QString whole = prefix + shown_timecode + separator + comment;
            const bool untouched = whole == clean.last();
            QStringList by_hand {whole}; // each line then wrapped
            int made = -1;
            switch (untouched ? random.bounded(12) : -1) {
            case 0: { // broken by hand before a word in lower case
                const QStringList parts = whole.split(' ');
                for (qsizetype k = 3; k < parts.size(); ++k) {
                    if (parts[k][0].isLower()) {
                        by_hand = QStringList {parts.mid(0, k).join(' '), parts.mid(k).join(' ')};
                        made = 0;
                        break;
                    }
                }
                break;
            }
            case 1: // a TAB for a space, as a spreadsheet's cells
                if (const qsizetype space = comment.indexOf(' '); space > 0) {
                    by_hand = QStringList {timecode + delimiter
                                           + QString(comment).replace(space, 1, '\t')};
                    made = 1;
                }
                break;
            case 2: // a zero-width space after the timecode
                by_hand = QStringList {timecode + "\u200B" + delimiter + comment};
                made = 2;
                break;
            case 3: { // a range, whose end the fix puts in the comment
                const QString end = two(h) + ':' + two(m) + ':' + two((s + 7) % 60) + ':' + two(f);
                const QStringList joining {"to", "until", "\u2013", "-"};
                const QString word = joining[random.bounded(delimiter == " - " ? 3 : 4)];
                by_hand = QStringList {timecode + ' ' + word + ' ' + end + delimiter + comment};
                clean.last() = timecode + delimiter + '(' + (word == "until" ? word : "to") + ' '
                    + end + ") " + comment;
                made = 3;
                break;
            }
            case 4: // on the line of the note before
            case 5:
            case 6:
                if (last_alone) {
                    by_hand = QStringList {damaged.takeLast() + ' ' + whole};
                    made = 4;
                }
                break;
            default:
                break;
            }
            if (made >= 0)
                ++damages[std::size_t(made)];
            last_alone = untouched && by_hand == QStringList {whole} && whole.size() <= wrap;
            for (const QString &line_by_hand : by_hand) {
                QString current;
                for (const QString &word : line_by_hand.split(' ')) {
                    if (!current.isEmpty() && current.size() + 1 + word.size() > wrap) {
                        damaged << current;
                        current.clear();
                    }
                    current += (current.isEmpty() ? "" : " ") + word;
                }
                damaged << current;
            }
        }
        // Notes quoted from an earlier mail, which the fixes delete.
        if (seed % 3 == 0) {
            damaged << ""
                    << "> On Monday, Sam wrote:"
                    << "> 01:00:00:00" + delimiter + "an old note"
                    << "> > 00:59:00:00 - an older one"
                    << "> 01:00:10:00" + delimiter
                    + "a long old note that the mail wrapped when it was sent the first"
                    << "> time round";
        }
        clean << ""
              << "Thanks,"
              << "Alex";
        damaged << ""
                << "Thanks,"
                << "Alex"
                << "Post Producer" + delimiter + "Northlight";

        QString notes_text = damaged.join('\n');
        for (int round = 0; round < 100; ++round) {
            const QList<LineMark> marks = markerlist::mark_lines(notes_text, delimiter);
            const QList<Fix> all = markerlist::fixes_for_all(notes_text, marks, delimiter);
            // Joins first, as the menu lists them.
            auto first = std::find_if(all.cbegin(), all.cend(),
                                      [](const Fix &fix) { return fix.kind == FixKind::join; });
            // Deleting a line is the user's choice, not a mend.
            if (first == all.cend())
                first = std::find_if(all.cbegin(), all.cend(), [](const Fix &fix) {
                    return fix.kind != FixKind::delete_this_line
                        && (fix.reading == Reading::none || fix.reading == Reading::written_out);
                });
            if (first == all.cend())
                break;
            notes_text = markerlist::edited(
                notes_text, markerlist::all_alike(notes_text, marks, *first, delimiter).edits);
        }
        const QString clean_text = clean.join('\n');
        if (markers_of(notes_text, delimiter) != markers_of(clean_text, delimiter))
            qDebug().noquote() << seed << damaged.join('\n') << "\n----\n" << notes_text;
        QCOMPARE(markers_of(notes_text, delimiter), markers_of(clean_text, delimiter));
        QCOMPARE(markerlist::summarize_marks(notes_text, delimiter).lines_to_look_at(), 0);
    }
    qInfo("damaged by hand %d, TABs %d, zero-width spaces %d, ranges %d, two on a line %d",
          damages[0], damages[1], damages[2], damages[3], damages[4]);
    for (const int made : damages)
        QVERIFY2(made >= 10, "each kind of damage made often enough");
}

// Each fix, and each fix-all, made on random damaged notes: every line that
// is then left unmarked gives its note's marker, its timecode's and its
// words, with no separator or invisible character left where the comment
// starts. A fix may also leave a line marked, for the user to look at.
void TestLineFixes::every_fix_gives_the_marker_it_promises_or_leaves_its_line_marked()
{
    const QStringList words {"Coupe", "s\u00e8che", "ici",    "trim",   "the",      "head", "music",
                             "cuts",  "out",        "warmer", "(wide)", "close-up", "2nd"};
    // What may stand between a timecode and its comment, as mail brings it.
    const QStringList separators {" \u2013 ", "\u2014",    " \uFF5C ",       "\u00a0|\u00a0",
                                  ": ",       "\u00a0: ",  "\u200B\u00a0: ", "\u200B ",
                                  "\t",       "\u200B | ", " |\u200B ",      " - ",
                                  " | ",      " :: ",      " -- ",           "\u2060: "};
    const QStringList prefixes {"",  "",        "",    "TC ", "at ",   "Also at ",
                                "@", "\u2022 ", "1. ", "> ",  "\uFEFF"};
    const QString separator_starts = ":-|;\u2013\u2014\uFF5C";
    qsizetype fixes_made = 0;
    qsizetype left_marked = 0;
    for (quint32 seed = 1; seed <= 1000; ++seed) {
        QRandomGenerator random(seed);
        // As the Delimiter field gives them: " - " typed is "-".
        const QString delimiter = seed % 2 ? " | " : "-";
        QMultiHash<QString, QString> clean; // a note's comment, by its timecode
        QStringList lines {"Hi Sam,", ""};
        for (int n = random.bounded(3, 12); n > 0; --n) {
            const auto two = [](int v) {
                return QString::number(v).rightJustified(2, '0');
            };
            const int h = random.bounded(24);
            const QString timecode = two(h) + ':' + two(random.bounded(60)) + ':'
                + two(random.bounded(60)) + ':' + two(random.bounded(25));
            QStringList comment_words;
            for (int w = random.bounded(1, 5); w > 0; --w)
                comment_words << words[random.bounded(int(words.size()))];
            const QString comment = comment_words.join(' ');
            clean.insert(timecode, comment);
            QString shown = timecode;
            switch (random.bounded(6)) {
            case 0:
                shown = QString(timecode).replace(':', '.');
                break;
            case 1:
                if (h < 10)
                    shown = timecode.mid(1);
                break;
            default:
                break;
            }
            const QString separator = random.bounded(3) == 0
                ? delimiter
                : separators[random.bounded(int(separators.size()))];
            lines << prefixes[random.bounded(int(prefixes.size()))] + shown + separator + comment;
        }
        lines << ""
              << "Thanks,"
              << "Alex";
        const QString notes = lines.join('\n');
        const QList<LineMark> marks = markerlist::mark_lines(notes, delimiter);

        // Every line the edits wrote, if left unmarked, gives a clean note's
        // marker.
        const auto check = [&](const QList<markerlist::Edit> &edits, const QString &what) {
            const QString fixed = markerlist::edited(notes, edits);
            QList<std::pair<qsizetype, qsizetype>> written; // where, in the fixed text
            qsizetype moved = 0;
            for (const markerlist::Edit &edit : edits) {
                written.append({edit.begin + moved, edit.begin + moved + edit.text.size()});
                moved += edit.text.size() - edit.length;
            }
            const QList<LineMark> now = markerlist::mark_lines(fixed, delimiter);
            for (const LineMark &mark : now) {
                const bool wrote = std::any_of(written.cbegin(), written.cend(), [&](auto span) {
                    return span.first <= mark.begin + mark.length && span.second >= mark.begin;
                });
                if (!wrote || mark.kind != markerlist::LineKind::marker
                    || markerlist::needs_a_look(mark))
                    continue;
                const QString field = fixed.mid(mark.field_begin, mark.field_length);
                const QString comment = fixed.mid(mark.comment_begin, mark.comment_length);
                const QStringList meant = clean.values(field);
                const bool whole = std::any_of(meant.cbegin(), meant.cend(), [&](const QString &c) {
                    return comment.endsWith(c);
                });
                const bool clean_start = comment.isEmpty()
                    || (!separator_starts.contains(comment.front())
                        && comment.front().category() != QChar::Other_Format
                        && comment.front().category() != QChar::Other_Control);
                QVERIFY2(whole && clean_start,
                         qPrintable(what + " leaves unmarked \""
                                    + fixed.mid(mark.begin, mark.length) + "\" in:\n" + notes));
            }
        };
        for (const Fix &fix : markerlist::fixes_for_all(notes, marks, delimiter)) {
            ++fixes_made;
            // A line deleted writes no line.
            if (fix.kind == FixKind::delete_line || fix.kind == FixKind::delete_quoted
                || fix.kind == FixKind::delete_this_line)
                continue;
            check(fix.edits, "a fix of kind " + QString::number(int(fix.kind)));
            if (QTest::currentTestFailed())
                return;
            left_marked
                += markerlist::summarize_marks(markerlist::edited(notes, fix.edits), delimiter)
                       .lines_to_look_at();
            const Fix all = markerlist::all_alike(notes, marks, fix, delimiter);
            check(all.edits, "the fix-all of kind " + QString::number(int(fix.kind)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    // The notes were damaged enough to need fixes, and the fixes did.
    QVERIFY2(fixes_made > 5000, qPrintable(QString::number(fixes_made)));
    QVERIFY(left_marked > 0);
}

QTEST_GUILESS_MAIN(TestLineFixes)
#include "tst_line_fixes.moc"
