#pragma once

// A strict reader of the Final Cut Pro 7 XML (xmeml) file from which
// Premiere Pro imports a sequence with its markers, written from the
// format's public descriptions (Apple's Final Cut Pro XML Interchange
// Format: a sequence of duration, rate, name, media and timecode, then its
// markers, each a comment, a name, an in and an out, -1 for a point; frames
// at the sequence's rate, a rate a timebase and NTSC; a timecode's string
// and its frame) and held to the order of a sequence that Premiere wrote
// (OpenTimelineIO's premiere_example.xml), not from Palvrin's writer. It
// turns a file back into markers, or says what is wrong with it.

#include "label_frames.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XmlMarker
{
    QString comment;
    QString name;
    qint64 in = 0;
    qint64 out = -1;
    qint64 frame = 0; // of the day, counted by this reader: the start's and in
    qint64 length = 1; // out - in, 1 for a point
};

struct XmlRead
{
    QString error; // empty when the file is well-formed and as Premiere writes it
    QString name;
    int timebase = 0;
    bool ntsc = false;
    bool drop_frame = false;
    QString start; // the sequence's first timecode, as written
    qint64 start_frame = 0;
    qint64 duration = 0;
    QList<XmlMarker> markers;
};

namespace premiere_reader {

struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QList<Element> children;
};

inline QStringList names_of(const Element &element)
{
    QStringList names;
    for (const Element &child : element.children)
        names << child.name;
    return names;
}

// A whole number as the file writes one: digits, a minus for -1 alone.
inline bool whole_number(const QString &text, qint64 &value)
{
    static const QRegularExpression form(R"(^(-1|0|[1-9]\d{0,15})$)");
    if (!form.match(text).hasMatch())
        return false;
    value = text.toLongLong();
    return true;
}

} // namespace premiere_reader

inline XmlRead read_premiere_xml(const QByteArray &bytes)
{
    using premiere_reader::Element;
    XmlRead read;
    const auto fail = [&read](const QString &why) {
        read.error = why;
        return read;
    };
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        return fail("not UTF-8");
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        return fail("no XML declaration of version 1.0 in UTF-8");

    // The whole tree; text only in elements without children.
    QXmlStreamReader xml(bytes);
    QList<Element> open;
    Element root;
    bool doctype = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            doctype = xml.dtdName() == QLatin1String("xmeml") && open.isEmpty();
            break;
        case QXmlStreamReader::StartElement:
            open.append({xml.name().toString(), xml.attributes(), {}, {}});
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last().text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            Element done = open.takeLast();
            if (!done.children.isEmpty() && !done.text.trimmed().isEmpty())
                return fail("text beside elements in " + done.name);
            if (!done.children.isEmpty())
                done.text.clear();
            if (open.isEmpty())
                root = done;
            else
                open.last().children.append(done);
            break;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            return fail("a comment, processing instruction or entity the file has no need of");
        default:
            break;
        }
    }
    if (xml.hasError())
        return fail("not well-formed: " + xml.errorString());
    if (!doctype)
        return fail("no <!DOCTYPE xmeml>");
    if (root.name != "xmeml" || root.attributes.value("version") != QLatin1String("4"))
        return fail("no xmeml of version 4");
    if (premiere_reader::names_of(root) != QStringList {"sequence"})
        return fail("not one sequence: " + premiere_reader::names_of(root).join(' '));
    const Element &sequence = root.children.front();

    // The sequence's elements in Premiere's order: its own, then its
    // markers, then, optionally, its labels.
    QStringList names = premiere_reader::names_of(sequence);
    if (names.value(0) == "uuid")
        names.removeFirst();
    if (names.value(names.size() - 1) == "labels")
        names.removeLast();
    const QStringList head {"duration", "rate", "name", "media", "timecode"};
    if (names.mid(0, head.size()) != head
        || names.mid(head.size()).count("marker") != names.size() - head.size())
        return fail("the sequence's elements are not Premiere's: " + names.join(' '));
    const auto child = [](const Element &parent, const QString &name) -> const Element & {
        for (const Element &c : parent.children) {
            if (c.name == name)
                return c;
        }
        return parent; // never: the names are checked first
    };

    // A rate: the same throughout the file.
    QString rate_seen;
    const auto read_rate = [&](const Element &rate) -> bool {
        if (premiere_reader::names_of(rate) != QStringList {"timebase", "ntsc"})
            return false;
        const QString written = child(rate, "timebase").text + ' ' + child(rate, "ntsc").text;
        if (!rate_seen.isEmpty())
            return written == rate_seen;
        rate_seen = written;
        const int timebase = child(rate, "timebase").text.toInt();
        const QString ntsc = child(rate, "ntsc").text;
        read.timebase = timebase;
        read.ntsc = ntsc == "TRUE";
        return QList<int> {24, 25, 30, 48, 50, 60}.contains(timebase)
            && QString::number(timebase) == child(rate, "timebase").text
            && (ntsc == "FALSE" || (ntsc == "TRUE" && QList<int> {24, 30, 60}.contains(timebase)));
    };
    if (!read_rate(child(sequence, "rate")))
        return fail("no rate Premiere has: " + rate_seen);
    if (!premiere_reader::whole_number(child(sequence, "duration").text, read.duration)
        || read.duration < 1)
        return fail("no duration");
    read.name = child(sequence, "name").text;

    // Media: a video track with its format at the rate, an audio track.
    const Element &media = child(sequence, "media");
    if (premiere_reader::names_of(media) != QStringList {"video", "audio"})
        return fail("media not video, then audio");
    const Element &video = child(media, "video");
    const QStringList video_names = premiere_reader::names_of(video);
    if (video_names.value(0) != "format" || video_names.count("track") != video_names.size() - 1
        || video_names.size() < 2)
        return fail("video not a format, then tracks");
    const Element &characteristics = child(child(video, "format"), "samplecharacteristics");
    if (characteristics.name != "samplecharacteristics"
        || premiere_reader::names_of(characteristics).value(0) != "rate"
        || !read_rate(child(characteristics, "rate")))
        return fail("the video's format is not at the sequence's rate");
    if (!premiere_reader::names_of(child(media, "audio")).contains("track"))
        return fail("no audio track");

    // The first timecode: its string, and the frame it names.
    const Element &timecode = child(sequence, "timecode");
    if (premiere_reader::names_of(timecode)
        != QStringList {"rate", "string", "frame", "displayformat"})
        return fail("the timecode's elements are not Premiere's");
    if (!read_rate(child(timecode, "rate")))
        return fail("the timecode is not at the sequence's rate");
    const QString format = child(timecode, "displayformat").text;
    read.drop_frame = format == "DF";
    if ((format != "DF" && format != "NDF")
        || (read.drop_frame && !(read.ntsc && (read.timebase == 30 || read.timebase == 60))))
        return fail("no display format the rate has: " + format);
    read.start = child(timecode, "string").text;
    static const QRegularExpression drop_form(R"(^\d\d;\d\d;\d\d;\d\d$)");
    static const QRegularExpression non_drop_form(R"(^\d\d:\d\d:\d\d:\d\d$)");
    if (!(read.drop_frame ? drop_form : non_drop_form).match(read.start).hasMatch())
        return fail("a timecode not written as its display format has it: " + read.start);
    const int dropped = read.drop_frame ? (read.timebase == 60 ? 4 : 2) : 0;
    read.start_frame = frame_of_label(read.start, read.timebase, dropped);
    qint64 frame = 0;
    if (read.start_frame < 0 || !premiere_reader::whole_number(child(timecode, "frame").text, frame)
        || frame != read.start_frame)
        return fail("the timecode's frame is not its string's");

    // The markers, in the order written.
    const qint64 day = qint64(24 * 3600) * read.timebase - 24 * 54 * dropped;
    for (const Element &element : sequence.children) {
        if (element.name != "marker")
            continue;
        if (premiere_reader::names_of(element) != QStringList {"comment", "name", "in", "out"})
            return fail("a marker's elements are not comment, name, in, out");
        XmlMarker marker;
        marker.comment = child(element, "comment").text;
        marker.name = child(element, "name").text;
        if (!premiere_reader::whole_number(child(element, "in").text, marker.in)
            || !premiere_reader::whole_number(child(element, "out").text, marker.out)
            || marker.in < 0 || (marker.out != -1 && marker.out <= marker.in))
            return fail("a marker's in and out are no frames: " + child(element, "in").text + ' '
                        + child(element, "out").text);
        marker.length = marker.out == -1 ? 1 : marker.out - marker.in;
        marker.frame = read.start_frame + marker.in;
        if (marker.frame + marker.length > day)
            return fail("a marker past the day's end");
        if (marker.in + marker.length > read.duration)
            return fail("a marker past the sequence's end");
        const QString start = marker.name.chopped(marker.name.endsWith(QChar(0x2026)));
        if (!start.isEmpty() && !marker.comment.startsWith(start))
            return fail("a marker's name is not its comment's start: " + marker.name);
        read.markers << marker;
    }
    return read;
}
