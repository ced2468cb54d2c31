#include "note_marks.h"

#include "markerlist.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

using markerlist::LineKind;
using markerlist::LineMark;
using markerlist::TimecodeFault;

// A block's text as the button reads the notes (QTextEdit::toPlainText): a
// no-break space is a space and a line separator ends a line. Position for
// position the same as the block.
QString read_as_notes(const QTextBlock &block)
{
    QString text = block.text();
    for (QChar &c : text) {
        if (c == QChar::Nbsp)
            c = u' ';
        else if (c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QColor mixed(const QColor &base, const QColor &tint, qreal share)
{
    return QColor::fromRgbF(float(base.redF() * (1 - share) + tint.redF() * share),
                            float(base.greenF() * (1 - share) + tint.greenF() * share),
                            float(base.blueF() * (1 - share) + tint.blueF() * share));
}

// The looks of the marks, from the editor's palette, so that they read in
// light, dark and high-contrast palettes alike; the text itself keeps the
// palette's colour wherever it matters. Besides colour, a note that gives no
// marker is underlined with dashes, a line left out with dots and a timecode
// with a fault with a wavy line.
struct Looks
{
    QTextCharFormat timecode;
    QTextCharFormat bad_timecode; // on the delimiter when the timecode is empty
    QTextCharFormat faint; // a marker's delimiter, a line that gives no marker
    QTextCharFormat dropped_note;
    QTextCharFormat left_out;
    QTextCharFormat near_miss;

    explicit Looks(const QPalette &palette)
    {
        const QColor base = palette.color(QPalette::Base);
        const QColor attention(255, 170, 0);
        const QColor fault(230, 30, 30);

        // A tint shows less on a dark base, but too strong a one would bring
        // the background too close to the light text.
        const bool dark = base.lightnessF() < 0.5;

        timecode.setBackground(mixed(base, palette.color(QPalette::Highlight), dark ? 0.35 : 0.25));
        bad_timecode.setBackground(mixed(base, fault, dark ? 0.4 : 0.25));
        bad_timecode.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        bad_timecode.setUnderlineColor(fault);
        faint.setForeground(palette.color(QPalette::PlaceholderText));
        dropped_note.setBackground(mixed(base, attention, 0.3));
        dropped_note.setUnderlineStyle(QTextCharFormat::DashUnderline);
        left_out = dropped_note;
        left_out.setUnderlineStyle(QTextCharFormat::DotLine);
        near_miss = dropped_note;
        near_miss.setBackground(mixed(base, attention, dark ? 0.45 : 0.7));
    }
};

void select(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block, qsizetype begin,
            qsizetype length, const QTextCharFormat &format)
{
    if (length <= 0)
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(begin));
    cursor.setPosition(block.position() + int(begin + length), QTextCursor::KeepAnchor);
    selections.append({cursor, format});
}

void select_mark(QList<QTextEdit::ExtraSelection> &selections, const QTextBlock &block,
                 const LineMark &mark, qsizetype delimiter_length, const Looks &looks)
{
    switch (mark.kind) {
    case LineKind::marker:
        if (mark.timecode_fault == TimecodeFault::empty) {
            select(selections, block, mark.delimiter_begin, delimiter_length, looks.bad_timecode);
            break;
        }
        select(selections, block, mark.timecode_begin, mark.timecode_length,
               mark.timecode_fault == TimecodeFault::none ? looks.timecode : looks.bad_timecode);
        select(selections, block, mark.delimiter_begin, delimiter_length, looks.faint);
        break;
    case LineKind::dropped_note:
        select(selections, block, mark.begin, mark.length, looks.dropped_note);
        if (mark.near_miss != markerlist::no_near_miss)
            select(selections, block, mark.near_miss_begin, mark.near_miss_length, looks.near_miss);
        break;
    case LineKind::left_out:
        select(selections, block, mark.begin, mark.length, looks.left_out);
        break;
    case LineKind::quiet:
        select(selections, block, mark.begin, mark.length, looks.faint);
        break;
    }
}

QString quoted(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

QString what_is_wrong(const LineMark &mark, QStringView text)
{
    switch (mark.timecode_fault) {
    case TimecodeFault::none:
        break;
    case TimecodeFault::empty:
        return NoteMarks::tr("is empty");
    case TimecodeFault::text_before:
        return NoteMarks::tr("has %1 before it")
            .arg(quoted(
                markerlist::trimmed(text.sliced(mark.timecode_begin, mark.text_before_length))));
    case TimecodeFault::dots:
        return NoteMarks::tr("has \".\" where \":\" belongs");
    case TimecodeFault::letters:
        return NoteMarks::tr("holds letters");
    case TimecodeFault::hours:
        return NoteMarks::tr("has hours above 23");
    case TimecodeFault::minutes:
        return NoteMarks::tr("has minutes above 59");
    case TimecodeFault::seconds:
        return NoteMarks::tr("has seconds above 59");
    case TimecodeFault::frames:
        return NoteMarks::tr("has frames above 59");
    case TimecodeFault::not_timecode:
        return NoteMarks::tr("is not in that form");
    }
    return {};
}

QString near_misses(unsigned near_miss)
{
    QStringList kinds;
    if (near_miss & markerlist::en_dash)
        kinds << NoteMarks::tr("an en dash where the delimiter has a hyphen");
    if (near_miss & markerlist::em_dash)
        kinds << NoteMarks::tr("an em dash where the delimiter has a hyphen");
    if (near_miss & markerlist::full_width_bar)
        kinds << NoteMarks::tr("a full-width bar");
    if (near_miss & markerlist::other_spaces)
        kinds << NoteMarks::tr("other spaces around the delimiter");
    if (near_miss & markerlist::other_case)
        kinds << NoteMarks::tr("the delimiter in another letter case");
    return kinds.join(QStringLiteral(", "));
}

// A sentence a line, as a plain-text tooltip is never wrapped. The notes'
// own text comes only after the first line: QToolTip takes a tooltip whose
// first line looks like markup for rich text, and the notes are a stranger's.
QString explanation(const LineMark &mark, QStringView text, QStringView delimiter)
{
    switch (mark.kind) {
    case LineKind::marker:
        if (mark.timecode_fault == TimecodeFault::none)
            return {};
        return NoteMarks::tr("Media Composer expects hh:mm:ss:ff, or hh:mm:ss;ff for drop frame.\n"
                             "This timecode %1. It is written as it stands.")
            .arg(what_is_wrong(mark, text));
    case LineKind::dropped_note: {
        QString tip = NoteMarks::tr("Gives no marker: this line starts with a timecode but holds "
                                    "no %1.")
                          .arg(quoted(delimiter));
        const QStringView near = text.sliced(mark.near_miss_begin, mark.near_miss_length);
        if (mark.near_miss == markerlist::other_delimiter)
            tip += u'\n'
                + NoteMarks::tr("After its timecode stands %1: if that is the delimiter, type it "
                                "in the Delimiter field.")
                      .arg(quoted(near));
        else if (mark.near_miss != markerlist::no_near_miss)
            tip += u'\n'
                + NoteMarks::tr("Near miss: %1, with %2.")
                      .arg(quoted(near), near_misses(mark.near_miss));
        return tip;
    }
    case LineKind::left_out:
        return NoteMarks::tr("Left out of the marker above: only the line with the timecode goes "
                             "into the list.\nIf this line continues that note, join it to its "
                             "line.");
    case LineKind::quiet:
        break;
    }
    return {};
}

// "line 5", "lines 5 and 9", "lines 5, 9 and 12"; beyond ten, the first ten
// and how many more.
QString line_numbers(const QList<qsizetype> &lines)
{
    if (lines.size() == 1)
        return NoteMarks::tr("line %1").arg(lines.first());
    constexpr qsizetype named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(named, lines.size()); ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() > named)
        return NoteMarks::tr("lines %1 and %2 more")
            .arg(numbers.join(QStringLiteral(", ")))
            .arg(lines.size() - named);
    const QString last = numbers.takeLast();
    return NoteMarks::tr("lines %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

QString description(const markerlist::MarksSummary &summary)
{
    QStringList parts;
    parts << (summary.markers == 1 ? NoteMarks::tr("1 line becomes a marker")
                                   : NoteMarks::tr("%1 lines become markers").arg(summary.markers));
    const auto add
        = [&parts](const QList<qsizetype> &lines, const QString &one, const QString &many) {
              if (lines.size() == 1)
                  parts << one.arg(line_numbers(lines));
              else if (!lines.isEmpty())
                  parts << many.arg(lines.size()).arg(line_numbers(lines));
          };
    add(summary.dropped_notes, NoteMarks::tr("1 looks like a note but doesn't: %1"),
        NoteMarks::tr("%1 look like notes but don't: %2"));
    add(summary.left_out, NoteMarks::tr("1 line under a marker is left out of it: %1"),
        NoteMarks::tr("%1 lines under markers are left out of them: %2"));
    add(summary.bad_timecodes, NoteMarks::tr("1 marker's timecode is not hh:mm:ss:ff: %1"),
        NoteMarks::tr("%1 markers' timecodes are not hh:mm:ss:ff: %2"));
    return parts.join(QStringLiteral("; "));
}

} // namespace

NoteMarks::NoteMarks(QTextEdit *notes)
    : QObject(notes)
    , notes(notes)
    , delimiter(markerlist::resolve_delimiter({}))
{
    shown_lines_changed.setSingleShot(true);
    shown_lines_changed.setInterval(0);
    notes_changed.setSingleShot(true);
    notes_changed.setInterval(300);
    next_slice.setSingleShot(true);
    next_slice.setInterval(0);
    connect(&shown_lines_changed, &QTimer::timeout, this, &NoteMarks::mark_shown_lines);
    connect(&notes_changed, &QTimer::timeout, this, &NoteMarks::read_notes_anew);
    connect(&next_slice, &QTimer::timeout, this, &NoteMarks::read_on);

    // An edit ends the reading at once: the block it would go on with may be
    // gone.
    QTextDocument *document = notes->document();
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        shown_lines_changed.start();
        next_slice.stop();
        notes_changed.start();
    });
    connect(notes->verticalScrollBar(), &QScrollBar::valueChanged, &shown_lines_changed,
            qOverload<>(&QTimer::start));
    notes->installEventFilter(this);
    notes->viewport()->installEventFilter(this);
}

void NoteMarks::set_delimiter(const QString &resolved)
{
    if (resolved == delimiter)
        return;
    delimiter = resolved;
    mark_shown_lines();
    next_slice.stop();
    notes_changed.start();
}

bool NoteMarks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (watched == notes->viewport()) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString tip = explanation_at(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, notes->viewport());
            return true;
        }
        break;
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        shown_lines_changed.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool NoteMarks::follows_marker(const QTextBlock &block) const
{
    const QTextBlock above = block.previous();
    return above.isValid()
        && markerlist::mark_lines(read_as_notes(above), delimiter).last().kind == LineKind::marker;
}

// A hit test at a height where no line is (the document's margin, or below
// the last line) looks at every line of the notes, so the lines on screen are
// found from one hit on the first of them and then by their heights.
void NoteMarks::mark_shown_lines()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument *document = notes->document();
    if (!document->isEmpty()) {
        const Looks looks(notes->palette());
        const QAbstractTextDocumentLayout *layout = document->documentLayout();
        const int scrolled = notes->verticalScrollBar()->value();
        const qreal shown_bottom = scrolled + notes->viewport()->height();
        const int first_line_y = std::max(0, int(std::ceil(document->documentMargin())) - scrolled);
        QTextBlock block = notes->cursorForPosition(QPoint(0, first_line_y)).block();
        bool after_marker = follows_marker(block);
        for (; block.isValid(); block = block.next()) {
            const QRectF shape = layout->blockBoundingRect(block);
            // Nothing is laid out while a paste is inserted.
            if (shape.height() <= 0 || shape.top() >= shown_bottom)
                break;
            const QList<LineMark> marks
                = markerlist::mark_lines(read_as_notes(block), delimiter, after_marker);
            for (const LineMark &mark : marks)
                select_mark(selections, block, mark, delimiter.size(), looks);
            after_marker = marks.last().kind == LineKind::marker;
        }
    }
    notes->setExtraSelections(selections);
}

void NoteMarks::read_notes_anew()
{
    read_so_far = {};
    read_next = notes->document()->begin();
    read_on();
}

void NoteMarks::read_on()
{
    QElapsedTimer slice;
    slice.start();
    for (; read_next.isValid(); read_next = read_next.next()) {
        if (slice.elapsed() >= 20) {
            next_slice.start();
            return;
        }
        markerlist::summarize_more(read_so_far, read_as_notes(read_next), delimiter);
    }
    notes->setAccessibleDescription(read_so_far.blank ? QString() : description(read_so_far));
}

QString NoteMarks::explanation_at(const QPoint &point) const
{
    // Only where a line is: elsewhere a hit test looks at every line.
    const QTextDocument *document = notes->document();
    const qreal y = point.y() + notes->verticalScrollBar()->value();
    if (y < document->documentMargin()
        || y >= document->documentLayout()->documentSize().height() - document->documentMargin())
        return {};
    const QTextCursor at = notes->cursorForPosition(point);
    const QTextBlock block = at.block();
    const QString text = read_as_notes(block);
    const int in_block = at.positionInBlock();
    for (const LineMark &mark : markerlist::mark_lines(text, delimiter, follows_marker(block))) {
        if (in_block >= mark.begin && in_block <= mark.begin + mark.length)
            return explanation(mark, text, delimiter);
    }
    return {};
}
