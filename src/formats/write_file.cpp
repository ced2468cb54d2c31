#include "write_file.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>

namespace markerlist {

namespace {

// Text files on Windows end their lines with CR LF. We write it ourselves
// rather than through QIODevice::Text, whose conversion drops the rest of a
// stretch of text when the system takes only part of it.
#ifdef Q_OS_WIN
constexpr QByteArrayView line_break("\r\n");
#else
constexpr QByteArrayView line_break("\n");
#endif

WriteResult failure(const QString &path, const QString &reason)
{
    return {false, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason};
}

// QIODevice::write may take fewer bytes than asked without raising an error,
// for instance when the disk fills up. Asking again for the rest makes the
// system report why.
bool write_all(QIODevice &file, const char *data, qsizetype size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Encodes the lines to UTF-8 in chunks, so that even a huge list never needs
// a second full copy in memory. A lone UTF-16 surrogate, which UTF-8 can't
// hold, becomes U+FFFD, the replacement character.
bool write_lines(QIODevice &file, const QStringList &lines)
{
    // Stateless: a lone surrogate at the end of one line can't swallow the
    // line break that follows it.
    QStringEncoder to_utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    char *end = chunk.data();

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype needed = to_utf8.requiredSpace(line.size()) + line_break.size();
        if (chunk.size() - (end - chunk.constData()) < needed) {
            if (!write_all(file, chunk.constData(), end - chunk.constData()))
                return false;
            if (chunk.size() < needed)
                chunk.resize(needed);
            end = chunk.data();
        }
        if (i > 0)
            end = std::copy(line_break.begin(), line_break.end(), end);
        end = to_utf8.appendToBuffer(end, line);
    }
    return write_all(file, chunk.constData(), end - chunk.constData());
}

// A device, a FIFO or a socket: replacing it with a regular file would break
// whatever the user meant it for.
bool is_special_file(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

WriteResult write_directly(const QString &save_path, const QStringList &lines)
{
    QFile file(save_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(save_path, file.errorString());
    if (!write_lines(file, lines))
        return failure(save_path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failure(save_path, file.errorString());
    return {true, {}};
}

} // namespace

WriteResult write_marker_list(const QString &save_path, const QStringList &lines)
{
    if (is_special_file(save_path))
        return write_directly(save_path, lines);

    // The new list goes to a temporary file beside the target, which replaces
    // the target only once every byte is written. QSaveFile keeps the target's
    // permissions and writes through a symbolic link to the file it names.
    // In a folder that lets the user write the file but not create one beside
    // it, the file is written in place instead, as a plain save would.
    QSaveFile file(save_path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(save_path, file.errorString());
    if (!write_lines(file, lines)) {
        const QString reason = file.errorString();
        file.cancelWriting(); // the destructor then removes the temporary file
        return failure(save_path, reason);
    }
    // Written in place, a failed close shows only in error(): commit() then
    // has no rename left to fail.
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return failure(save_path, file.errorString());
    return {true, {}};
}

} // namespace markerlist
