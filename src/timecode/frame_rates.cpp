/*
 * Converts between timecode labels and frame counts, counting labels at the nominal rate and then
 * correcting for those drop frame skips. Text goes through clock_in to a Clock, frame_of checks
 * that against the rate and counts its frames, and clock_of with timecode_text leads back to text.
 * clock_in checks only the form, so the groups' ranges rest on frame_of. No state is kept between
 * calls.
 */
#include "frame_rates.h"

#include "characters.h"

namespace markerlist {

int nominal_frames(FrameRate rate)
{
    switch (rate) {
    case FrameRate::unset:
        return 0;
    case FrameRate::fps_23_976:
    case FrameRate::fps_24:
        return 24;
    case FrameRate::fps_25:
        return 25;
    case FrameRate::fps_29_97_drop:
    case FrameRate::fps_29_97:
    case FrameRate::fps_30:
        return 30;
    case FrameRate::fps_48:
        return 48;
    case FrameRate::fps_50:
        return 50;
    case FrameRate::fps_59_94_drop:
    case FrameRate::fps_59_94:
    case FrameRate::fps_60:
        return 60;
    }
    return 0;
}

int dropped_each_minute(FrameRate rate)
{
    switch (rate) {
    case FrameRate::fps_29_97_drop:
        return 2;
    case FrameRate::fps_59_94_drop:
        return 4;
    default:
        return 0;
    }
}

// At 29.97 drop frame, 2592000 labels less 2592 skipped ones leave 2589408 frames.
qint64 frames_a_day(FrameRate rate)
{
    // 24 hours of minutes, of which drop frame shortens 9 in each 10.
    return qint64(24) * 60 * 60 * nominal_frames(rate)
        - qint64(24) * 6 * 9 * dropped_each_minute(rate);
}

std::optional<qint64> frame_of(const Clock &clock, FrameRate rate)
{
    const int nominal = nominal_frames(rate);
    const int dropped = dropped_each_minute(rate);
    if (nominal == 0 || clock.hours < 0 || clock.hours > 23 || clock.minutes < 0
        || clock.minutes > 59 || clock.seconds < 0 || clock.seconds > 59 || clock.frames < 0
        || clock.frames >= nominal)
        return std::nullopt;
    // Without this, 00:01:00;00 at 29.97 drop frame would count as 1798, the frame of 00:00:59;28.
    if (dropped > 0 && clock.seconds == 0 && clock.minutes % 10 != 0 && clock.frames < dropped)
        return std::nullopt; // a label drop frame skips
    const qint64 minutes = qint64(clock.hours) * 60 + clock.minutes;
    const qint64 labels = (minutes * 60 + clock.seconds) * nominal + clock.frames;
    // Takes off the drops of each minute begun so far, bar every tenth: 00:01:00;02 is label 1802,
    // less 2, so frame 1800, right after 00:00:59;29.
    return labels - dropped * (minutes - minutes / 10);
}

Clock clock_of(qint64 frame, FrameRate rate)
{
    const int nominal = nominal_frames(rate);
    const int dropped = dropped_each_minute(rate);
    if (nominal == 0)
        return {};
    qint64 labels = frame;
    if (dropped > 0) {
        // Each ten minutes hold the labels of ten, less nine minutes' drops;
        // after the first minute of the ten, each minute lacks its first labels.
        const qint64 a_minute = qint64(60) * nominal - dropped;
        const qint64 ten_minutes = qint64(600) * nominal - 9 * dropped;
        const qint64 tens = frame / ten_minutes;
        const qint64 into = frame % ten_minutes;
        labels += 9 * dropped * tens;
        // The first minute of the ten is full, so drops start after it, and the + 1 counts the
        // minute being entered: at 29.97 drop frame, frame 1800 gets 2 labels back and reads
        // 00:01:00;02.
        if (into >= qint64(60) * nominal)
            labels += dropped * ((into - qint64(60) * nominal) / a_minute + 1);
    }
    Clock clock;
    clock.frames = int(labels % nominal);
    const qint64 seconds = labels / nominal;
    clock.seconds = int(seconds % 60);
    clock.minutes = int(seconds / 60 % 60);
    // Hours don't wrap at 24, so a frame past the day gives a label that frame_of refuses.
    clock.hours = int(seconds / 3600);
    return clock;
}

std::optional<Clock> clock_in(QStringView timecode)
{
    // Keeps each fixed index below, up to 10, inside the text.
    if (timecode.size() != 11)
        return std::nullopt;
    const auto two = [timecode](qsizetype at) {
        const QChar tens = timecode[at];
        const QChar ones = timecode[at + 1];
        // -1 marks a pair that isn't two digits; the check below turns it into no clock.
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return -1;
        return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    };
    const Clock clock {two(0), two(3), two(6), two(9)};
    if (clock.hours < 0 || clock.minutes < 0 || clock.seconds < 0 || clock.frames < 0
        || timecode[2] != u':' || timecode[5] != u':'
        || (timecode[8] != u':' && timecode[8] != u';'))
        return std::nullopt;
    return clock;
}

QString timecode_text(const Clock &clock, QChar before_frames)
{
    return QString::asprintf("%02d:%02d:%02d", clock.hours, clock.minutes, clock.seconds)
        + before_frames + QString::asprintf("%02d", clock.frames);
}

std::optional<qint64> offset_frames(QStringView typed, FrameRate rate)
{
    QStringView offset = trimmed_view(typed);
    int sign = 1;
    if (offset.startsWith(u'+') || offset.startsWith(u'-')) {
        sign = offset.startsWith(u'-') ? -1 : 1;
        // Only one sign is taken off: a second leaves twelve characters, which clock_in refuses.
        offset = trimmed_view(offset.sliced(1));
    }
    const std::optional<Clock> clock = clock_in(offset);
    if (!clock)
        return std::nullopt;
    const std::optional<qint64> frames = frame_of(*clock, rate);
    if (!frames)
        return std::nullopt;
    return sign * *frames;
}

} // namespace markerlist
