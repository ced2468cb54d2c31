#pragma once

#include <QColor>

class QWidget;

// Colours made from a palette's own, so that whatever the desktop's theme
// gives, text reads at WCAG AA's 4.5:1 against what it is drawn on and a mark
// that is no text stands out from the base at 3:1 (WCAG 1.4.11).

// WCAG 2's contrast ratio of two colours, from 1 to 21.
qreal contrast_ratio(const QColor &a, const QColor &b);

// The text colour mixed toward the base as far as 4.5:1 against the base
// allows: for text that should recede, yet read.
QColor faint_text(const QColor &text, const QColor &base);

// A background of the hue on the base that stands 3:1 against the base, and
// the colour for text on it, which reads there at 4.5:1: the palette's text
// colour, or where that lies too near the base for both, black or white.
// Where even that can't have both, the text comes first.
struct Tint
{
    QColor background;
    QColor text;
};
Tint tint(const QColor &base, const QColor &hue, const QColor &text);

// A background of the hue on which text in the base colour reads at 4.5:1:
// the tint the other way round, to stand out from one.
QColor reversed_tint(const QColor &base, const QColor &hue, const QColor &text);

// Gives the window and every field in it placeholder text in faint_text, now
// and whenever the palette changes: the theme's own placeholder colour may lie
// next to the base.
void keep_placeholders_readable(QWidget *window);
