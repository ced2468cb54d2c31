#pragma once

#include "timecode/frame_rates.h"

#include <QList>
#include <QString>
#include <QStringList>

// The notes' markers as a Final Cut Pro 7 XML (xmeml) file, the one way
// Premiere Pro imports markers from a file: File > Import makes a new
// sequence of it, carrying the sequence's markers. Written in the form of
// Premiere's own exports. Knows nothing of widgets.
namespace markerlist {

// What a marker's name holds of its note, at most: the comment holds it all.
constexpr qsizetype premiere_name_length = 40;

struct PremiereXml
{
    QStringList lines; // empty when it can't be written
    qsizetype markers = 0;
    // Markers whose timecode names no frame at the rate: none is written
    // while there are any.
    qsizetype unplaced = 0;
    // Characters XML 1.0 can't hold (controls but TAB, U+FFFE, U+FFFF, a
    // surrogate without its other half), each once, in the order found: each
    // is written as U+FFFD. And how many markers hold one.
    QList<char16_t> unwritable;
    qsizetype markers_unwritable = 0;
};

// The markers of the Avid list, read the same way from the notes, at a set
// rate, in note order, one a note, notes on one frame too: a sequence named
// date_str + "_Notes" at the rate, starting at the hour of the earliest
// marker, each marker's in counted from that start, a range's out at its
// end and a point's out -1. The name is the note cut to
// premiere_name_length characters, the comment the whole note. Nothing is
// written when the rate is unset or a marker can't be placed.
PremiereXml build_premiere_xml(const QString &text, const QString &delimiter,
                               const QString &date_str, FrameRate rate);

} // namespace markerlist
