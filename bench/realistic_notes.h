#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Review notes as they arrive by e-mail: nine lines in ten a note
// ("01:02:03:04 | comment", the comment 40 to 80 characters, some of them
// non-ASCII), the tenth a greeting, a signature or a blank line. The same
// count always gives the same text.
inline QString realistic_notes(int line_count)
{
    static const QStringList words = {
        QStringLiteral("trim"),    QStringLiteral("the"),    QStringLiteral("head"),
        QStringLiteral("grade"),   QStringLiteral("wärmer"), QStringLiteral("less"),
        QStringLiteral("red"),     QStringLiteral("café"),   QStringLiteral("dialogue"),
        QStringLiteral("music"),   QStringLiteral("–"),      QStringLiteral("cut"),
        QStringLiteral("earlier"), QStringLiteral("naïve"),  QStringLiteral("wide"),
        QStringLiteral("shot"),    QStringLiteral("✓"),      QStringLiteral("hold"),
        QStringLiteral("frames"),  QStringLiteral("sound"),  QStringLiteral("Grüße"),
    };
    static const QStringList chatter = {
        QStringLiteral("Hi all, notes from today's review below:"),
        QStringLiteral("Thanks, Sam"),
        QString(),
        QStringLiteral("Best regards — the post team"),
    };

    std::uint32_t seed = 20261214;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };

    QString notes;
    notes.reserve(qsizetype(line_count) * 75);
    for (int line = 0; line < line_count; ++line) {
        if (line > 0)
            notes += QLatin1Char('\n');
        if (line % 10 == 9) {
            notes += chatter[line / 10 % chatter.size()];
            continue;
        }
        notes += QString::asprintf("%02d:%02d:%02d:%02d | ", 1 + line / 3600 % 23, line / 60 % 60,
                                   line % 60, int(next(25)));
        const qsizetype comment_length = 40 + next(41);
        qsizetype written = 0;
        while (written < comment_length) {
            if (written > 0) {
                notes += QLatin1Char(' ');
                ++written;
            }
            const QString word
                = words[next(std::uint32_t(words.size()))].left(comment_length - written);
            notes += word;
            written += word.size();
        }
    }
    return notes;
}
