#pragma once

#include "timecode/frame_rates.h"

#include <QString>

// The Frame Rate list's items, in its order, unset first, and what the
// window calls each rate.
struct FrameRateItem
{
    markerlist::FrameRate rate;
    QString name;
};
QList<FrameRateItem> frame_rate_items();

QString frame_rate_name(markerlist::FrameRate rate);
