#pragma once

#include <QChar>
#include <QString>

// A character that can't be seen, in words a user reads: "a TAB", "an
// invisible zero-width space (U+200B)". Tooltips and menus name it so,
// since quotes around it would show nothing.
QString invisible_character_name(QChar c);
