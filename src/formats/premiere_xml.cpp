/*
 * Reads the notes into markers with frame numbers, then writes them as the text lines of an xmeml
 * sequence. Reading is finished before writing starts, because a single marker without a frame
 * stops the writing, and because the sequence's start and duration depend on all the markers.
 * Frames stay absolute until a marker is written, when the start is taken off. The calls that
 * escape text share one record of unwritable characters, which fills the result's list as they go.
 */
#include "premiere_xml.h"

#include "notes/marker_reading.h"
#include "timecode/characters.h"
#include "timecode/timecode_reading.h"

#include <algorithm>
#include <bitset>
#include <optional>

namespace markerlist {

namespace {

struct Marker
{
    // Absolute, as the timecode names it, not counted from the sequence's start.
    qint64 frame = 0;
    qint64 length = 1;
    QString note;
};

// XML 1.0's Char, for one UTF-16 unit, with a surrogate whole only beside
// its other half.
bool xml_holds(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    // Each half of a pair is judged by its neighbour, so a valid pair passes twice, once per half.
    if (QChar::isHighSurrogate(c))
        return at + 1 < text.size() && text[at + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return at > 0 && text[at - 1].isHighSurrogate();
    return c != 0xFFFE && c != 0xFFFF;
}

// The characters XML can't hold, each once, in the order found.
struct Unwritable
{
    // Refers to the result's own list, so the PremiereXml must outlive this record.
    QList<char16_t> &found;
    // One bit for each UTF-16 unit, so testing for a repeat costs the same however many were
    // found.
    std::bitset<0x10000> seen;
};

// The text as XML holds it in an element: "&", "<" and ">" escaped, and
// what it can't hold made U+FFFD.
QString escaped(QStringView text, Unwritable &unwritable, bool &any)
{
    QString written;
    // Only a lower bound: escapes make the text longer, and it may still grow.
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!xml_holds(text, i)) {
            if (!unwritable.seen[c.unicode()]) {
                unwritable.seen[c.unicode()] = true;
                unwritable.found.append(c.unicode());
            }
            // Set on repeats too, and never cleared here, so one flag can gather a marker's
            // comment and name.
            any = true;
            written += QChar(QChar::ReplacementCharacter);
        } else if (c == u'&') {
            written += QLatin1String("&amp;");
        } else if (c == u'<') {
            written += QLatin1String("&lt;");
        } else if (c == u'>') {
            written += QLatin1String("&gt;");
        } else {
            written += c;
        }
    }
    return written;
}

// The note cut to the name's length, at a space where there is one, with
// an ellipsis; never between the halves of a surrogate pair.
QString name_of(const QString &note)
{
    if (note.size() <= premiere_name_length)
        return note;
    // Leaves one unit for the ellipsis: a note of 50 is cut at 39, giving a name of 40 at most.
    qsizetype cut = premiere_name_length - 1;
    // A low surrogate as the first unit left out means its other half would end the name, so the
    // cut moves before the pair.
    if (note[cut].isLowSurrogate())
        --cut;
    const qsizetype space = note.lastIndexOf(u' ', cut);
    // A space at 20 or before would cost half the name, so a long word is cut through instead. The
    // -1 for no space at all ends up here too.
    if (space > premiere_name_length / 2)
        cut = space;
    // Trimmed as the note was, so that the name stays its start.
    return trimmed_view(QStringView(note).left(cut)).toString() + QChar(0x2026);
}

// A rate element, the timebase its nominal frames a second and NTSC where
// it runs 1000/1001 as fast.
void append_rate(QStringList &lines, const QString &indent, FrameRate rate)
{
    // Another rate that runs 1000/1001 as fast must be added here, or the file would claim the
    // full nominal speed.
    const bool ntsc = rate == FrameRate::fps_23_976 || rate == FrameRate::fps_29_97_drop
        || rate == FrameRate::fps_29_97 || rate == FrameRate::fps_59_94_drop
        || rate == FrameRate::fps_59_94;
    lines << indent + QStringLiteral("<rate>")
          << indent + QStringLiteral("\t<timebase>") + QString::number(nominal_frames(rate))
            + QStringLiteral("</timebase>")
          << indent
            + (ntsc ? QStringLiteral("\t<ntsc>TRUE</ntsc>")
                    : QStringLiteral("\t<ntsc>FALSE</ntsc>"))
          << indent + QStringLiteral("</rate>");
}

} // namespace

PremiereXml build_premiere_xml(const QString &text, const QString &delimiter,
                               const QString &date_str, FrameRate rate)
{
    PremiereXml xml;
    QList<Marker> markers;
    for_each_marker(text, delimiter, rate,
                    [&](QStringView timecode, QStringView comment, qint64 length) {
                        const std::optional<qint64> frame = frame_of_timecode(timecode, rate);
                        if (!frame) {
                            // Reading goes on after a failure, so that the caller gets the full
                            // count.
                            ++xml.unplaced;
                            return;
                        }
                        // The comment is only a view, so the marker keeps a copy that outlasts the
                        // callback.
                        markers.append({*frame, length, comment.toString()});
                    });
    // Set before the early return, so the count holds even when no lines are written.
    xml.markers = markers.size();
    if (rate == FrameRate::unset || xml.unplaced > 0)
        return xml;

    // The sequence starts at the hour of the earliest marker, as a
    // sequence for notes at 01:… starts at 01:00:00:00.
    const qint64 earliest = markers.isEmpty()
        ? 0
        : std::min_element(markers.cbegin(), markers.cend(), [](const Marker &a, const Marker &b) {
              return a.frame < b.frame;
          })->frame;
    // Only the hour is kept: an earliest marker at 01:59:10:00 gives a start of 01:00:00:00, so
    // that no in point is negative.
    const Clock start_clock {clock_of(earliest, rate).hours, 0, 0, 0};
    const qint64 start = frame_of(start_clock, rate).value_or(0);
    // At least 1, so that a list without markers still gives a sequence one frame long.
    qint64 duration = 1;
    // Takes the furthest end, not the last start, since a long range may outlast later markers.
    // With a start of 90000, a marker at 90100 lasting 50 frames needs 150.
    for (const Marker &marker : std::as_const(markers))
        duration = std::max(duration, marker.frame - start + marker.length);

    const bool drop_frame = dropped_each_minute(rate) > 0;
    QString start_text = timecode_text(start_clock, drop_frame ? u';' : u':');
    if (drop_frame)
        start_text.replace(u':', u';'); // as Premiere writes drop frame
    const QString name = date_str + QStringLiteral("_Notes");

    QStringList &lines = xml.lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<!DOCTYPE xmeml>") << QStringLiteral("<xmeml version=\"4\">")
          << QStringLiteral("\t<sequence id=\"sequence-1\">")
          << QStringLiteral("\t\t<duration>") + QString::number(duration)
            + QStringLiteral("</duration>");
    // The same rate is written for the sequence, its video format and its timecode, and must agree
    // in all three.
    append_rate(lines, QStringLiteral("\t\t"), rate);
    lines << QStringLiteral("\t\t<name>") + name + QStringLiteral("</name>")
          << QStringLiteral("\t\t<media>") << QStringLiteral("\t\t\t<video>")
          << QStringLiteral("\t\t\t\t<format>")
          << QStringLiteral("\t\t\t\t\t<samplecharacteristics>");
    append_rate(lines, QStringLiteral("\t\t\t\t\t\t"), rate);
    lines << QStringLiteral("\t\t\t\t\t\t<width>1920</width>")
          << QStringLiteral("\t\t\t\t\t\t<height>1080</height>")
          << QStringLiteral("\t\t\t\t\t\t<anamorphic>FALSE</anamorphic>")
          << QStringLiteral("\t\t\t\t\t\t<pixelaspectratio>square</pixelaspectratio>")
          << QStringLiteral("\t\t\t\t\t\t<fielddominance>none</fielddominance>")
          << QStringLiteral("\t\t\t\t\t</samplecharacteristics>")
          << QStringLiteral("\t\t\t\t</format>") << QStringLiteral("\t\t\t\t<track>")
          << QStringLiteral("\t\t\t\t\t<enabled>TRUE</enabled>")
          << QStringLiteral("\t\t\t\t\t<locked>FALSE</locked>")
          << QStringLiteral("\t\t\t\t</track>") << QStringLiteral("\t\t\t</video>")
          << QStringLiteral("\t\t\t<audio>")
          << QStringLiteral("\t\t\t\t<numOutputChannels>2</numOutputChannels>")
          << QStringLiteral("\t\t\t\t<format>")
          << QStringLiteral("\t\t\t\t\t<samplecharacteristics>")
          << QStringLiteral("\t\t\t\t\t\t<depth>16</depth>")
          << QStringLiteral("\t\t\t\t\t\t<samplerate>48000</samplerate>")
          << QStringLiteral("\t\t\t\t\t</samplecharacteristics>")
          << QStringLiteral("\t\t\t\t</format>") << QStringLiteral("\t\t\t\t<track>")
          << QStringLiteral("\t\t\t\t\t<enabled>TRUE</enabled>")
          << QStringLiteral("\t\t\t\t\t<locked>FALSE</locked>")
          << QStringLiteral("\t\t\t\t</track>") << QStringLiteral("\t\t\t</audio>")
          << QStringLiteral("\t\t</media>") << QStringLiteral("\t\t<timecode>");
    append_rate(lines, QStringLiteral("\t\t\t"), rate);
    // The text and the frame number both come from start_clock and name the same moment.
    lines << QStringLiteral("\t\t\t<string>") + start_text + QStringLiteral("</string>")
          << QStringLiteral("\t\t\t<frame>") + QString::number(start) + QStringLiteral("</frame>")
          << (drop_frame ? QStringLiteral("\t\t\t<displayformat>DF</displayformat>")
                         : QStringLiteral("\t\t\t<displayformat>NDF</displayformat>"))
          << QStringLiteral("\t\t</timecode>");
    // Shared by all markers, so that a character is listed once for the file and not once per
    // marker.
    Unwritable unwritable {xml.unwritable, {}};
    for (const Marker &marker : std::as_const(markers)) {
        bool holds_unwritable = false;
        const qint64 in = marker.frame - start;
        // The name is cut before it is escaped, so the cut can't split an "&amp;". A range's out
        // is the frame after its last: in 100 with length 50 gives 150.
        lines << QStringLiteral("\t\t<marker>")
              << QStringLiteral("\t\t\t<comment>")
                + escaped(marker.note, unwritable, holds_unwritable) + QStringLiteral("</comment>")
              << QStringLiteral("\t\t\t<name>")
                + escaped(name_of(marker.note), unwritable, holds_unwritable)
                + QStringLiteral("</name>")
              << QStringLiteral("\t\t\t<in>") + QString::number(in) + QStringLiteral("</in>")
              << QStringLiteral("\t\t\t<out>")
                + (marker.length > 1 ? QString::number(in + marker.length) : QStringLiteral("-1"))
                + QStringLiteral("</out>")
              << QStringLiteral("\t\t</marker>");
        // Adds one per marker, even when both its comment and its name hold such characters.
        xml.markers_unwritable += holds_unwritable ? 1 : 0;
    }
    // The empty last line makes write_marker_list end the file with a line break, since it puts
    // breaks only between lines.
    lines << QStringLiteral("\t</sequence>") << QStringLiteral("</xmeml>") << QString();
    return xml;
}

} // namespace markerlist
