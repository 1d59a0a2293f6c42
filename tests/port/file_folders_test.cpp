// The folder a file box opens in: the last one chosen for the same kind of file, kept between
// runs; the caller's proposal otherwise.
#include "port/file_folders.h"
#include "port/settings_store.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

const QString tlg = QStringLiteral("Log Files (*.TLG *.tlg);;All Files (*)");
const QString alg = QStringLiteral("Log Files (*.ALG *.alg);;All Files (*)");
const QString epr = QStringLiteral("EEPROM Files (*.epr);;All Files (*)");

TEST(FileFolders, KindIsTheFirstPatternsExtension)
{
    EXPECT_EQ(FileFolders::kindOf(tlg), "tlg");
    EXPECT_EQ(FileFolders::kindOf(epr), "epr");
    EXPECT_EQ(FileFolders::kindOf("All Files (*)"), "other");
}

TEST(FileFolders, TheLastFolderOfEachKindIsProposedInTheNextRun)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("nxf.ini");
    const QString logs = dir.filePath("logs");
    const QString elsewhere = dir.filePath("plant/line 3");
    QDir().mkpath(elsewhere);
    {
        SettingsStore store(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        FileFolders folders(store);
        // First time: the proposal stands, and its folder is made so the box can open there.
        EXPECT_EQ(folders.propose(tlg, logs + "/My_TLog1.tlg"), logs + "/My_TLog1.tlg");
        EXPECT_TRUE(QFileInfo(logs).isDir());
        folders.remember(tlg, elsewhere + "/today.tlg");
        folders.remember(epr, QString()); // a cancelled box changes nothing
    }
    SettingsStore store(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    FileFolders folders(store);
    EXPECT_EQ(folders.propose(tlg, logs + "/My_TLog1.tlg"), elsewhere + "/My_TLog1.tlg");
    EXPECT_EQ(folders.propose(tlg, dir.path()), elsewhere) << "a proposed folder is replaced whole";
    EXPECT_EQ(folders.propose(alg, logs + "/My_Alm1.alg"), logs + "/My_Alm1.alg") << "another kind keeps its own";
    EXPECT_EQ(folders.propose(epr, dir.path()), dir.path());

    // A folder that has gone since is not proposed.
    QDir(dir.filePath("plant")).removeRecursively();
    EXPECT_EQ(folders.propose(tlg, logs + "/My_TLog1.tlg"), logs + "/My_TLog1.tlg");
}

} // namespace
