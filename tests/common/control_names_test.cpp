// The control tables are the only place an objectName is written: a name typed anywhere else in
// the program's sources would be a second vocabulary that the compiler cannot check.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSources = QStringLiteral(NXF_SOURCE_DIR "/src");

QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every objectName the tables define, with the group members' base names.
QSet<QString> tableNames()
{
    QSet<QString> names;
    static const QRegularExpression entry(QStringLiteral(R"re(Control(?:Group)?\s+\w+\{"([^"]+)")re"));
    QDirIterator it(kSources + QStringLiteral("/controls"), {QStringLiteral("*.h")});
    while (it.hasNext()) {
        auto m = entry.globalMatch(read(it.next()));
        while (m.hasNext())
            names.insert(m.next().captured(1));
    }
    return names;
}

// Words that name a status panel or a toolbar button and are also captions or settings keys.
const QSet<QString> kAlsoCaptions = {QStringLiteral("Status"),    QStringLiteral("Address"),
                                     QStringLiteral("Device"),    QStringLiteral("Settings"),
                                     QStringLiteral("Interface"), QStringLiteral("Properties")};

TEST(ControlNames, AreWrittenInTheirWindowsTableOnly)
{
    const QSet<QString> names = tableNames();
    ASSERT_GT(names.size(), 300);
    // A name alone, a group member ("optEcho_1") or a member built from a pattern ("optEcho_%1").
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z][A-Za-z0-9]*)(?:_\d+|_%\d)?")re"));
    QStringList found;
    QDirIterator it(kSources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/src/controls/")))
            continue;
        const QStringList lines = read(path).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString code = lines[i].section(QStringLiteral("//"), 0, 0);
            auto m = literal.globalMatch(code);
            while (m.hasNext()) {
                const QString name = m.next().captured(1);
                if (names.contains(name) && !kAlsoCaptions.contains(name))
                    found << QStringLiteral("%1:%2 %3").arg(path.mid(kSources.size() + 1)).arg(i + 1).arg(name);
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
