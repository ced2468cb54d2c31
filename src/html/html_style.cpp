#include "html_style.h"

#include <QString>
#include <QStringTokenizer>

namespace markerlist::html {

Style style_of(QStringView style)
{
    Style said;
    said.text = style;
    if (style.isEmpty())
        return said;
    for (QStringView declaration : style.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView property = declaration.first(colon).trimmed();
        QStringView value = declaration.sliced(colon + 1).trimmed();
        if (value.endsWith(u"!important", Qt::CaseInsensitive))
            value = value.chopped(10).trimmed();
        const auto is = [](QStringView text, QStringView keyword) {
            return text.compare(keyword, Qt::CaseInsensitive) == 0;
        };
        if (is(property, u"white-space")) {
            if (is(value, u"pre") || is(value, u"pre-wrap") || is(value, u"break-spaces"))
                said.white_space = WhiteSpace::Kept;
            else if (is(value, u"pre-line"))
                said.white_space = WhiteSpace::LinesKept;
            else if (is(value, u"normal") || is(value, u"nowrap"))
                said.white_space = WhiteSpace::Collapsed;
        } else if (is(property, u"display")) {
            if (is(value, u"none"))
                said.display = Display::None;
            else if (is(value, u"contents"))
                said.display = Display::Contents;
            else if (is(value, u"inline") || is(value, u"initial") || is(value, u"unset"))
                said.display = Display::Inline;
            else if (is(value, u"inline-block") || is(value, u"inline-flex")
                     || is(value, u"inline-grid") || is(value, u"inline-table"))
                said.display = Display::InlineBlock;
            else if (is(value, u"table-column") || is(value, u"table-column-group"))
                said.display = Display::None; // columns show no content
            else if (is(value, u"block") || is(value, u"flex") || is(value, u"grid")
                     || is(value, u"flow-root") || is(value, u"list-item") || is(value, u"table")
                     || is(value, u"table-row") || is(value, u"table-cell")
                     || is(value, u"table-caption") || is(value, u"table-row-group")
                     || is(value, u"table-header-group") || is(value, u"table-footer-group"))
                said.display = Display::Block;
        } else if (is(property, u"visibility")) {
            if (is(value, u"visible"))
                said.visible = true;
            else if (is(value, u"hidden") || is(value, u"collapse"))
                said.visible = false;
        } else if (is(property, u"mso-list") && is(value, u"ignore")) {
            // Word marks the bullet or number it writes before a list item,
            // and the spaces after it, so: text for readers that have no lists.
            said.list_marker = true;
        }
    }
    return said;
}

bool is_list_marker_condition(QStringView content)
{
    return content.trimmed().compare(QLatin1String("[if !supportLists]"), Qt::CaseInsensitive) == 0;
}

bool is_quirks_doctype(QStringView doctype)
{
    const auto has = [doctype](QLatin1String text) {
        return doctype.contains(text, Qt::CaseInsensitive);
    };
    if (!has(QLatin1String("public")))
        return false;
    if (has(QLatin1String("xhtml")))
        return false;
    const qsizetype quotes = doctype.count(u'"') + doctype.count(u'\'');
    const bool system_identifier = quotes >= 4;
    if (has(QLatin1String("html 4.01")))
        return !system_identifier
            && (has(QLatin1String("transitional")) || has(QLatin1String("frameset")));
    return true; // HTML 4.0, 3.2, 2.0 and the rest of their kind
}

} // namespace markerlist::html
