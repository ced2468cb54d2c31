#pragma once

// The tests' own count of frames, from SMPTE's description of timecode,
// which the tests' readers of other programs' files share.

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

// The frame a label hh:mm:ss:ff names (any of its separators ":" or ";"),
// counted from 00:00:00:00 at `nominal` frames a second: drop frame skips
// `dropped` labels at the start of each minute but every tenth. -1 for a
// label that names no frame.
inline qint64 frame_of_label(const QString &label, int nominal, int dropped)
{
    static const QRegularExpression form(R"(^(\d\d)[:;](\d\d)[:;](\d\d)[:;](\d\d)$)");
    const QRegularExpressionMatch m = form.match(label);
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt(),
              f = m.captured(4).toInt();
    if (h > 23 || mi > 59 || s > 59 || f >= nominal
        || (dropped > 0 && s == 0 && mi % 10 != 0 && f < dropped))
        return -1;
    const qint64 minutes = h * 60 + mi;
    return (minutes * 60 + s) * nominal + f - dropped * (minutes - minutes / 10);
}

// A random label that names a frame, with ":" before the frames or, at drop
// frame, either ":" or ";".
inline QString random_label(QRandomGenerator &random, int nominal, int dropped)
{
    for (;;) {
        const QString tc = QString("%1:%2:%3%4%5")
                               .arg(random.bounded(24), 2, 10, QChar('0'))
                               .arg(random.bounded(60), 2, 10, QChar('0'))
                               .arg(random.bounded(60), 2, 10, QChar('0'))
                               .arg(dropped > 0 && random.bounded(2) ? ';' : ':')
                               .arg(random.bounded(nominal), 2, 10, QChar('0'));
        if (frame_of_label(tc, nominal, dropped) >= 0)
            return tc;
    }
}
