#include "resolve_edl.h"

#include "notes/marker_reading.h"
#include "timecode/timecode_reading.h"

#include <map>
#include <utility>

namespace markerlist {

namespace {

// One frame's marker: its notes in note order, and the longest length.
struct FrameMarker
{
    QStringList notes;
    qint64 length = 1;
};

// The first character, whole where it takes two UTF-16 units.
char32_t first_character(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? U'\0' : char32_t(text[0].unicode());
}

// What Resolve reads of a marker's line: the note ends at the first "|",
// and a line that starts with a digit is read as an event. A "|" becomes
// "/", and a note that starts with a digit gets "- " before it: any digit,
// "٣" or "５" as "3", since nothing tells which of them Resolve reads as one.
QString note_for_resolve(const QString &note)
{
    QString read = note;
    read.replace(u'|', u'/');
    if (!read.isEmpty() && QChar::isDigit(first_character(read)))
        read.prepend(QStringLiteral("- "));
    return read;
}

} // namespace

QString resolve_color(const QString &avid_color)
{
    static const std::pair<const char16_t *, const char16_t *> colors[] = {
        {u"red", u"Red"},     {u"green", u"Green"},     {u"blue", u"Blue"}, {u"yellow", u"Yellow"},
        {u"cyan", u"Cyan"},   {u"magenta", u"Fuchsia"}, // the nearest: Resolve has no magenta
        {u"black", u"Cocoa"}, // Resolve has no black: its darkest
        {u"white", u"Cream"}, // nor white: its lightest
    };
    for (const auto &[avid, resolve] : colors) {
        if (avid_color == QStringView(avid))
            return QString::fromUtf16(resolve);
    }
    return QStringLiteral("Blue"); // the form offers no other colour
}

ResolveEdl build_resolve_edl(const QString &text, const QString &delimiter, const QString &color,
                             const QString &date_str, FrameRate rate)
{
    ResolveEdl edl;
    std::map<qint64, FrameMarker> frames;
    for_each_marker(text, delimiter, rate,
                    [&](QStringView timecode, QStringView comment, qint64 length) {
                        const std::optional<qint64> frame = frame_of_timecode(timecode, rate);
                        if (!frame) {
                            ++edl.unplaced;
                            return;
                        }
                        FrameMarker &marker = frames[*frame];
                        marker.notes.append(comment.toString());
                        marker.length = std::max(marker.length, length);
                    });
    edl.events = qsizetype(frames.size());
    if (rate == FrameRate::unset || edl.unplaced > 0 || edl.events > most_edl_events)
        return edl;

    const bool drop_frame = dropped_each_minute(rate) > 0;
    const QChar before_frames = drop_frame ? u';' : u':';
    const QString name = date_str + QStringLiteral("_Notes");
    const QString resolve = resolve_color(color);
    edl.lines << QStringLiteral("TITLE: ") + name
              << (drop_frame ? QStringLiteral("FCM: DROP FRAME")
                             : QStringLiteral("FCM: NON-DROP FRAME"))
              << QString();
    int event = 0;
    for (const auto &[frame, marker] : frames) {
        // As Resolve's own exports have it: the event is one frame, the
        // marker's length is in "|D:" alone, and the event line ends with two
        // spaces.
        const QString in = timecode_text(clock_of(frame, rate), before_frames);
        const QString out = timecode_text(clock_of(frame + 1, rate), before_frames);
        // Event, reel, track, cut; source in and out, record in and out.
        edl.lines << QString::asprintf("%03d  001      V     C        ", ++event) + in + u' ' + out
                + u' ' + in + u' ' + out + QStringLiteral("  ")
                  << note_for_resolve(marker.notes.join(QStringLiteral("; ")))
                + QStringLiteral(" |C:ResolveColor") + resolve + QStringLiteral(" |M:") + name
                + QStringLiteral(" |D:") + QString::number(marker.length)
                  << QString();
    }
    // And a blank line at the end, after the last marker's line break.
    edl.lines << QString();
    return edl;
}

} // namespace markerlist
