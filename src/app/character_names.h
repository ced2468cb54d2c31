#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// A character that can't be seen, in words a user reads: "a TAB", "an
// invisible zero-width space (U+200B)". Tooltips and menus name it so,
// since quotes around it would show nothing.
QString invisible_character_name(QChar c);

// The columns of a table, by the names its header gives them, in words a
// user reads: "the column "#"", "the columns "#" and "Created At"". Each name
// is cut to what a line can show, and beyond a few the rest are counted.
QString columns_named(const QStringList &names);
