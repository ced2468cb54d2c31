#pragma once

#include "html/html_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class QMimeData;

// What a paste or a drop brings into the notes. Pasted content comes from a
// stranger's e-mail: it is read as text, in time and memory proportional to
// its size, and nothing it names is ever opened.
namespace markerlist {

// True when the data holds a format that pasted_text reads.
bool offers_text(const QMimeData &data);

// The text that pasting or dropping the data puts into the notes: Qt's own
// rich text or HTML first, read by html_to_text, so that a paste reads the
// same whichever mail client it came from; else the plain text; else
// Markdown, taken as the text it is. Images are never looked at. In HTML, the
// rows of a table of notes become note lines with the delimiter, resolved as
// the Delimiter field resolves it; `columns_left_out` gets the names of the
// columns their note lines leave out.
QString pasted_text(const QMimeData &data, QStringView delimiter,
                    QStringList *columns_left_out = nullptr);

} // namespace markerlist
