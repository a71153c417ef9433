#include "test_home.h"

#include <QDir>
#include <QStandardPaths>

namespace orv::test {

namespace {
// The temporary folder the process started with; later homes must not nest inside an earlier
// one, which is removed when it goes.
QString originalTempPath()
{
    static const QString path = QDir::tempPath();
    return path;
}
} // namespace

TestHome::TestHome()
    : m_dir(std::make_unique<QTemporaryDir>(originalTempPath() + QStringLiteral("/orvella-test-XXXXXX")))
{
    const QString r = m_dir->path();
    QDir(r).mkpath(QStringLiteral("home/Documents"));
    QDir(r).mkpath(QStringLiteral("config"));
    QDir(r).mkpath(QStringLiteral("tmp"));
    qputenv("HOME", (r + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (r + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (r + QStringLiteral("/home/.cache")).toUtf8());
    qputenv("TMPDIR", (r + QStringLiteral("/tmp")).toUtf8());
}

QString TestHome::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TestHome::preferencesFile() const
{
    return m_dir->path() + QStringLiteral("/config/orvella/preferences.json");
}

} // namespace orv::test
