#pragma once

#include "frame_rates.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

// Turns timecoded notes ("01:02:03:04 | Trim the head") into the lines of an
// Avid marker list and writes that list to a file. Knows nothing of widgets.
namespace markerlist {

// The one definition of white space used for every trim: Qt's QChar::isSpace()
// plus U+001C..U+001F, which mail clients leave behind and Qt does not treat
// as space.
bool is_white_space(QChar c);

// The text without white space at its start and end.
QString trimmed(QStringView text);
QStringView trimmed_view(QStringView text); // a view into the text, nothing copied

// True when the notes hold nothing but white space.
bool is_blank(QStringView text);

// The track field's text, trimmed, or "V1" when that leaves nothing.
QString resolve_track(const QString &raw);

// The delimiter field's text, trimmed, or " | " when that leaves nothing.
// Never empty, never white space alone.
QString resolve_delimiter(const QString &raw);

// The date as six digits: two-digit year, month, day ("250307").
QString date_stamp(QDate date);

// One marker line per note line that holds the delimiter, in note order:
// date_str + "_Notes", timecode, track, color, comment and "1", TAB-separated.
// The timecode is what stands before the first occurrence of the delimiter,
// the comment what stands after it, both trimmed. Other lines are skipped.
// At a set rate, a timecode field that is a range lasting at the rate, "A -
// B", gives a marker at A whose last field is its length in frames.
QStringList build_marker_lines(const QString &text, const QString &track, const QString &delimiter,
                               const QString &color, const QString &date_str,
                               FrameRate rate = FrameRate::unset);

struct WriteResult
{
    bool ok = false;
    // One line naming the path, in the platform's own form, and the system's
    // reason; empty on success.
    QString error;

    explicit operator bool() const { return ok; }
};

// Writes the lines as UTF-8 without BOM, one line break between lines (CR LF
// on Windows, LF elsewhere) and none after the last. An existing file is
// replaced only once the new content is complete on disk, so a failed save
// leaves it as it was; only where no file may be created beside it, or where
// it is no regular file, is it written in place.
WriteResult write_marker_list(const QString &save_path, const QStringList &lines);

} // namespace markerlist
