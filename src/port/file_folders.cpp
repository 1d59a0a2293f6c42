/*
 * Maps a file box's filter to a kind and keeps, for each kind, the last folder chosen, under
 * "Folders/<kind>" in the settings store. propose() reads that folder to move a proposed path into
 * it, and remember() writes it after the user chooses a file, syncing at once.
 */
#include "port/file_folders.h"

#include "port/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace nxf {

namespace {
QString folderKey(const QString& filter) { return QStringLiteral("Folders/") + FileFolders::kindOf(filter); }
} // namespace

QString FileFolders::kindOf(const QString& filter)
{
    // Only the first "*.ext" counts, lowercased: "Log Files (*.TLG *.tlg)" gives "tlg". A filter
    // with no such pattern, such as "*" alone, gives "other".
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = firstPattern.match(filter);
    return m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("other");
}

QString FileFolders::propose(const QString& filter, const QString& proposed) const
{
    const QFileInfo given(proposed);
    const bool proposesFolder = given.isDir() || proposed.isEmpty();
    const QString remembered = store_.value(folderKey(filter), {});
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return proposesFolder ? remembered : QDir(remembered).filePath(given.fileName());
    if (!proposesFolder && !given.dir().exists())
        QDir().mkpath(given.absolutePath());
    return proposed;
}

void FileFolders::remember(const QString& filter, const QString& path)
{
    if (path.isEmpty())
        return;
    store_.setValue(folderKey(filter), QFileInfo(path).absolutePath());
    store_.sync();
}

} // namespace nxf
