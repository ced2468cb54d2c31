#include "pasted_text.h"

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

QString pasted_text(const QMimeData &data)
{
    if (data.hasFormat(qt_rich_text))
        return html_to_text(QString::fromUtf8(data.data(qt_rich_text)));
    if (data.hasHtml())
        return html_to_text(data.html());
    if (data.hasText())
        return data.text();
    // Read as Markdown, the note lines would join into one paragraph.
    if (data.hasFormat(markdown))
        return QString::fromUtf8(data.data(markdown));
    return {};
}

} // namespace markerlist
