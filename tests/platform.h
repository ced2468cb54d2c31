#pragma once

// Everything the tests need that differs between Windows and POSIX systems,
// in one place. A test of something one platform lacks skips itself there,
// naming the reason, with SKIP_IF_LACKING.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#define SKIP_IF_LACKING(reason)                                                                    \
    do {                                                                                           \
        if (reason)                                                                                \
            QSKIP(reason);                                                                         \
    } while (false)

namespace platform {

#ifdef Q_OS_WIN

// Windows has no FIFOs in its file system, no per-process limit on the size
// of the files a process writes (which makes a write fail part-way, as on a
// full disk), and makes symbolic links only with administrator rights.
constexpr const char *lacks_posix_files
    = "Windows has no FIFOs, no file size limit per process, and no symbolic links "
      "without administrator rights";
constexpr const char *lacks_exclusive_open = nullptr;

inline QByteArray text_file(QByteArray lf_joined)
{
    return lf_joined.replace("\n", "\r\n");
}

inline QString missing_folder_reason()
{
    return qt_error_string(ERROR_PATH_NOT_FOUND);
}

// Holds a file open and shares it with nobody, as another Windows program
// may: meanwhile nobody else can open, replace or delete it.
class HeldOpen
{
public:
    explicit HeldOpen(const QString &path)
        : handle(
            CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                        GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr))
    { }
    ~HeldOpen()
    {
        if (held())
            CloseHandle(handle);
    }
    HeldOpen(const HeldOpen &) = delete;
    HeldOpen &operator=(const HeldOpen &) = delete;

    bool held() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

// Never reached on Windows: the tests that use these skip first.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64) { }
    bool active = false;
};

inline int as_unprivileged_user(const std::function<int()> &)
{
    return -1;
}

class Fifo
{
public:
    explicit Fifo(const QString &) { }
    bool ok() const { return false; }
    QByteArray read_available() { return {}; }
    static bool is_fifo(const QString &) { return false; }
};

// A file whose every open is logged by inotifywait outside the test: Wine
// opens it as a Linux file. scripts/wine.sh --watch-opens sets this up, with a
// folder that also stands for the network share \\palvrin-test-host\share.
// Events reach the log later than they happen, so each question opens a
// fence file and waits for it: whatever came before it is in the log then.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &, bool network_share)
        : folder(QDir::fromNativeSeparators(qEnvironmentVariable("PALVRIN_WATCHED_FOLDER")))
        , log(qEnvironmentVariable("PALVRIN_OPEN_LOG"))
    {
        static int count = 0;
        name = QString("watched-%1.png").arg(++count);
        if (folder.isEmpty() || log.isEmpty()) {
            unavailable = "no open log: run under scripts/wine.sh --watch-opens";
            return;
        }
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::WriteOnly)) {
            unavailable = "can't make a file in " + folder;
            return;
        }
        file.close();
        if (!fence(&seen_before)) {
            unavailable = "the open log shows no fence";
            return;
        }
        path = (network_share ? "//palvrin-test-host/share/" : folder + '/') + name;
    }

    QString why_unavailable() const { return unavailable; }
    QString target() const { return path; }

    // What opened the target since the watch began; empty when nothing did.
    QString opened()
    {
        qsizetype seen_now = 0;
        if (!fence(&seen_now))
            return "the open log shows no fence, so it can't tell";
        const QStringList opens = log_lines().mid(seen_before, seen_now - seen_before);
        const qsizetype times = opens.count(name);
        return times ? QString("%1 was opened %2 time(s)").arg(path).arg(times) : QString();
    }

private:
    QStringList log_lines() const
    {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n')
                                              : QStringList();
    }

    // Opens a new fence file and waits until the log shows it; *lines is then
    // the number of log lines up to and with it.
    bool fence(qsizetype *lines)
    {
        static int count = 0;
        const QString fence_name = QString("fence-%1").arg(++count);
        QFile file(folder + '/' + fence_name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
        return QTest::qWaitFor(
            [&] {
                const qsizetype at = log_lines().indexOf(fence_name);
                *lines = at + 1;
                return at >= 0;
            },
            30000);
    }

    QString folder;
    QString log;
    QString name;
    QString path;
    QString unavailable;
    qsizetype seen_before = 0;
};

// Windows' own clipboard, filled as a mail client fills it: the HTML as
// CF_HTML, with its fragment marked and CR LF line ends, beside the client's
// plain text.
class SystemClipboard
{
public:
    SystemClipboard()
        : owner(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr))
    { }
    ~SystemClipboard()
    {
        if (owner)
            DestroyWindow(owner);
    }
    SystemClipboard(const SystemClipboard &) = delete;
    SystemClipboard &operator=(const SystemClipboard &) = delete;

    const char *lacking() const { return owner ? nullptr : "no window to own the clipboard"; }

    bool put_html(QByteArray html, const QString &text)
    {
        html.replace("\r\n", "\n").replace("\n", "\r\n");
        const qsizetype body = html.indexOf("<body");
        const qsizetype body_end = html.lastIndexOf("</body>");
        const qsizetype fragment_start = body < 0 ? 0 : html.indexOf('>', body) + 1;
        const qsizetype fragment_end = body_end < 0 ? html.size() : body_end;
        html.insert(fragment_end, "<!--EndFragment-->");
        html.insert(fragment_start, "<!--StartFragment-->");
        const char *layout = "Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\n"
                             "StartFragment:%3\r\nEndFragment:%4\r\n";
        const auto offset = [](qsizetype at) {
            return QString::number(at).rightJustified(10, '0');
        };
        const qsizetype header
            = QString(layout).arg(offset(0), offset(0), offset(0), offset(0)).size();
        const QByteArray cf_html
            = QString(layout)
                  .arg(offset(header), offset(header + html.size()),
                       offset(header + fragment_start + 20), offset(header + fragment_end + 20))
                  .toLatin1()
            + html;
        if (!OpenClipboard(owner))
            return false;
        const bool put = EmptyClipboard()
            && put_data(RegisterClipboardFormatW(L"HTML Format"), cf_html.constData(),
                        cf_html.size() + 1)
            && put_data(CF_UNICODETEXT, text.utf16(), (text.size() + 1) * 2);
        return CloseClipboard() && put;
    }

private:
    static bool put_data(UINT format, const void *data, qsizetype bytes)
    {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(bytes));
        if (!memory)
            return false;
        memcpy(GlobalLock(memory), data, size_t(bytes));
        GlobalUnlock(memory);
        if (SetClipboardData(format, memory))
            return true; // the clipboard owns it now
        GlobalFree(memory);
        return false;
    }

    HWND owner;
};
#else

constexpr const char *lacks_posix_files = nullptr;
constexpr const char *lacks_exclusive_open
    = "POSIX systems let any program open a file that another one holds open";

inline QByteArray text_file(QByteArray lf_joined)
{
    return lf_joined;
}

inline QString missing_folder_reason()
{
    return qt_error_string(ENOENT);
}

// Never reached on POSIX systems: the test that uses it skips first.
class HeldOpen
{
public:
    explicit HeldOpen(const QString &) { }
    bool held() const { return false; }
};

// Lowers the largest file size this process may write, so that a write fails
// part-way as on a full disk, and puts everything back afterwards.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_limit;
        lowered.rlim_cur = rlim_t(bytes);
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, saved_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active = false;

private:
    rlimit saved_limit {};
    void (*saved_handler)(int) = SIG_DFL;
};

// Runs the function in a child process and returns what it returns, or -1
// when the child could not run it. Root ignores file modes, so as root the
// child first becomes the unprivileged user "nobody".
inline int as_unprivileged_user(const std::function<int()> &function)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(255);
        }
        _exit(function() & 0x7f);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// A FIFO with a reader at its other end, which opening it for writing needs.
class Fifo
{
public:
    explicit Fifo(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (mkfifo(name.constData(), 0600) == 0)
            reader = open(name.constData(), O_RDONLY | O_NONBLOCK);
    }
    ~Fifo()
    {
        if (reader >= 0)
            close(reader);
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool ok() const { return reader >= 0; }

    QByteArray read_available()
    {
        char buffer[4096];
        const ssize_t got = read(reader, buffer, sizeof buffer);
        return got > 0 ? QByteArray(buffer, qsizetype(got)) : QByteArray();
    }

    static bool is_fifo(const QString &path)
    {
        struct stat info
        {
        };
        return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

private:
    int reader = -1;
};

// A FIFO that tells whether anyone opened it. Opening a FIFO to read blocks
// until a writer comes, so a watcher thread keeps trying to write: it gets in
// only while a reader waits, counts that, and lets the reader go on to an
// empty file instead of hanging. Network shares are a Windows matter.
class OpenWatch
{
public:
    OpenWatch(const QString &folder, bool network_share)
    {
        if (network_share) {
            unavailable = "POSIX systems read //host/share/x as a local path";
            return;
        }
        path = folder + "/watched.png";
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
            unavailable = "can't make a FIFO in " + folder;
            path.clear();
            return;
        }
        watcher = std::thread([this, name = QFile::encodeName(path)] {
            while (!stopping) {
                const int writer = open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    ++opens;
                    close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~OpenWatch()
    {
        stopping = true;
        if (watcher.joinable())
            watcher.join();
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    QString why_unavailable() const { return unavailable; }
    QString target() const { return path; }

    // What opened the target since the watch began; empty when nothing did.
    QString opened()
    {
        const int times = opens;
        return times ? QString("%1 was opened %2 time(s)").arg(path).arg(times) : QString();
    }

private:
    QString path;
    QString unavailable;
    std::atomic<bool> stopping {false};
    std::atomic<int> opens {0};
    std::thread watcher;
};

// Never reached on POSIX systems: the test that uses it skips first.
class SystemClipboard
{
public:
    const char *lacking() const
    {
        return "CF_HTML is Windows' clipboard format; elsewhere the tests' clipboard is Qt's";
    }
    bool put_html(const QByteArray &, const QString &) { return false; }
};
#endif

} // namespace platform
