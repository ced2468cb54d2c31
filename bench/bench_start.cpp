// How long the window takes to come up, against the same widgets with
// nothing else: each started as a program of its own, timed from outside,
// from the start of the process until the window has drawn itself once (its
// button, drawn last, painted). The same platform for both: the one
// QT_QPA_PLATFORM names, or Qt's offscreen one where none is named.
//
//   bench_start               both, 31 times each, alternately; the medians
//   bench_start palvrin       one start of the window
//   bench_start bare          one start of the bare widgets
#include "app/palvrin.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The eleven widgets of the window, laid out alike, with nothing of its own:
// no icon, no marks, no fixes, no colours made from the palette.
class Bare : public QWidget
{
public:
    Bare()
    {
        auto *layout = new QVBoxLayout(this);
        const auto add_labelled = [layout](const char *text, QWidget *field, int stretch = 0) {
            auto *label = new QLabel(QString::fromLatin1(text));
            label->setBuddy(field);
            layout->addWidget(label);
            layout->addWidget(field, stretch);
        };
        auto *colors = new QComboBox;
        colors->addItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue"),
                          QStringLiteral("yellow"), QStringLiteral("magenta"),
                          QStringLiteral("cyan"), QStringLiteral("black"),
                          QStringLiteral("white")});
        auto *rates = new QComboBox;
        for (const char *rate :
             {"Not set", "23.976", "24", "25", "29.97 drop frame", "29.97 non-drop", "30", "48",
              "50", "59.94 drop frame", "59.94 non-drop", "60"})
            rates->addItem(QString::fromLatin1(rate));
        // The same texts, drawn as the window draws them.
        auto *notes = new QTextEdit;
        notes->setPlaceholderText(QStringLiteral(
            "Paste notes directly in here. Must be this format: hh:mm:ss:ff [delimiter] Note"));
        auto *track = new QLineEdit;
        track->setPlaceholderText(QStringLiteral("e.g. V1"));
        auto *delimiter = new QLineEdit;
        delimiter->setPlaceholderText(QStringLiteral("e.g. \" - \" or \" | \" or space"));
        add_labelled("Convert a list of timecoded notes from an email into an avid marker list.",
                     notes, 1);
        add_labelled("Marker Color:", colors);
        add_labelled("Track:", track);
        add_labelled("Delimiter:", delimiter);
        add_labelled("Frame Rate:", rates);
        layout->addWidget(new QPushButton(QStringLiteral("Generate Marker List")));
        setMinimumWidth(600);
    }
};

// Says "up" once the button, the last widget drawn, has painted, and quits.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QPushButton *>(watched) && !told) {
            told = true;
            std::fputs("up\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool told = false;
};

int start(const char *which, int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    FirstPaint watch;
    QWidget *window = nullptr;
    if (qstrcmp(which, "palvrin") == 0)
        window = new Palvrin;
    else if (qstrcmp(which, "bare") == 0)
        window = new Bare;
    else
        return 2;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(&watch);
    window->show();
    const int code = QApplication::exec();
    delete window;
    return code;
}

// The time in milliseconds from starting the program until it says "up".
double time_start(const QString &program, const QString &which)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {which});
    while (!child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(10);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    const bool up = child.readLine().trimmed() == "up";
    child.waitForFinished(-1);
    return up ? elapsed : -1;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2)
        return start(argv[1], argc, argv);

    QCoreApplication application(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    constexpr int runs = 31;
    std::vector<double> palvrin;
    std::vector<double> bare;
    for (const QString &which : {QStringLiteral("palvrin"), QStringLiteral("bare")})
        time_start(program, which); // the libraries into the page cache
    for (int i = 0; i < runs; ++i) {
        palvrin.push_back(time_start(program, QStringLiteral("palvrin")));
        bare.push_back(time_start(program, QStringLiteral("bare")));
    }
    if (std::count(palvrin.cbegin(), palvrin.cend(), -1.0)
        + std::count(bare.cbegin(), bare.cend(), -1.0)) {
        std::fputs("a start failed\n", stderr);
        return 1;
    }
    const double window = median(palvrin);
    const double widgets = median(bare);
    std::printf("| start, until drawn | window | bare widgets | window / bare |\n"
                "|---|---:|---:|---:|\n"
                "| median of %d | %.1f ms | %.1f ms | %.2f |\n",
                runs, window, widgets, window / widgets);
    return 0;
}
