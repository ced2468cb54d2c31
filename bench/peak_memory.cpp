// Reports the peak memory of converting and writing 1,000,000 lines of
// realistic notes, against the size of the notes text in memory (UTF-16).
#include "formats/avid_marker_list.h"
#include "formats/write_file.h"

#include "process_memory.h"
#include "realistic_notes.h"

#include <QTemporaryDir>

#include <cstdio>

int main()
{
    const QString notes = realistic_notes(1'000'000);
    const double notes_mb = double(notes.size()) * 2 / 1e6;
    const QTemporaryDir dir;
    const bool peak_reset = reset_peak();
    const long before_kb = status_kb("VmRSS");

    const QStringList lines
        = markerlist::build_marker_lines(notes, QStringLiteral("V1"), QStringLiteral(" | "),
                                         QStringLiteral("white"), QStringLiteral("261214"));
    const markerlist::WriteResult written
        = markerlist::write_marker_list(dir.filePath(QStringLiteral("list.txt")), lines);
    const long peak_kb = status_kb("VmHWM");

    if (!written.ok || !peak_reset || before_kb < 0 || peak_kb < 0) {
        std::fprintf(stderr, "could not measure: %s\n", qPrintable(written.error));
        return 1;
    }
    const double peak_mb = double(peak_kb) * 1024 / 1e6;
    const double before_mb = double(before_kb) * 1024 / 1e6;
    std::printf("notes: %lld lines, %.1f MB as UTF-16; %lld marker lines\n", 1'000'000LL, notes_mb,
                static_cast<long long>(lines.size()));
    std::printf("process before converting: %.1f MB; peak while converting and writing: %.1f MB\n",
                before_mb, peak_mb);
    std::printf("peak / notes UTF-16 size: %.2f (target <= 4); growth / notes UTF-16 size: %.2f\n",
                peak_mb / notes_mb, (peak_mb - before_mb) / notes_mb);
    return 0;
}
