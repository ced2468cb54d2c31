#include "markerlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray read_all(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable: " + file.errorString().toUtf8() + ")";
    return file.readAll();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString system_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QStringList many_lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::asprintf("250307_Notes\t01:%02d:%02d:00\tV1\twhite\tnote %d, wärmer ✓\t1",
                                   i / 60 % 60, i % 60, i);
    return lines;
}

// Lowers the largest file size this process may write, so that a write fails
// part-way as on a full disk, and puts everything back afterwards.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_limit;
        lowered.rlim_cur = bytes;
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

} // namespace

class TestWrite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writes_exact_bytes_data();
    void writes_exact_bytes();
    void overwrite_replaces_whole_content_and_keeps_permissions();
    void writes_through_a_symbolic_link();
    void special_file_is_written_in_place();
    void path_that_cannot_be_opened_fails_naming_it_data();
    void path_that_cannot_be_opened_fails_naming_it();
    void failure_part_way_keeps_the_earlier_file();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWrite::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestWrite::writes_exact_bytes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no lines give an empty file") << QStringList {} << QByteArray();
    QTest::newRow("no line break after the last line")
        << QStringList {"250307_Notes\t01:00:00:00\tV1\twhite\tcut\t1"}
        << QByteArray("250307_Notes\t01:00:00:00\tV1\twhite\tcut\t1");
    QTest::newRow("one line feed between lines")
        << QStringList {"a\t1", "b\t1", "c\t1"} << QByteArray("a\t1\nb\t1\nc\t1");
    QTest::newRow("utf-8 without byte-order mark")
        << QStringList {"wärmer ✓ 😀"} << QByteArray("w\xC3\xA4rmer \xE2\x9C\x93 \xF0\x9F\x98\x80");

    QTest::newRow("NUL and control characters are written as they are")
        << QStringList {QString("a") + QChar(0) + "\x01\x1b\x7f"}
        << QByteArray("a\0\x01\x1b\x7f", 5);
    QTest::newRow("lone surrogates become U+FFFD")
        << QStringList {QString("a") + QChar(0xD800), QChar(0xDC00) + QString("b")}
        << QByteArray("a\xEF\xBF\xBD\n\xEF\xBF\xBD"
                      "b");

    // Longer than one internal chunk, so lines straddle the chunk boundary.
    const QStringList lines = many_lines(30000);
    QTest::newRow("long list") << lines << lines.join(u'\n').toUtf8();
}

void TestWrite::writes_exact_bytes()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    const QString path = dir->filePath("avid_marker_list.txt");
    const markerlist::WriteResult result = markerlist::write_marker_list(path, lines);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.error.isEmpty());
    QCOMPARE(read_all(path), bytes);
    QCOMPARE(entries(dir->path()), QStringList {"avid_marker_list.txt"});
}

void TestWrite::overwrite_replaces_whole_content_and_keeps_permissions()
{
    const QString path = dir->filePath("list.txt");
    QVERIFY(write_file(path, QByteArray(5000, 'x')));
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    const markerlist::WriteResult result = markerlist::write_marker_list(path, {"short\t1"});
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(read_all(path), QByteArray("short\t1"));
    QCOMPARE(QFile::permissions(path), permissions);
    QCOMPARE(entries(dir->path()), QStringList {"list.txt"});
}

void TestWrite::writes_through_a_symbolic_link()
{
    const QString target = dir->filePath("real.txt");
    const QString link = dir->filePath("link.txt");
    QVERIFY(write_file(target, "earlier"));
    QVERIFY(QFile::link(target, link));

    const markerlist::WriteResult result = markerlist::write_marker_list(link, {"new\t1"});
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_all(target), QByteArray("new\t1"));
    QCOMPARE(entries(dir->path()), (QStringList {"link.txt", "real.txt"}));
}

void TestWrite::special_file_is_written_in_place()
{
    const QString fifo = dir->filePath("pipe");
    const QByteArray fifo_name = QFile::encodeName(fifo);
    QCOMPARE(mkfifo(fifo_name.constData(), 0600), 0);
    // A reader must be there, or opening the FIFO for writing would wait.
    const int reader = open(fifo_name.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    const markerlist::WriteResult result = markerlist::write_marker_list(fifo, {"a\t1", "b\t1"});
    char buffer[64] = {};
    const ssize_t got = read(reader, buffer, sizeof buffer);
    close(reader);

    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(QByteArray(buffer, int(got)), QByteArray("a\t1\nb\t1"));
    struct stat info
    {
    };
    QCOMPARE(lstat(fifo_name.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QCOMPARE(entries(dir->path()), QStringList {"pipe"});
}

void TestWrite::path_that_cannot_be_opened_fails_naming_it_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder does not exist") << "missing/list.txt" << system_text(ENOENT);
    QTest::newRow("path is a folder") << "folder" << QString("directory");
}

void TestWrite::path_that_cannot_be_opened_fails_naming_it()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QVERIFY(QDir(dir->path()).mkdir("folder"));
    const QString path = dir->filePath(name);
    const markerlist::WriteResult result = markerlist::write_marker_list(path, {"a\t1"});

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY(!result.error.contains(u'\n'));
    QCOMPARE(entries(dir->path()), QStringList {"folder"});
    QVERIFY(entries(dir->filePath("folder")).isEmpty());
}

void TestWrite::failure_part_way_keeps_the_earlier_file()
{
    const QString path = dir->filePath("list.txt");
    QVERIFY(write_file(path, "earlier list"));
    const QStringList lines = many_lines(3000); // about 200 KB

    markerlist::WriteResult result;
    {
        const FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active);
        result = markerlist::write_marker_list(path, lines);
    }

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QVERIFY2(result.error.contains(system_text(EFBIG)), qPrintable(result.error));
    QCOMPARE(read_all(path), QByteArray("earlier list"));
    QCOMPARE(entries(dir->path()), QStringList {"list.txt"});
}

QTEST_GUILESS_MAIN(TestWrite)
#include "tst_write.moc"
