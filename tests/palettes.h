#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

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
