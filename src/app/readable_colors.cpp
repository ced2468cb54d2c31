#include "readable_colors.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {

constexpr qreal text_contrast = 4.5;
constexpr qreal mark_contrast = 3.0;
constexpr int steps = 255;

qreal linear(int channel)
{
    const qreal c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Mixed as the screen shows it: in whole steps of each channel.
QColor mixed(const QColor &from, const QColor &to, int step)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [step](int x, int y) {
        return int(std::lround(x + (y - x) * qreal(step) / steps));
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

// Follows the hue's colour from the base, and on toward the text.
QColor along(const QColor &base, const QColor &hue, const QColor &text, int step)
{
    return step <= steps ? mixed(base, hue, step) : mixed(hue, text, step - steps);
}

class PlaceholderKeeper : public QObject
{
public:
    explicit PlaceholderKeeper(QWidget *window)
        : QObject(window)
        , window(window)
    {
        window->installEventFilter(this);
        keep();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window
            && (event->type() == QEvent::PaletteChange
                || event->type() == QEvent::ApplicationPaletteChange))
            keep();
        return QObject::eventFilter(watched, event);
    }

private:
    void keep()
    {
        QPalette palette = window->palette();
        bool changed = false;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor faint = faint_text(palette.color(group, QPalette::Text),
                                            palette.color(group, QPalette::Base));
            if (palette.color(group, QPalette::PlaceholderText) != faint) {
                palette.setColor(group, QPalette::PlaceholderText, faint);
                changed = true;
            }
        }
        if (changed)
            window->setPalette(palette); // changes no more the second time
    }

    QWidget *window;
};

} // namespace

qreal contrast_ratio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor faint_text(const QColor &text, const QColor &base)
{
    QColor faint = text.toRgb();
    for (int step = 1; step <= steps; ++step) {
        const QColor further = mixed(text, base, step);
        if (contrast_ratio(further, base) < text_contrast)
            break;
        faint = further;
    }
    return faint;
}

Tint tint(const QColor &base, const QColor &hue, const QColor &text)
{
    const QColor strongest = contrast_ratio(Qt::black, base) > contrast_ratio(Qt::white, base)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    Tint best {base.toRgb(), text.toRgb()};
    qreal best_score = -1;
    for (const QColor &on_it : {text.toRgb(), strongest}) {
        for (int step = 0; step <= 2 * steps; ++step) {
            const QColor candidate = along(base, hue, on_it, step);
            const qreal against_base = contrast_ratio(candidate, base);
            const qreal for_text = contrast_ratio(candidate, on_it);
            if (against_base >= mark_contrast && for_text >= text_contrast)
                return {candidate, on_it}; // the lightest touch that does both
            // Else the text first, then the mark as far as it goes.
            const qreal score = std::min(for_text, text_contrast) * 100 + against_base;
            if (score > best_score) {
                best_score = score;
                best = {candidate, on_it};
            }
        }
    }
    return best;
}

QColor reversed_tint(const QColor &base, const QColor &hue, const QColor &text)
{
    for (int step = 0; step <= 2 * steps; ++step) {
        const QColor candidate = along(base, hue, text, step);
        if (contrast_ratio(candidate, base) >= text_contrast)
            return candidate;
    }
    return text.toRgb();
}

void keep_placeholders_readable(QWidget *window)
{
    new PlaceholderKeeper(window);
}
