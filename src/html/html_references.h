#pragma once

#include <QStringView>

// HTML's character references: &amp;, &#8211;, &#x2013;, and the old names
// that browsers read without their semicolon.
namespace markerlist::html {

struct Reference
{
    qsizetype length = 0; // of the reference, from its '&'; 0 when there is none
    char16_t characters[3] = {}; // what it stands for, UTF-16, ended by 0
};

// The reference that starts at the '&' at a position, as a browser reads it
// in text; never longer than what it takes.
Reference reference_at(QStringView text, qsizetype at);

} // namespace markerlist::html
