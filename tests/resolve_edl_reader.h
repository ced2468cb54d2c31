#pragma once

// A strict reader of the EDL that DaVinci Resolve imports as timeline
// markers, written from the format's public descriptions (CMX 3600: a TITLE
// line, an FCM line, events of a number, a reel, a track, an edit and four
// timecodes; Resolve's marker line under an event: the note, then
// " |C:ResolveColor<colour> |M:<name> |D:<frames>"), not from Palvrin's
// writer. It turns a file back into markers, or says what is wrong with it.

#include "label_frames.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct EdlMarker
{
    QString timecode; // the record in, as written
    qint64 frame = 0; // counted by this reader
    QString note;
    QString color;
    QString name;
    qint64 length = 0;
};

struct EdlRead
{
    QString error; // empty when the file is well-formed
    QString title;
    bool drop_frame = false;
    QList<EdlMarker> markers;
};

// `nominal`: the rate's frames a second (25, 30 for 29.97), which an EDL
// does not hold; drop frame comes from its FCM line, and a file without one
// is non-drop. Read as Resolve's own exports are written (tests/resolve/):
// each event one frame long, its marker's length in "|D:" alone; two spaces
// after an event's last timecode, or none; a note may run over lines before
// its " |C:"; a blank line at the end.
inline EdlRead read_resolve_edl(const QByteArray &bytes, int nominal)
{
    EdlRead read;
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        read.error = "not UTF-8";
        return read;
    }
    // One line break throughout: CR LF, or LF.
    const bool crlf = text.contains("\r\n");
    const QString line_break = crlf ? "\r\n" : "\n";
    QStringList lines = text.split(line_break);
    for (const QString &line : lines) {
        if (line.contains('\r') || line.contains('\n')) {
            read.error = "mixed line breaks";
            return read;
        }
    }
    const auto fail = [&read](const QString &why, int line) {
        read.error = QString("line %1: %2").arg(line + 1).arg(why);
        return read;
    };
    if (lines.size() < 3 || !lines[0].startsWith("TITLE: ") || lines[0].size() <= 7)
        return fail("no TITLE", 0);
    read.title = lines[0].mid(7);
    if (lines[1] == "FCM: DROP FRAME")
        read.drop_frame = true;
    else if (lines[1] != "FCM: NON-DROP FRAME" && !lines[1].isEmpty())
        return fail("no FCM", 1);
    // A reader that splits the entries at blank lines needs the last one.
    if (!text.endsWith(line_break + line_break))
        return fail("no blank line at the end", int(lines.size()) - 1);
    const int dropped = read.drop_frame ? (nominal == 60 ? 4 : 2) : 0;

    const QString tc = read.drop_frame ? R"((\d\d:\d\d:\d\d;\d\d))" : R"((\d\d:\d\d:\d\d:\d\d))";
    const QRegularExpression event("^(\\d{3})  (\\S{1,8}) +(V) +(C) +" + tc + " " + tc + " " + tc
                                   + " " + tc + "(  )?$");
    const QRegularExpression marker(
        "^(.*) \\|C:ResolveColor(Blue|Cyan|Green|Yellow|Red|Pink|Purple|Fuchsia|Rose|Lavender|"
        "Sky|Mint|Lemon|Sand|Cocoa|Cream) \\|M:([^|]+) \\|D:([1-9]\\d*)$");
    // The note is all Resolve reads before the first "|"; a line that starts
    // with a digit it reads as an event.
    const auto misread = [](const QString &line) {
        return line.contains('|') || (!line.isEmpty() && QChar::isDigit(line.toUcs4().front()));
    };
    const qint64 day = qint64(24 * 3600 * nominal - 24 * 54 * dropped);
    int number = 0;
    for (int i = lines[1].isEmpty() ? 1 : 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QRegularExpressionMatch is_event = event.match(lines[i]);
        if (!is_event.hasMatch())
            return fail("no event: " + lines[i], i);
        if (is_event.captured(1).toInt() != ++number)
            return fail("events out of order", i);
        const QString source_in = is_event.captured(5);
        const QString source_out = is_event.captured(6);
        if (is_event.captured(7) != source_in || is_event.captured(8) != source_out)
            return fail("record is not source", i);
        // The note's lines, up to the one that ends with its colour, name
        // and length.
        QStringList note;
        QRegularExpressionMatch is_marker;
        while (++i < lines.size() && !lines[i].isEmpty()
               && !(is_marker = marker.match(lines[i])).hasMatch()) {
            if (event.match(lines[i]).hasMatch())
                break;
            note << lines[i];
        }
        if (!is_marker.hasMatch())
            return fail("an event without its marker", i);
        EdlMarker found;
        found.timecode = source_in;
        found.frame = frame_of_label(source_in, nominal, dropped);
        note << is_marker.captured(1);
        found.note = note.join('\n');
        found.color = is_marker.captured(2);
        found.name = is_marker.captured(3);
        found.length = is_marker.captured(4).toLongLong();
        for (const QString &line : std::as_const(note)) {
            if (misread(line))
                return fail("a note Resolve reads otherwise: " + line, i);
        }
        const qint64 out = source_out == QString("24:00:00:00")
            ? day
            : frame_of_label(source_out, nominal, dropped);
        if (found.frame < 0 || out != found.frame + 1)
            return fail("the event is not the marker's frame", i);
        for (const EdlMarker &other : read.markers) {
            if (other.frame == found.frame)
                return fail("two markers on one frame", i);
        }
        read.markers << found;
    }
    if (number > 999)
        return fail("more than 999 events", int(lines.size()) - 1);
    return read;
}
