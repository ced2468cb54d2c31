#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <cmath>

// The contrast of two colours as WCAG 2 defines it, written here from its
// definition so that the tests judge the program's colours by a formula of
// their own: the relative luminance of each sRGB colour, then (L1 + 0.05) /
// (L2 + 0.05), the lighter over the darker.
inline double wcag_contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green())
            + 0.0722 * linear(rgb.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palettes the window is shown in, in its tests and its pictures: the
// style's own "light"; a "dark" one; and "kde", Breeze Dark as Qt's KDE theme
// reads it from kdeglobals, which names no colour for placeholder text, so
// that it lies next to the base.
inline QPalette palette_named(QStringView name)
{
    QPalette palette = QApplication::style()->standardPalette();
    const auto set = [&palette](QPalette::ColorRole role, const char *colour) {
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    };
    if (name == u"dark") {
        set(QPalette::Window, "#353535");
        set(QPalette::WindowText, "#e6e6e6");
        set(QPalette::Base, "#1e1e1e");
        set(QPalette::Text, "#e6e6e6");
        set(QPalette::Highlight, "#2a82da");
        set(QPalette::HighlightedText, "#ffffff");
        set(QPalette::Button, "#353535");
        set(QPalette::ButtonText, "#e6e6e6");
        set(QPalette::PlaceholderText, "#8a8a8a");
    } else if (name == u"kde") {
        set(QPalette::Window, "#31363b");
        set(QPalette::WindowText, "#eff0f1");
        set(QPalette::Base, "#232629");
        set(QPalette::Text, "#eff0f1");
        set(QPalette::Highlight, "#3daee9");
        set(QPalette::HighlightedText, "#eff0f1");
        set(QPalette::Button, "#31363b");
        set(QPalette::ButtonText, "#eff0f1");
        set(QPalette::PlaceholderText, "#31363b");
    }
    return palette;
}
