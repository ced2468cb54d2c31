#include "pasted_text.h"

#include "note_tables.h"

#include <QMimeData>

namespace markerlist {
namespace {

// Qt's own rich text, as a Qt program copies it: HTML, always in UTF-8.
constexpr QLatin1String qt_rich_text("application/x-qrichtext");
constexpr QLatin1String markdown("text/markdown");

} // namespace

bool offers_text(const QMimeData &data)
{
    return data.hasFormat(qt_rich_text) || data.hasHtml() || data.hasText()
        || data.hasFormat(markdown);
}

QString pasted_text(const QMimeData &data, QStringView delimiter, QStringList *columns_left_out)
{
    if (data.hasFormat(qt_rich_text))
        return with_note_rows(read_html(QString::fromUtf8(data.data(qt_rich_text))), delimiter,
                              columns_left_out);
    if (data.hasHtml())
        return with_note_rows(read_html(data.html()), delimiter, columns_left_out);
    if (data.hasText())
        return data.text();
    // Read as Markdown, the note lines would join into one paragraph.
    if (data.hasFormat(markdown))
        return QString::fromUtf8(data.data(markdown));
    return {};
}

} // namespace markerlist
