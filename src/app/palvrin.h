#pragma once

#include "timecode/frame_rates.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The one window: paste notes, pick colour, track, delimiter and frame rate, press the
// button, choose where to save the marker list.
class Palvrin : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Palvrin)

public:
    Palvrin();

public slots:
    void generate_marker_list();

protected:
    bool event(QEvent *event) override;

private:
    // Asks first when lines of the notes need a look: true to save, false
    // to go back to the first of them.
    bool save_anyway(const QString &text, const QString &delimiter, markerlist::FrameRate rate);
    markerlist::FrameRate rate() const;
    // The EDL's lines, or false once a box has said why there are none.
    bool resolve_lines(const QString &text, const QString &delimiter, const QString &color,
                       const QString &date_str, markerlist::FrameRate rate, QStringList &lines);
    // The Premiere Pro file's lines, or false once a box has said why there
    // are none, or the user went back.
    bool premiere_lines(const QString &text, const QString &delimiter, const QString &date_str,
                        markerlist::FrameRate rate, QStringList &lines);

    QTextEdit *text_input;
    QComboBox *color_dropdown;
    QLineEdit *track_input;
    QLineEdit *delimiter_input;
    QComboBox *frame_rate_dropdown;
    QPushButton *generate_button;
    bool icon_asked = false;
};
