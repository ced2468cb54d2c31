#pragma once

#include <QString>
#include <QStringList>

// The one way every format's file is written: UTF-8, the platform's line
// ends, and a file replaced only once the new one is whole.
namespace markerlist {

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
