/*
 * Turns notes into TAB-separated marker lines. The reading is done by for_each_marker, which hands
 * each marker's timecode, comment and length to a lambda; the lambda joins them with the pieces
 * that are the same for the whole list.
 */
#include "avid_marker_list.h"

#include "notes/marker_reading.h"

#include <algorithm>

namespace markerlist {

QStringList build_marker_lines(const QString &text, const QString &track, const QString &delimiter,
                               const QString &color, const QString &date_str, FrameRate rate)
{
    // Every marker line is head + timecode + middle + comment + tail.
    const QString head = date_str + QStringLiteral("_Notes\t");
    const QString middle = u'\t' + track + u'\t' + color + u'\t';
    const QString one_frame = QStringLiteral("\t1");

    QStringList marker_lines;
    for_each_marker(
        text, delimiter, rate, [&](QStringView timecode, QStringView comment, qint64 length) {
            const QString tail = length == 1 ? one_frame : u'\t' + QString::number(length);
            // Built in place: one allocation and one copy per marker line.
            QString marker_line(head.size() + timecode.size() + middle.size() + comment.size()
                                    + tail.size(),
                                Qt::Uninitialized);
            // The string starts uninitialized, so the parts copied below must add up to exactly
            // the size given above: a part added in one place must be added in the other.
            QChar *out = marker_line.data();
            for (QStringView part :
                 {QStringView(head), timecode, QStringView(middle), comment, QStringView(tail)})
                out = std::copy(part.begin(), part.end(), out);
            marker_lines.append(std::move(marker_line));
        });
    return marker_lines;
}

} // namespace markerlist
