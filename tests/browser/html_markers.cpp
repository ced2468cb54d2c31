// The marker lines that Palvrin makes of HTML, and of a browser's text of the
// same HTML, for tests/browser/check.mjs. Palvrin's is the paste's: tables of
// notes a row a line. Reads one JSON object a line,
// {"html": ..., "text": ...}, and writes one a line, {"ours": [...],
// "browser": [...]}: the comments and timecodes of the marker lines, the
// delimiter " | ".
#include "formats/avid_marker_list.h"
#include "formats/format_settings.h"
#include "notes/marker_reading.h"
#include "notes/note_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

QJsonArray markers_of(const QString &text)
{
    QJsonArray markers;
    const QStringList lines = markerlist::build_marker_lines(
        text, markerlist::resolve_track({}), markerlist::resolve_delimiter({}),
        QStringLiteral("red"), QStringLiteral("000000"));
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        markers.append(fields.value(1) + QStringLiteral(" | ") + fields.value(4));
    }
    return markers;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonObject request
            = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        QJsonObject answer;
        answer.insert(QStringLiteral("ours"),
                      markers_of(markerlist::with_note_rows(
                          markerlist::read_html(request.value(u"html").toString()),
                          markerlist::resolve_delimiter({}))));
        answer.insert(QStringLiteral("browser"), markers_of(request.value(u"text").toString()));
        std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << '\n'
                  << std::flush;
    }
    return 0;
}
