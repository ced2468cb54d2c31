#include "frame_rate_names.h"

#include <QCoreApplication>

QList<FrameRateItem> frame_rate_items()
{
    using markerlist::FrameRate;
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("Palvrin", text);
    };
    return {
        {FrameRate::unset, tr("Not set")},
        {FrameRate::fps_23_976, tr("23.976")},
        {FrameRate::fps_24, tr("24")},
        {FrameRate::fps_25, tr("25")},
        {FrameRate::fps_29_97_drop, tr("29.97 drop frame")},
        {FrameRate::fps_29_97, tr("29.97 non-drop")},
        {FrameRate::fps_30, tr("30")},
        {FrameRate::fps_48, tr("48")},
        {FrameRate::fps_50, tr("50")},
        {FrameRate::fps_59_94_drop, tr("59.94 drop frame")},
        {FrameRate::fps_59_94, tr("59.94 non-drop")},
        {FrameRate::fps_60, tr("60")},
    };
}

QString frame_rate_name(markerlist::FrameRate rate)
{
    for (const FrameRateItem &item : frame_rate_items()) {
        if (item.rate == rate)
            return item.name;
    }
    return {};
}
