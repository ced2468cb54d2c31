// libFuzzer target for the reader of pasted HTML alone, which runs far more
// inputs a second than the paste into the editor (fuzz_paste) can: any
// bytes, read as UTF-8. The reader must not crash, must give no more text
// than it was given, and must not be slow (-timeout): no nesting, no run of
// unclosed or misnested tags may cost more than its size.
#include "html/html_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = markerlist::html_to_text(html);
    if (text.size() > html.size()) {
        std::fprintf(stderr, "property failed: text no longer than its HTML\n");
        std::abort();
    }
    return 0;
}
