#include "common/program_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;

TEST(ProgramDir, BesideTheProgramUnlessItIsTheInstalledOne)
{
    QTemporaryDir copy;
    QTemporaryDir home;
    const QString data = home.filePath("share/NXF Control Terminal");

    // A copy in a writable directory is self-contained.
    EXPECT_EQ(chooseProgramDir(copy.path(), "/usr/bin", data), copy.path());
    EXPECT_FALSE(QFileInfo::exists(data));

    // Run from where it was installed, the user's data directory, made on first use.
    EXPECT_EQ(chooseProgramDir(copy.path(), copy.path(), data), data);
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(chooseProgramDir(copy.path() + "/./", QDir(copy.path()).absolutePath(), data), data);

    // A directory that is not there cannot hold the files either.
    EXPECT_EQ(chooseProgramDir(copy.filePath("gone"), "/usr/bin", data), data);
}
