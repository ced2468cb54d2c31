#pragma once

#include <QString>
#include <QStringView>

class QMimeData;

// What a paste or a drop brings into the notes. Pasted content comes from a
// stranger's e-mail: it is read as text, in time and memory proportional to
// its size, and nothing it names is ever opened.
namespace markerlist {

// The text of mail HTML with its lines as a mail client shows them: each
// paragraph, div, heading, list item, table cell and <br> is a line, and so is
// each line of a <pre>; white space collapses as in a browser, unless <pre>
// or a style's white-space keeps it, and a no-break space is a space. Markup, styles, scripts,
// comments, list markers (Word's too) and anything outside the fragment markers of a clipboard are
// left out. Never recurses and keeps no element tree, so no nesting or span costs more than the
// bytes it takes. The result is never longer than the HTML.
QString html_to_text(QStringView html);

// True when the data holds a format that pasted_text reads.
bool offers_text(const QMimeData &data);

// The text that pasting or dropping the data puts into the notes: Qt's own
// rich text or HTML first, read by html_to_text, so that a paste reads the
// same whichever mail client it came from; else the plain text; else
// Markdown, taken as the text it is. Images are never looked at.
QString pasted_text(const QMimeData &data);

} // namespace markerlist
