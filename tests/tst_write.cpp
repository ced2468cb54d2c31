/*
 * Exercises markerlist::write_marker_list on real files. Every test starts in a fresh temporary
 * folder made by init(), writes a list there and checks the returned result, the bytes on disk and
 * the folder's listing, so a stray working file left behind fails the test as well. The cases go
 * from exact encoding, through targets that must survive being written to, to failures on opening
 * and part-way. Tests that need POSIX file behaviour skip themselves elsewhere.
 */
#include "formats/write_file.h"

#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// An open failure comes back as text instead of an empty array, so it can't pass for an empty
// file, and a failed comparison shows the reason.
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
    // Hidden and System matter here: without them a leftover dot-file or the FIFO of the
    // special-file test would be missing from the list. Sorting by name gives a fixed order to
    // compare against.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList many_lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::asprintf("250307_Notes\t01:%02d:%02d:00\tV1\twhite\tnote %d, wärmer ✓\t1",
                                   i / 60 % 60, i % 60, i);
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestWrite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writes_exact_bytes_data();
    void writes_exact_bytes();
    void overwrite_replaces_whole_content_and_keeps_permissions();
    void saves_where_the_full_path_is_longer_than_260_characters();
    void writes_in_place_where_no_file_may_be_created_data();
    void writes_in_place_where_no_file_may_be_created();
    void writes_through_a_symbolic_link();
    void special_file_is_written_in_place();
    void path_that_cannot_be_opened_fails_naming_it_data();
    void path_that_cannot_be_opened_fails_naming_it();
    void failure_part_way_keeps_the_earlier_file();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs before each test function and again before each data row. Assigning the new folder destroys
// the previous QTemporaryDir, which removes its folder.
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
    QTest::newRow("one line break between lines")
        << QStringList {"a\t1", "b\t1", "c\t1"} << platform::text_file("a\t1\nb\t1\nc\t1");
    QTest::newRow("utf-8 without byte-order mark")
        << QStringList {"wärmer ✓ 😀"} << QByteArray("w\xC3\xA4rmer \xE2\x9C\x93 \xF0\x9F\x98\x80");

    // The explicit length 5 is needed because the array would otherwise end at the NUL, after the
    // "a".
    QTest::newRow("NUL and control characters are written as they are")
        << QStringList {QString("a") + QChar(0) + "\x01\x1b\x7f"}
        << QByteArray("a\0\x01\x1b\x7f", 5);
    // The expected literal is split before "b" because b is a hex digit and would be read as part
    // of the \xBD escape.
    QTest::newRow("lone surrogates become U+FFFD")
        << QStringList {QString("a") + QChar(0xD800), QChar(0xDC00) + QString("b")}
        << platform::text_file("a\xEF\xBF\xBD\n\xEF\xBF\xBD"
                               "b");

    // One line longer in UTF-8 than the whole internal chunk.
    const QString long_comment(400000, QChar(u'✓'));
    QTest::newRow("line longer than the write buffer")
        << QStringList {"a\t1", long_comment, "b\t1"}
        << platform::text_file("a\t1\n" + long_comment.toUtf8() + "\nb\t1");

    // Longer than one internal chunk, so lines straddle the chunk boundary.
    const QStringList lines = many_lines(30000);
    QTest::newRow("long list") << lines << platform::text_file(lines.join(u'\n').toUtf8());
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
    // Far longer than the 7 bytes written below, so any old content left after the new text would
    // show.
    QVERIFY(write_file(path, QByteArray(5000, 'x')));
    // No access for others: under the common umask 022 a new file gets read access for them, so a
    // replacement with default permissions would be noticed.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    // What the system makes of them: Windows knows only read-only or not.
    const auto before = QFile::permissions(path);

    const markerlist::WriteResult result = markerlist::write_marker_list(path, {"short\t1"});
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(read_all(path), QByteArray("short\t1"));
    QCOMPARE(QFile::permissions(path), before);
    QCOMPARE(entries(dir->path()), QStringList {"list.txt"});
}

void TestWrite::saves_where_the_full_path_is_longer_than_260_characters()
{
    // Windows' old limit for a full path, which project folders on a shared
    // drive easily pass.
    QString folder = dir->path();
    // Grows the path by many short folder names, since a single name is usually limited to about
    // 255 units. The loop ends once the folder alone passes 260, before the file name is added.
    while (folder.size() <= 260)
        folder += "/Reel 04 – Szene 12 – Notizen vom Schnitt";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/avid_marker_list.txt";
    QVERIFY(QDir::toNativeSeparators(path).size() > 260);
    QVERIFY(write_file(path, "earlier list"));

    const QStringList lines = many_lines(3);
    const markerlist::WriteResult result = markerlist::write_marker_list(path, lines);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(read_all(path), platform::text_file(lines.join(u'\n').toUtf8()));
    QCOMPARE(entries(folder), QStringList {"avid_marker_list.txt"});
}

void TestWrite::writes_in_place_where_no_file_may_be_created_data()
{
    QTest::addColumn<qint64>("size_limit"); // 0 for none

    QTest::newRow("the whole list") << qint64(0);
    QTest::newRow("a failure part-way is reported") << qint64(64 * 1024);
}

void TestWrite::writes_in_place_where_no_file_may_be_created()
{
    SKIP_IF_LACKING(platform::lacks_posix_files);
    QFETCH(qint64, size_limit);

    // A folder in which anyone may write the list but nobody may create a file.
    const auto read_and_enter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir creates its folder for the owner only; other users need read and enter rights
    // here to reach the list inside.
    QVERIFY(QFile::setPermissions(dir->path(), read_and_enter | QFile::WriteOwner));
    const QString folder = dir->filePath("shared");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/list.txt";
    // Longer than the new list and than the size limit, so both rows also show that the old
    // content was cut off.
    QVERIFY(write_file(path, QByteArray(300 * 1024, 'x')));
    QVERIFY(QFile::setPermissions(path,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    QVERIFY(QFile::setPermissions(folder, read_and_enter));
    // Deleting list.txt needs write permission on its folder, so this must be restored even when a
    // failed check returns early, or the temporary folder could not be removed.
    const auto restore
        = qScopeGuard([&] { QFile::setPermissions(folder, read_and_enter | QFile::WriteOwner); });

    const QStringList lines = many_lines(3000); // about 200 KB
    // The checks inside yield a number because QVERIFY's bare return does not fit a lambda
    // returning int: 0 is as expected, 1 means the probe file could be created, 2 an unexpected
    // result.
    const int outcome = platform::as_unprivileged_user([&] {
        if (QFile(folder + "/probe").open(QIODevice::WriteOnly))
            return 1; // the folder's mode is not in force: this would prove nothing
        // Declared outside the if so that the limit, once set, lasts through the write.
        std::optional<platform::FileSizeLimit> limit;
        if (size_limit > 0)
            limit.emplace(size_limit);
        const markerlist::WriteResult result = markerlist::write_marker_list(path, lines);
        bool as_expected = result.ok;
        // EFBIG is the system's error for writing past the file size limit; the message must carry
        // its text as well as the path.
        if (size_limit > 0)
            as_expected = !result.ok && result.error.contains(path)
                && result.error.contains(qt_error_string(EFBIG));
        if (!as_expected)
            qWarning("unexpected outcome: %s", result.ok ? "saved" : qPrintable(result.error));
        return as_expected ? 0 : 2;
    });
    QCOMPARE(outcome, 0);

    const QByteArray whole = platform::text_file(lines.join(u'\n').toUtf8());
    const QByteArray written = read_all(path);
    if (size_limit > 0) {
        // What a failure part-way leaves: the list's first part, up to the failure.
        QVERIFY(written.size() <= size_limit);
        QVERIFY(whole.startsWith(written));
    } else {
        QCOMPARE(written, whole);
    }
    QCOMPARE(entries(folder), QStringList {"list.txt"});
}

void TestWrite::writes_through_a_symbolic_link()
{
    SKIP_IF_LACKING(platform::lacks_posix_files);
    const QString target = dir->filePath("real.txt");
    const QString link = dir->filePath("link.txt");
    QVERIFY(write_file(target, "earlier"));
    QVERIFY(QFile::link(target, link));

    const markerlist::WriteResult result = markerlist::write_marker_list(link, {"new\t1"});
    QVERIFY2(result.ok, qPrintable(result.error));
    // Replacing the link itself by a new file would fail here and leave "earlier" in the target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_all(target), QByteArray("new\t1"));
    QCOMPARE(entries(dir->path()), (QStringList {"link.txt", "real.txt"}));
}

void TestWrite::special_file_is_written_in_place()
{
    SKIP_IF_LACKING(platform::lacks_posix_files);
    const QString path = dir->filePath("pipe");
    platform::Fifo fifo(path);
    QVERIFY(fifo.ok());

    const markerlist::WriteResult result = markerlist::write_marker_list(path, {"a\t1", "b\t1"});
    QVERIFY2(result.ok, qPrintable(result.error));
    // Nothing reads the pipe until the write has returned, so the list must stay small enough for
    // the pipe's buffer.
    QCOMPARE(fifo.read_available(), platform::text_file("a\t1\nb\t1"));
    QVERIFY(platform::Fifo::is_fifo(path));
    QCOMPARE(entries(dir->path()), QStringList {"pipe"});
}

void TestWrite::path_that_cannot_be_opened_fails_naming_it_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder does not exist")
        << "missing/list.txt" << platform::missing_folder_reason();
    QTest::newRow("path is a folder") << "folder" << QString("directory");
}

void TestWrite::path_that_cannot_be_opened_fails_naming_it()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    // Created for both rows, so the expected listing is the same; in the first row it also shows
    // that "missing" was not created.
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    const QString path = dir->filePath(name);
    const markerlist::WriteResult result = markerlist::write_marker_list(path, {"a\t1"});

    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QDir::toNativeSeparators(path) + ": "),
             qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY(!result.error.contains(u'\n'));
    QCOMPARE(entries(dir->path()), QStringList {"folder"});
    QVERIFY(entries(dir->filePath("folder")).isEmpty());
}

// Counterpart to the in-place test: here the folder allows new files, so a failed save must leave
// the old list untouched instead of a partial new one.
void TestWrite::failure_part_way_keeps_the_earlier_file()
{
    SKIP_IF_LACKING(platform::lacks_posix_files);
    const QString path = dir->filePath("list.txt");
    QVERIFY(write_file(path, "earlier list"));
    const QStringList lines = many_lines(3000); // about 200 KB

    markerlist::WriteResult result;
    {
        // The block ends the limit before the checks; the result is declared outside it to outlive
        // it.
        const platform::FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active);
        result = markerlist::write_marker_list(path, lines);
    }

    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QVERIFY2(result.error.contains(qt_error_string(EFBIG)), qPrintable(result.error));
    QCOMPARE(read_all(path), QByteArray("earlier list"));
    QCOMPARE(entries(dir->path()), QStringList {"list.txt"});
}

// Provides main() with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWrite)
#include "tst_write.moc"
