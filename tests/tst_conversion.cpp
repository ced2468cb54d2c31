#include "formats/avid_marker_list.h"
#include "formats/format_settings.h"
#include "notes/marker_reading.h"
#include "timecode/characters.h"

#include <QTest>

namespace {

const QString stamp = QStringLiteral("250307");

// The marker line the default settings give: track V1, colour white.
QString marker(const QString &timecode, const QString &comment)
{
    return stamp + "_Notes\t" + timecode + "\tV1\twhite\t" + comment + "\t1";
}

QString chars(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t u : units)
        text += QChar(u);
    return text;
}

// Written out from the definition of white space, independently of the code.
const QString white_space_set
    = chars({0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,
             0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
             0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000});

const QString line_boundary_set
    = chars({0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x85, 0x2028, 0x2029});

} // namespace

class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    void trims_exactly_the_white_space_set();
    void splits_at_exactly_the_line_boundaries();
    void is_blank_data();
    void is_blank();
    void resolve_track_data();
    void resolve_track();
    void resolve_delimiter_data();
    void resolve_delimiter();
    void date_stamp_data();
    void date_stamp();
    void marker_line_has_six_fields_in_order();
    void build_marker_lines_data();
    void build_marker_lines();
    void writes_a_marker_as_long_as_its_range_lasts_data();
    void writes_a_marker_as_long_as_its_range_lasts();
};

void TestConversion::trims_exactly_the_white_space_set()
{
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c {char16_t(u)};
        const bool expected = white_space_set.contains(c);
        const QString padded = QString(c) + c + "a " + c + "b" + c;
        const QString want = expected ? "a " + QString(c) + "b" : padded;
        if (markerlist::trimmed(padded) != want || markerlist::is_white_space(c) != expected)
            QFAIL(qPrintable(QString::asprintf("U+%04X is handled as %s", unsigned(u),
                                               expected ? "text" : "white space")));
    }
}

void TestConversion::splits_at_exactly_the_line_boundaries()
{
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c {char16_t(u)};
        if (c == u'|')
            continue;
        const bool boundary = line_boundary_set.contains(c);
        const QStringList lines = markerlist::build_marker_lines("01 | a" + QString(c) + "02 | b",
                                                                 "V1", " | ", "white", stamp);
        if (lines.size() != (boundary ? 2 : 1))
            QFAIL(qPrintable(
                QString::asprintf("U+%04X: %d marker lines", unsigned(u), int(lines.size()))));
    }
}

void TestConversion::is_blank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("spaces and blank lines") << "  \n\n \r\n\t " << true;
    QTest::newRow("separators Qt does not trim") << chars({0x1C, 0x1F, 0x2029, 0x3000}) << true;
    QTest::newRow("one character") << "\n x \n" << false;
    QTest::newRow("zero-width space is text") << chars({0x200B}) << false;
}

void TestConversion::is_blank()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(markerlist::is_blank(text), blank);
}

void TestConversion::resolve_track_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("track");

    QTest::newRow("empty gives V1") << ""
                                    << "V1";
    QTest::newRow("white space gives V1") << " \t" + chars({0x1F, 0xA0}) << "V1";
    QTest::newRow("trimmed") << "  A2 "
                             << "A2";
    QTest::newRow("inner space kept") << " V 3 "
                                      << "V 3";
}

void TestConversion::resolve_track()
{
    QFETCH(QString, raw);
    QFETCH(QString, track);
    QCOMPARE(markerlist::resolve_track(raw), track);
}

void TestConversion::resolve_delimiter_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("delimiter");

    QTest::newRow("empty gives the default") << ""
                                             << " | ";
    QTest::newRow("one space gives the default") << " "
                                                 << " | ";
    QTest::newRow("spaces only give the default") << "    "
                                                  << " | ";
    QTest::newRow("tab gives the default") << "\t"
                                           << " | ";
    QTest::newRow("space bar space gives the bare bar") << " | "
                                                        << "|";
    QTest::newRow("bare bar") << "|"
                              << "|";
    QTest::newRow("space dash space gives the bare dash") << " - "
                                                          << "-";
    QTest::newRow("longer delimiter keeps inner space") << " -- > "
                                                        << "-- >";
}

void TestConversion::resolve_delimiter()
{
    QFETCH(QString, raw);
    QFETCH(QString, delimiter);
    QCOMPARE(markerlist::resolve_delimiter(raw), delimiter);
}

void TestConversion::date_stamp_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stamp");

    QTest::newRow("leading zeros") << QDate(2025, 3, 7) << "250307";
    QTest::newRow("two-digit parts") << QDate(2026, 12, 14) << "261214";
    QTest::newRow("year with zero tens") << QDate(2009, 11, 30) << "091130";
    QTest::newRow("turn of the century") << QDate(2000, 1, 1) << "000101";
    QTest::newRow("last century") << QDate(1999, 10, 5) << "991005";
}

void TestConversion::date_stamp()
{
    QFETCH(QDate, date);
    QFETCH(QString, stamp);
    QCOMPARE(markerlist::date_stamp(date), stamp);
}

void TestConversion::marker_line_has_six_fields_in_order()
{
    const QStringList lines = markerlist::build_marker_lines("01:02:03:04 | Trim the head", "A2",
                                                             " | ", "magenta", "091130");
    QCOMPARE(lines, QStringList {"091130_Notes\t01:02:03:04\tA2\tmagenta\tTrim the head\t1"});
}

void TestConversion::build_marker_lines_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("delimiter_field");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("worked example")
        << "Hi all, notes below:\n"
           "01:02:03:04 | Trim the head\n"
           "01:05:00:12 | Grade: warmer | less red\n"
           "Thanks"
        << ""
        << QStringList {marker("01:02:03:04", "Trim the head"),
                        marker("01:05:00:12", "Grade: warmer | less red")};

    const QString bare_and_spaced = "01:00:00:00|bare\n01:00:01:00 | spaced";
    QTest::newRow("default delimiter needs its spaces")
        << bare_and_spaced << "" << QStringList {marker("01:00:01:00", "spaced")};
    QTest::newRow("spaces-only field is the default")
        << bare_and_spaced << " " << QStringList {marker("01:00:01:00", "spaced")};
    QTest::newRow("space bar space matches with and without spaces")
        << bare_and_spaced << " | "
        << QStringList {marker("01:00:00:00", "bare"), marker("01:00:01:00", "spaced")};
    QTest::newRow("bare bar") << bare_and_spaced << "|"
                              << QStringList {marker("01:00:00:00", "bare"),
                                              marker("01:00:01:00", "spaced")};

    QTest::newRow("only the first occurrence splits")
        << "01:00:00:00 - cut - maybe - not"
        << " - " << QStringList {marker("01:00:00:00", "cut - maybe - not")};
    QTest::newRow("delimiter is plain text, not a pattern")
        << "01:00:00:00 .* dot star\n01:00:01:00 | x\n01:00:02:00 ab c"
        << ".*" << QStringList {marker("01:00:00:00", "dot star")};
    QTest::newRow("delimiter is case-sensitive")
        << "01:00:00:00 note lower\n01:00:01:00 NOTE upper"
        << "NOTE" << QStringList {marker("01:00:01:00", "upper")};

    QTest::newRow("empty timecode and empty comment are written")
        << "01:00:00:00 | first\n | no timecode\n01:00:02:00 | \n01:00:03:00 | last"
        << ""
        << QStringList {marker("01:00:00:00", "first"), marker("", "no timecode"),
                        marker("01:00:02:00", ""), marker("01:00:03:00", "last")};
    // The default delimiter's spaces belong to the note even on the first
    // and the last line of the notes.
    QTest::newRow("empty comment on the last line")
        << "01:00:00:00 | a\n01:00:02:00 | "
        << "" << QStringList {marker("01:00:00:00", "a"), marker("01:00:02:00", "")};
    QTest::newRow("empty timecode on the first line")
        << " | no timecode\n01:00:01:00 | b"
        << "" << QStringList {marker("", "no timecode"), marker("01:00:01:00", "b")};
    QTest::newRow("empty fields first and last with crlf")
        << " | no timecode\r\n01:00:01:00 | b\r\n01:00:02:00 | \r\n"
        << ""
        << QStringList {marker("", "no timecode"), marker("01:00:01:00", "b"),
                        marker("01:00:02:00", "")};
    QTest::newRow("empty fields first and last among blank lines")
        << "\n \n | no timecode\n01:00:02:00 | \n\n"
        << "" << QStringList {marker("", "no timecode"), marker("01:00:02:00", "")};
    QTest::newRow("the delimiter alone is a note with both fields empty")
        << " | "
        << "" << QStringList {marker("", "")};
    QTest::newRow("tab inside a comment is kept")
        << "01:00:00:00 | left\tright"
        << "" << QStringList {marker("01:00:00:00", "left\tright")};
    QTest::newRow("crlf is one boundary")
        << "01:00:00:00 | a\r\n\r\n01:00:01:00 | b\r\n"
        << "" << QStringList {marker("01:00:00:00", "a"), marker("01:00:01:00", "b")};
    QTest::newRow("lone cr is a boundary")
        << "01:00:00:00 | a\r01:00:01:00 | b"
        << "" << QStringList {marker("01:00:00:00", "a"), marker("01:00:01:00", "b")};
    QTest::newRow("blank lines and spaces around the notes")
        << "\n\n   01:00:00:00 | a   \n\n\n"
        << "" << QStringList {marker("01:00:00:00", "a")};
    QTest::newRow("white space Qt misses is trimmed from fields")
        << "01:00:00:00" + chars({0x1F, 0xA0}) + "|" + chars({0x3000, 0x1F}) + "note"
            + chars({0x202F, 0x1F}) + "\n"
        << "|" << QStringList {marker("01:00:00:00", "note")};
    QTest::newRow("inner white space of a field is kept")
        << "01:00:00:00 | a" + chars({0x1F}) + "b  c"
        << "" << QStringList {marker("01:00:00:00", "a" + chars({0x1F}) + "b  c")};
    QTest::newRow("byte-order marks are text, not white space")
        << chars({0xFEFF}) + "01:00:00:00 | a" + chars({0xFFFE}) << ""
        << QStringList {marker(chars({0xFEFF}) + "01:00:00:00", "a" + chars({0xFFFE}))};
    QTest::newRow("no line holds the delimiter") << "Hi all,\n01:00:00:00 - wrong delimiter\nThanks"
                                                 << "" << QStringList {};
    QTest::newRow("duplicates stay, in order")
        << "01:00:00:00 | same\n01:00:01:00 | other\n01:00:00:00 | same"
        << ""
        << QStringList {marker("01:00:00:00", "same"), marker("01:00:01:00", "other"),
                        marker("01:00:00:00", "same")};
    QTest::newRow("non-ASCII text is kept")
        << "01:00:00:00 → Farbe wärmer ✓ 😀"
        << "→" << QStringList {marker("01:00:00:00", "Farbe wärmer ✓ 😀")};
}

void TestConversion::build_marker_lines()
{
    QFETCH(QString, notes);
    QFETCH(QString, delimiter_field);
    QFETCH(QStringList, expected);

    const QString delimiter = markerlist::resolve_delimiter(delimiter_field);
    QCOMPARE(markerlist::build_marker_lines(notes, markerlist::resolve_track(""), delimiter,
                                            "white", stamp),
             expected);
}

void TestConversion::writes_a_marker_as_long_as_its_range_lasts_data()
{
    QTest::addColumn<markerlist::FrameRate>("rate");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("timecode"); // as written
    QTest::addColumn<QString>("length"); // the last field

    using R = markerlist::FrameRate;
    QTest::newRow("a range that lasts") << R::fps_25 << "01:00:10:00 - 01:00:12:00 | Music"
                                        << "01:00:10:00"
                                        << "50";
    QTest::newRow("a range of one frame") << R::fps_25 << "01:00:10:00 to 01:00:10:01 | Music"
                                          << "01:00:10:00"
                                          << "1";
    // Any other field longer than a timecode is written whole, one frame long.
    QTest::newRow("a timecode in brackets") << R::fps_25 << "[01:00:00:00] | Trim"
                                            << "[01:00:00:00]"
                                            << "1";
    QTest::newRow("a range whose end comes before its start")
        << R::fps_25 << "01:00:02:00 - 01:00:01:00 | x"
        << "01:00:02:00 - 01:00:01:00"
        << "1";
    QTest::newRow("a range that ends where it starts")
        << R::fps_25 << "01:00:02:00 - 01:00:02:00 | x"
        << "01:00:02:00 - 01:00:02:00"
        << "1";
    QTest::newRow("a range with the rate unset") << R::unset << "01:00:10:00 - 01:00:12:00 | Music"
                                                 << "01:00:10:00 - 01:00:12:00"
                                                 << "1";
}

void TestConversion::writes_a_marker_as_long_as_its_range_lasts()
{
    QFETCH(markerlist::FrameRate, rate);
    QFETCH(QString, line);
    QFETCH(QString, timecode);
    QFETCH(QString, length);

    const QStringList fields
        = markerlist::build_marker_lines(line, "V1", " | ", "white", stamp, rate)
              .value(0)
              .split('\t');
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields[1], timecode);
    QCOMPARE(fields[5], length);
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
