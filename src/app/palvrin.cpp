#include "palvrin.h"

#include "frame_rate_names.h"
#include "note_fixes.h"
#include "note_marks.h"
#include "notes_editor.h"
#include "readable_colors.h"

#include "formats/avid_marker_list.h"
#include "formats/format_settings.h"
#include "formats/premiere_xml.h"
#include "formats/resolve_edl.h"
#include "formats/write_file.h"
#include "notes/line_marks.h"
#include "notes/marker_reading.h"
#include "timecode/characters.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// A delimiter typed into its field by a fix from the notes' menu, as a step
// of the notes' own Undo: Ctrl+Z in the notes puts the field back.
class DelimiterTyped : public QAbstractUndoItem
{
public:
    DelimiterTyped(QLineEdit *field, QString before, QString after)
        : field(field)
        , before(std::move(before))
        , after(std::move(after))
    { }
    void undo() override
    {
        if (field)
            field->setText(before);
    }
    void redo() override
    {
        if (field)
            field->setText(after);
    }

private:
    QPointer<QLineEdit> field;
    QString before;
    QString after;
};

// What the save dialog offers, one type a format, the Avid list first and
// the default.
enum class Format { avid_list, resolve_markers, premiere_markers };

struct SaveType
{
    Format format;
    QString filter;
    QString proposed; // the name proposed for it
    // Added to a name without it; the Avid list keeps the name as typed.
    QString extension;
};

QList<SaveType> save_types()
{
    return {
        {Format::avid_list,
         Palvrin::tr("Text Files (*.txt)"),
         QStringLiteral("avid_marker_list.txt"),
         {}},
        {Format::resolve_markers, Palvrin::tr("DaVinci Resolve markers (*.edl)"),
         QStringLiteral("resolve_markers.edl"), QStringLiteral(".edl")},
        {Format::premiere_markers, Palvrin::tr("Premiere Pro markers (*.xml)"),
         QStringLiteral("premiere_markers.xml"), QStringLiteral(".xml")},
    };
}

const SaveType &type_of(const QList<SaveType> &types, const QString &filter)
{
    for (const SaveType &type : types) {
        if (type.filter == filter)
            return type;
    }
    return types.front();
}

// The name in the dialog once the type is chosen: a proposed name, or none,
// becomes the type's; a typed one keeps itself, its extension, where it is
// one of the types', made the type's.
QString name_for_type(const QString &name, const QList<SaveType> &types, const SaveType &chosen)
{
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = u'.' + QFileInfo(name).suffix();
    if (name.isEmpty())
        return chosen.proposed;
    for (const SaveType &type : types) {
        if (base == QFileInfo(type.proposed).completeBaseName())
            return chosen.proposed;
    }
    for (const SaveType &type : types) {
        if (suffix.compare(u'.' + QFileInfo(type.proposed).suffix(), Qt::CaseInsensitive) == 0)
            return name.chopped(suffix.size()) + u'.' + QFileInfo(chosen.proposed).suffix();
    }
    return name;
}

// The path with the type's extension, where it has another or none.
QString with_extension(const QString &path, const SaveType &type)
{
    if (type.extension.isEmpty() || path.endsWith(type.extension, Qt::CaseInsensitive))
        return path;
    return path + type.extension;
}

// A file for `program` places its markers by frame: without the rate, says
// so, and false.
bool has_rate(QWidget *parent, markerlist::FrameRate rate, const QString &program)
{
    if (rate != markerlist::FrameRate::unset)
        return true;
    QMessageBox::warning(parent, Palvrin::tr("Error"),
                         Palvrin::tr("%1 markers need the sequence's frame rate: choose it under "
                                     "Frame Rate, then save again.")
                             .arg(program));
    return false;
}

// Says how many markers `program` can't place at the rate, and how to go on.
void tell_unplaced(QWidget *parent, qsizetype unplaced, markerlist::FrameRate rate,
                   const QString &program)
{
    QMessageBox::warning(
        parent, Palvrin::tr("Error"),
        (unplaced == 1 ? Palvrin::tr("1 marker has a timecode that names no frame at %1, and %2 "
                                     "can't place it.")
                             .arg(frame_rate_name(rate), program)
                       : Palvrin::tr("%1 markers have a timecode that names no frame at %2, and "
                                     "%3 can't place them.")
                             .arg(QString::number(unplaced), frame_rate_name(rate), program))
            + u'\n' + Palvrin::tr("Correct them (F8 goes to each), then save again."));
}

// The icon in each of its sizes: every PNG read whole, as it tells its own
// size.
QIcon palvrin_icon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(file));
    return icon;
}

} // namespace

Palvrin::Palvrin()
    : text_input(new NotesEditor)
    , color_dropdown(new QComboBox)
    , track_input(new QLineEdit)
    , delimiter_input(new QLineEdit)
    , frame_rate_dropdown(new QComboBox)
    , generate_button(new QPushButton(tr("Generate Marker List")))
{
    setWindowTitle(tr("Palvrin"));
    setMinimumWidth(600);

    // Object names let tests and accessibility tools find the fields.
    text_input->setObjectName(QStringLiteral("text_input"));
    text_input->setPlaceholderText(
        tr("Paste notes directly in here. Must be this format: hh:mm:ss:ff [delimiter] Note"));
    // Tab moves on to the next field, so the form can be used from the
    // keyboard; pasted TABs still arrive in the notes.
    text_input->setTabChangesFocus(true);

    color_dropdown->setObjectName(QStringLiteral("color_dropdown"));
    color_dropdown->addItems({QStringLiteral("red"), QStringLiteral("green"),
                              QStringLiteral("blue"), QStringLiteral("yellow"),
                              QStringLiteral("magenta"), QStringLiteral("cyan"),
                              QStringLiteral("black"), QStringLiteral("white")});
    color_dropdown->setCurrentText(QStringLiteral("white"));

    track_input->setObjectName(QStringLiteral("track_input"));
    track_input->setPlaceholderText(tr("e.g. V1"));

    delimiter_input->setObjectName(QStringLiteral("delimiter_input"));
    delimiter_input->setPlaceholderText(tr("e.g. \" - \" or \" | \" or space"));
    // A space alone trims to nothing, and so to " | ": said where it is typed.
    delimiter_input->setToolTip(
        tr("Type what stands between each timecode and its note in the mail, such as - or :.\n"
           "Left empty, or a space alone, it is \" | \"."));

    frame_rate_dropdown->setObjectName(QStringLiteral("frame_rate_dropdown"));
    for (const FrameRateItem &item : frame_rate_items())
        frame_rate_dropdown->addItem(item.name, int(item.rate));
    frame_rate_dropdown->setToolTip(
        tr("Choose the sequence's frame rate, to check each timecode against it.\n"
           "A range such as 01:00:10:00 - 01:00:12:00 then gives a marker as long as it lasts."));

    generate_button->setObjectName(QStringLiteral("generate_button"));

    auto *layout = new QVBoxLayout(this);
    // Each label is its field's buddy, so that screen readers name the field
    // after it.
    const auto add_labelled = [layout](const QString &text, QWidget *field, int stretch = 0) {
        auto *label = new QLabel(text);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field, stretch);
    };
    add_labelled(tr("Convert a list of timecoded notes from an email into an avid marker list."),
                 text_input, 1); // the only widget that takes extra height
    add_labelled(tr("Marker Color:"), color_dropdown);
    add_labelled(tr("Track:"), track_input);
    add_labelled(tr("Delimiter:"), delimiter_input);
    add_labelled(tr("Frame Rate:"), frame_rate_dropdown);
    layout->addWidget(generate_button);

    // The notes show, as they are typed or pasted, which lines will become
    // markers with the delimiter that the button would use.
    // Its context menu fixes them.
    auto *notes = static_cast<NotesEditor *>(text_input); // made as one above
    auto *marks = new NoteMarks(notes);
    auto *fixes = new NoteFixes(notes);
    // Each with its own as context, so that neither outlives the other.
    connect(delimiter_input, &QLineEdit::textChanged, marks, [marks](const QString &raw) {
        marks->set_delimiter(markerlist::resolve_delimiter(raw));
    });
    connect(delimiter_input, &QLineEdit::textChanged, fixes, [fixes](const QString &raw) {
        fixes->set_delimiter(markerlist::resolve_delimiter(raw));
    });
    // A table of notes is pasted as note lines with the delimiter in force.
    connect(delimiter_input, &QLineEdit::textChanged, notes, [notes](const QString &raw) {
        notes->set_delimiter(markerlist::resolve_delimiter(raw));
    });
    connect(frame_rate_dropdown, &QComboBox::currentIndexChanged, marks,
            [this, marks] { marks->set_rate(rate()); });
    connect(frame_rate_dropdown, &QComboBox::currentIndexChanged, fixes,
            [this, fixes] { fixes->set_rate(rate()); });
    connect(frame_rate_dropdown, &QComboBox::currentIndexChanged, notes,
            [this, notes] { notes->set_rate(rate()); });
    connect(fixes, &NoteFixes::delimiter_chosen, this, [this, notes](const QString &delimiter) {
        const QString before = delimiter_input->text();
        delimiter_input->setText(delimiter);
        notes->document()->appendUndoItem(new DelimiterTyped(delimiter_input, before, delimiter));
    });

    // Hints in the fields read in any palette, the desktop theme's too.
    keep_placeholders_readable(this);

    connect(generate_button, &QPushButton::clicked, this, &Palvrin::generate_marker_list);
}

// The icon, most of what the window costs beyond its widgets to start, is
// no part of drawing it: it comes once the window is first drawn.
bool Palvrin::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !icon_asked) {
        icon_asked = true;
        QMetaObject::invokeMethod(
            this, [this] { setWindowIcon(palvrin_icon()); }, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

markerlist::FrameRate Palvrin::rate() const
{
    return markerlist::FrameRate(frame_rate_dropdown->currentData().toInt());
}

void Palvrin::generate_marker_list()
{
    const QString text = text_input->toPlainText();
    const QString track = markerlist::resolve_track(track_input->text());
    const QString delimiter = markerlist::resolve_delimiter(delimiter_input->text());
    const QString color = color_dropdown->currentText();
    const markerlist::FrameRate rate = this->rate();
    // Taken once, so every line of one list carries the same stamp.
    const QString date_str = markerlist::date_stamp(QDate::currentDate());

    if (markerlist::is_blank(text)) {
        QMessageBox::warning(this, tr("Error"), tr("Please paste your notes."));
        return;
    }

    // Nothing goes out unseen: lines that need a look are named first, and
    // going back to them is the default.
    if (!save_anyway(text, delimiter, rate))
        return;

    try {
        const QList<SaveType> types = save_types();
        // In the current folder, as a name alone proposes.
        QFileDialog dialog(this, tr("Save Marker List"), types.front().proposed);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList filters;
        for (const SaveType &type : types)
            filters << type.filter;
        dialog.setNameFilters(filters);
        // The proposed name follows the chosen type; a name the user typed
        // keeps itself and takes the type's extension.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
            const SaveType &chosen = type_of(types, filter);
            // A native dialog tells what was typed in it only once it is
            // accepted, and takes a name only as a whole path, which
            // Windows' own dialog refuses: it keeps its name.
            if (!dialog.findChild<QLineEdit *>())
                return;
            const QFileInfo typed(dialog.selectedFiles().value(0));
            const QString name = name_for_type(typed.fileName(), types, chosen);
            // In the folder typed with it, if any.
            dialog.selectFile(typed.fileName().isEmpty() ? name : typed.dir().filePath(name));
        });
        QString save_path;
        const SaveType *chosen = nullptr;
        while (save_path.isEmpty()) {
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
                return;
            chosen = &type_of(types, dialog.selectedNameFilter());
            save_path = with_extension(dialog.selectedFiles().constFirst(), *chosen);
            // The dialog asked about the name as typed; this one is new.
            if (save_path != dialog.selectedFiles().constFirst() && QFileInfo::exists(save_path)
                && QMessageBox::question(this, tr("Save Marker List"),
                                         tr("%1 already exists.\nDo you want to replace it?")
                                             .arg(QDir::toNativeSeparators(save_path)))
                    != QMessageBox::Yes)
                save_path.clear(); // back to the dialog
        }

        QStringList output_lines;
        switch (chosen->format) {
        case Format::avid_list:
            output_lines
                = markerlist::build_marker_lines(text, track, delimiter, color, date_str, rate);
            break;
        case Format::resolve_markers:
            if (!resolve_lines(text, delimiter, color, date_str, rate, output_lines))
                return;
            break;
        case Format::premiere_markers:
            if (!premiere_lines(text, delimiter, date_str, rate, output_lines))
                return;
            break;
        }

        const markerlist::WriteResult result
            = markerlist::write_marker_list(save_path, output_lines);
        if (!result.ok) {
            QMessageBox::critical(this, tr("Error"),
                                  tr("Failed to save file:") + u'\n' + result.error);
            return;
        }
        QMessageBox::information(this, tr("Success"),
                                 tr("Marker list saved to:") + u'\n'
                                     + QDir::toNativeSeparators(save_path));
    } catch (const std::exception &e) {
        // Nothing may escape into the event loop; out of memory on a huge
        // list is still a failed save.
        QMessageBox::critical(this, tr("Error"),
                              tr("Failed to save file:") + u'\n'
                                  + QString::fromLocal8Bit(e.what()));
    }
}

bool Palvrin::resolve_lines(const QString &text, const QString &delimiter, const QString &color,
                            const QString &date_str, markerlist::FrameRate rate, QStringList &lines)
{
    if (!has_rate(this, rate, QStringLiteral("DaVinci Resolve")))
        return false;
    markerlist::ResolveEdl edl
        = markerlist::build_resolve_edl(text, delimiter, color, date_str, rate);
    if (edl.unplaced > 0) {
        tell_unplaced(this, edl.unplaced, rate, QStringLiteral("Resolve"));
        return false;
    }
    if (edl.events > markerlist::most_edl_events) {
        QMessageBox::warning(this, tr("Error"),
                             tr("These notes give markers on %1 frames, and DaVinci Resolve reads "
                                "%2 at most from one file.\nSave the notes in parts, then "
                                "import each.")
                                 .arg(edl.events)
                                 .arg(markerlist::most_edl_events));
        return false;
    }
    lines = std::move(edl.lines);
    return true;
}

bool Palvrin::premiere_lines(const QString &text, const QString &delimiter, const QString &date_str,
                             markerlist::FrameRate rate, QStringList &lines)
{
    const QString premiere = QStringLiteral("Premiere Pro");
    if (!has_rate(this, rate, premiere))
        return false;
    markerlist::PremiereXml xml = markerlist::build_premiere_xml(text, delimiter, date_str, rate);
    if (xml.unplaced > 0) {
        tell_unplaced(this, xml.unplaced, rate, premiere);
        return false;
    }
    if (!xml.unwritable.isEmpty()) {
        // Never dropped in silence: each named, and written as U+FFFD.
        QStringList named;
        for (const char16_t c : std::as_const(xml.unwritable))
            named << QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
        QMessageBox question(
            QMessageBox::Warning, tr("Check the notes"),
            (xml.markers_unwritable == 1
                 ? tr("1 marker holds a character that a Premiere Pro file can't hold: %1.")
                 : tr("%n markers hold characters that a Premiere Pro file can't hold: %1.",
                      nullptr, int(xml.markers_unwritable)))
                .arg(named.join(QStringLiteral(", "))),
            QMessageBox::NoButton, this);
        question.setInformativeText(
            tr("Each is written as \uFFFD, the replacement character. Go back to the notes, or "
               "save the markers so."));
        QPushButton *back = question.addButton(tr("Go back"), QMessageBox::RejectRole);
        QPushButton *anyway = question.addButton(tr("Save anyway"), QMessageBox::AcceptRole);
        question.setDefaultButton(back);
        question.setEscapeButton(back);
        question.exec();
        if (question.clickedButton() != anyway)
            return false;
    }
    lines = std::move(xml.lines);
    return true;
}

bool Palvrin::save_anyway(const QString &text, const QString &delimiter, markerlist::FrameRate rate)
{
    const markerlist::MarksSummary summary = markerlist::summarize_marks(text, delimiter, rate);
    if (summary.lines_to_look_at() == 0)
        return true;
    QStringList told;
    if (summary.giving_no_marker == 1)
        told << tr("1 line that looks like a note gives no marker.");
    else if (summary.giving_no_marker > 1)
        told << tr("%1 lines that look like notes give no marker.").arg(summary.giving_no_marker);
    // A timecode that only the rate finds wrong is told as such.
    const qsizetype off_rate = summary.off_rate.size();
    const qsizetype unreadable = summary.unreadable_timecodes - off_rate;
    if (unreadable == 1)
        told << tr("1 marker has a timecode Media Composer may not read.");
    else if (unreadable > 1)
        told << tr("%1 markers have a timecode Media Composer may not read.").arg(unreadable);
    if (off_rate == 1)
        told << tr("1 marker has a timecode that names no frame at %1.").arg(frame_rate_name(rate));
    else if (off_rate > 1)
        told << tr("%1 markers have a timecode that names no frame at %2.")
                    .arg(off_rate)
                    .arg(frame_rate_name(rate));
    // The other markers, named as the notes' description names them.
    const auto tell = [&told](qsizetype count, const QString &one, const QString &many) {
        if (count == 1)
            told << one;
        else if (count > 1)
            told << many.arg(count);
    };
    tell(summary.markers_of_two_notes, tr("1 line holds two notes."),
         tr("%1 lines hold two notes."));
    tell(summary.markers_with_invisible,
         tr("1 marker holds a TAB or a character that can't be seen."),
         tr("%1 markers hold TABs or characters that can't be seen."));
    tell(summary.other_markers, tr("1 other marker holds more than its note meant."),
         tr("%1 other markers hold more than their notes meant."));

    QMessageBox question(QMessageBox::Warning, tr("Check the notes"), told.join(u'\n'),
                         QMessageBox::NoButton, this);
    question.setInformativeText(
        tr("Go back to the first of these lines, or save the marker list as it is."));
    QPushButton *back = question.addButton(tr("Go back"), QMessageBox::RejectRole);
    QPushButton *anyway = question.addButton(tr("Save anyway"), QMessageBox::AcceptRole);
    question.setDefaultButton(back);
    question.setEscapeButton(back);
    question.exec();
    if (question.clickedButton() == anyway)
        return true;

    const QList<markerlist::LineMark> marks = markerlist::mark_lines(text, delimiter, rate);
    const auto first = std::find_if(marks.cbegin(), marks.cend(), markerlist::needs_a_look);
    QTextCursor cursor = text_input->textCursor();
    cursor.setPosition(first == marks.cend() ? 0 : int(first->begin));
    text_input->setTextCursor(cursor);
    text_input->setFocus(Qt::OtherFocusReason);
    return false;
}
