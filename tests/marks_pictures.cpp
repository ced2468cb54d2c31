// Pictures of the real window with the same mail in it, in a light, a dark
// and a KDE-like palette (Breeze Dark as Qt's KDE theme reads it, with no
// placeholder colour of its own), for the README: marks-<palette>.png in the
// folder given. Not a test; scripts/screenshots.sh runs it on Linux and
// under Wine.
#include "app/palvrin.h"

#include "palettes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: marks_pictures MAIL_FILE FOLDER\n");
        return 2;
    }
    QFile mail(arguments[1]);
    if (!mail.open(QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    const QString notes = QString::fromUtf8(mail.readAll()).trimmed();
    const QDir folder(arguments[2]);
    for (const char *name : {"light", "dark", "kde"}) {
        // Windows' own style draws its fields in the system's colours,
        // whatever the palette; Fusion, which Qt takes for a dark Windows,
        // draws them in the palette's.
        if (qstrcmp(name, "light") != 0)
            QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(palette_named(QString::fromLatin1(name)));
        Palvrin window;
        window.resize(760, 520);
        window.show();
        auto *editor = window.findChild<QTextEdit *>(QStringLiteral("text_input"));
        editor->setPlainText(notes);
        // The count under the notes follows once typing has paused.
        const QDeadlineTimer pause(1500);
        while (!pause.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString file
            = folder.filePath(QStringLiteral("marks-%1.png").arg(QLatin1String(name)));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
    }
    return 0;
}
