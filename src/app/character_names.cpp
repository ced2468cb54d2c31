#include "character_names.h"

#include <QCoreApplication>

QString invisible_character_name(QChar c)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("NoteMarks", text);
    };
    if (c == u'\t')
        return tr("a TAB");
    QString name;
    switch (c.unicode()) {
    case 0x00AD:
        name = tr("an invisible soft hyphen");
        break;
    case 0x200B:
        name = tr("an invisible zero-width space");
        break;
    case 0x200C:
        name = tr("an invisible zero-width non-joiner");
        break;
    case 0x200D:
        name = tr("an invisible zero-width joiner");
        break;
    case 0x200E:
        name = tr("an invisible left-to-right mark");
        break;
    case 0x200F:
        name = tr("an invisible right-to-left mark");
        break;
    case 0x2060:
        name = tr("an invisible word joiner");
        break;
    case 0xFEFF:
        name = tr("an invisible byte-order mark");
        break;
    default:
        if ((c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069'))
            name = tr("an invisible mark of writing direction");
        else if (c.category() == QChar::Other_Format)
            name = tr("an invisible formatting character");
        else
            name = tr("an invisible control character");
        break;
    }
    return name
        + QStringLiteral(" (U+%1)").arg(
            QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QString columns_named(const QStringList &names)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("NoteMarks", text);
    };
    if (names.isEmpty())
        return {};
    constexpr qsizetype longest = 40;
    constexpr qsizetype most_named = 4;
    QStringList quoted;
    for (qsizetype i = 0; i < names.size() && i < most_named; ++i) {
        const QString &name = names[i];
        quoted << u'"' + (name.size() <= longest ? name : name.left(longest).trimmed() + u'\u2026')
                + u'"';
    }
    if (names.size() == 1)
        return tr("the column %1").arg(quoted.front());
    if (names.size() > most_named)
        return tr("the columns %1 and %2 more")
            .arg(quoted.join(QStringLiteral(", ")), QString::number(names.size() - most_named));
    const QString last = quoted.takeLast();
    return tr("the columns %1 and %2").arg(quoted.join(QStringLiteral(", ")), last);
}
