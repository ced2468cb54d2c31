#include "timecode/frame_rates.h"

#include <QTest>

using markerlist::Clock;
using markerlist::FrameRate;

Q_DECLARE_METATYPE(FrameRate)

namespace {

// The label after this one, as a clock ticks at the rate: the frames carry
// into the seconds at the nominal frames, and at drop frame the first
// labels of each minute not divisible by ten are skipped.
Clock next_label(Clock clock, int nominal, int dropped)
{
    if (++clock.frames < nominal)
        return clock;
    clock.frames = 0;
    if (++clock.seconds == 60) {
        clock.seconds = 0;
        if (++clock.minutes == 60) {
            clock.minutes = 0;
            ++clock.hours;
        }
        if (clock.minutes % 10 != 0)
            clock.frames = dropped;
    }
    return clock;
}

QString text_of(const Clock &clock)
{
    return QString::asprintf("%02d:%02d:%02d:%02d", clock.hours, clock.minutes, clock.seconds,
                             clock.frames);
}

} // namespace

class TestFrameRates : public QObject
{
    Q_OBJECT

private slots:
    void counts_known_frames_data();
    void counts_known_frames();
    void names_no_frame_for_labels_the_rate_lacks_data();
    void names_no_frame_for_labels_the_rate_lacks();
    void counts_each_label_of_the_day_as_a_clock_ticks_data();
    void counts_each_label_of_the_day_as_a_clock_ticks();
};

void TestFrameRates::counts_known_frames_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QList<int>>("clock");
    QTest::addColumn<qint64>("frame");

    // SMPTE 12M drop frame: 108,000 labels an hour less 108 skipped.
    QTest::newRow("29.97 DF, an hour")
        << FrameRate::fps_29_97_drop << QList<int> {1, 0, 0, 0} << qint64(107892);
    QTest::newRow("29.97 DF, ten minutes")
        << FrameRate::fps_29_97_drop << QList<int> {0, 10, 0, 0} << qint64(17982);
    QTest::newRow("29.97 DF, the first label of minute one")
        << FrameRate::fps_29_97_drop << QList<int> {0, 1, 0, 2} << qint64(1800);
    QTest::newRow("29.97 DF, the last of minute zero")
        << FrameRate::fps_29_97_drop << QList<int> {0, 0, 59, 29} << qint64(1799);
    QTest::newRow("29.97 DF, the day's last")
        << FrameRate::fps_29_97_drop << QList<int> {23, 59, 59, 29} << qint64(2589407);
    QTest::newRow("59.94 DF, an hour")
        << FrameRate::fps_59_94_drop << QList<int> {1, 0, 0, 0} << qint64(215784);
    QTest::newRow("59.94 DF, the first label of minute one")
        << FrameRate::fps_59_94_drop << QList<int> {0, 1, 0, 4} << qint64(3600);
    QTest::newRow("29.97 non-drop, an hour")
        << FrameRate::fps_29_97 << QList<int> {1, 0, 0, 0} << qint64(108000);
    QTest::newRow("23.976, an hour")
        << FrameRate::fps_23_976 << QList<int> {1, 0, 0, 0} << qint64(86400);
    QTest::newRow("25, an hour and a frame")
        << FrameRate::fps_25 << QList<int> {1, 0, 0, 1} << qint64(90001);
    QTest::newRow("50, the day's last")
        << FrameRate::fps_50 << QList<int> {23, 59, 59, 49} << qint64(4319999);
    QTest::newRow("60, a minute") << FrameRate::fps_60 << QList<int> {0, 1, 0, 0} << qint64(3600);
}

void TestFrameRates::counts_known_frames()
{
    QFETCH(FrameRate, rate);
    QFETCH(QList<int>, clock);
    QFETCH(qint64, frame);

    const Clock label {clock[0], clock[1], clock[2], clock[3]};
    QCOMPARE(markerlist::frame_of(label, rate), std::optional<qint64>(frame));
    QCOMPARE(text_of(markerlist::clock_of(frame, rate)), text_of(label));
}

void TestFrameRates::names_no_frame_for_labels_the_rate_lacks_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<QList<int>>("clock");
    QTest::addColumn<bool>("names_a_frame");

    QTest::newRow("25: frame 24") << FrameRate::fps_25 << QList<int> {1, 2, 3, 24} << true;
    QTest::newRow("25: frame 25") << FrameRate::fps_25 << QList<int> {1, 2, 3, 25} << false;
    QTest::newRow("23.976: frame 23") << FrameRate::fps_23_976 << QList<int> {0, 0, 0, 23} << true;
    QTest::newRow("23.976: frame 24") << FrameRate::fps_23_976 << QList<int> {0, 0, 0, 24} << false;
    QTest::newRow("59.94: frame 59") << FrameRate::fps_59_94 << QList<int> {0, 0, 0, 59} << true;
    QTest::newRow("59.94: frame 60") << FrameRate::fps_59_94 << QList<int> {0, 0, 0, 60} << false;
    QTest::newRow("29.97 DF: minute one, frame 0")
        << FrameRate::fps_29_97_drop << QList<int> {0, 1, 0, 0} << false;
    QTest::newRow("29.97 DF: minute one, frame 1")
        << FrameRate::fps_29_97_drop << QList<int> {0, 1, 0, 1} << false;
    QTest::newRow("29.97 DF: minute one, frame 2")
        << FrameRate::fps_29_97_drop << QList<int> {0, 1, 0, 2} << true;
    QTest::newRow("29.97 DF: minute one, second one, frame 0")
        << FrameRate::fps_29_97_drop << QList<int> {0, 1, 1, 0} << true;
    QTest::newRow("29.97 DF: minute ten, frame 0")
        << FrameRate::fps_29_97_drop << QList<int> {0, 10, 0, 0} << true;
    QTest::newRow("29.97 DF: minute 59, frame 1")
        << FrameRate::fps_29_97_drop << QList<int> {1, 59, 0, 1} << false;
    QTest::newRow("29.97 non-drop: minute one, frame 0")
        << FrameRate::fps_29_97 << QList<int> {0, 1, 0, 0} << true;
    QTest::newRow("59.94 DF: minute one, frame 3")
        << FrameRate::fps_59_94_drop << QList<int> {0, 1, 0, 3} << false;
    QTest::newRow("59.94 DF: minute one, frame 4")
        << FrameRate::fps_59_94_drop << QList<int> {0, 1, 0, 4} << true;
    QTest::newRow("hour 23") << FrameRate::fps_25 << QList<int> {23, 0, 0, 0} << true;
    QTest::newRow("hour 24") << FrameRate::fps_25 << QList<int> {24, 0, 0, 0} << false;
    QTest::newRow("minute 60") << FrameRate::fps_25 << QList<int> {0, 60, 0, 0} << false;
    QTest::newRow("second 60") << FrameRate::fps_25 << QList<int> {0, 0, 60, 0} << false;
    QTest::newRow("a rate unset") << FrameRate::unset << QList<int> {0, 0, 0, 0} << false;
}

void TestFrameRates::names_no_frame_for_labels_the_rate_lacks()
{
    QFETCH(FrameRate, rate);
    QFETCH(QList<int>, clock);
    QFETCH(bool, names_a_frame);

    const Clock label {clock[0], clock[1], clock[2], clock[3]};
    QCOMPARE(markerlist::frame_of(label, rate).has_value(), names_a_frame);
}

void TestFrameRates::counts_each_label_of_the_day_as_a_clock_ticks_data()
{
    QTest::addColumn<FrameRate>("rate");
    QTest::addColumn<int>("nominal");
    QTest::addColumn<int>("dropped");

    QTest::newRow("23.976") << FrameRate::fps_23_976 << 24 << 0;
    QTest::newRow("24") << FrameRate::fps_24 << 24 << 0;
    QTest::newRow("25") << FrameRate::fps_25 << 25 << 0;
    QTest::newRow("29.97 drop frame") << FrameRate::fps_29_97_drop << 30 << 2;
    QTest::newRow("29.97 non-drop") << FrameRate::fps_29_97 << 30 << 0;
    QTest::newRow("30") << FrameRate::fps_30 << 30 << 0;
    QTest::newRow("48") << FrameRate::fps_48 << 48 << 0;
    QTest::newRow("50") << FrameRate::fps_50 << 50 << 0;
    QTest::newRow("59.94 drop frame") << FrameRate::fps_59_94_drop << 60 << 4;
    QTest::newRow("59.94 non-drop") << FrameRate::fps_59_94 << 60 << 0;
    QTest::newRow("60") << FrameRate::fps_60 << 60 << 0;
}

// Both directions, at every frame of the day, against a clock that ticks.
void TestFrameRates::counts_each_label_of_the_day_as_a_clock_ticks()
{
    QFETCH(FrameRate, rate);
    QFETCH(int, nominal);
    QFETCH(int, dropped);

    QCOMPARE(markerlist::nominal_frames(rate), nominal);
    QCOMPARE(markerlist::dropped_each_minute(rate), dropped);
    Clock ticking;
    qint64 frame = 0;
    for (; ticking.hours < 24; ++frame, ticking = next_label(ticking, nominal, dropped)) {
        const std::optional<qint64> counted = markerlist::frame_of(ticking, rate);
        if (!counted || *counted != frame || !(markerlist::clock_of(frame, rate) == ticking))
            QFAIL(qPrintable(QString("frame %1, %2: counted %3, labelled %4")
                                 .arg(frame)
                                 .arg(text_of(ticking))
                                 .arg(counted ? QString::number(*counted) : QString("none"))
                                 .arg(text_of(markerlist::clock_of(frame, rate)))));
    }
    QCOMPARE(frame, markerlist::frames_a_day(rate));
}

QTEST_APPLESS_MAIN(TestFrameRates)
#include "tst_frame_rates.moc"
