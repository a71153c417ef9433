#include "db_helpers/content_file_name.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "db_helpers/sql_manager.h"

namespace orv {

namespace {

QString lastSegment(const QString &url)
{
    const QUrl u(url);
    if (!u.isValid())
        return {};
    const QString encoded = u.path(QUrl::FullyEncoded);
    const qsizetype slash = encoded.lastIndexOf(QLatin1Char('/'));
    const QString seg = slash < 0 ? encoded : encoded.mid(slash + 1);
    return QUrl::fromPercentEncoding(seg.toUtf8());
}

// Our own files in the documents folder, which no downloaded name may touch.
const QStringList &ownNames()
{
    static const QStringList n = {QString::fromLatin1(SqlManager::kFileName),
                                  QStringLiteral("orvella_user_data.db")};
    return n;
}

} // namespace

bool isPlainContentFileName(const QString &name)
{
    // File systems count a name in bytes (255 on most); the longest name made from it while a
    // download runs, "<name>.downloading-journal", must fit as well.
    constexpr qsizetype kMaxNameBytes = 255 - qsizetype(sizeof(".downloading-journal") - 1);
    if (name.isEmpty() || name.toUtf8().size() > kMaxNameBytes)
        return false;
    if (name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    static const QRegularExpression bad(QStringLiteral("[/\\\\:<>\"|?*\\x00-\\x1f]"));
    if (name.contains(bad))
        return false;
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return false;
    // Windows device names, also with the superscript digits it counts as digits there, and
    // with blanks before an extension (Windows drops them, "CON .db" is the console).
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[0-9\u00B9\u00B2\u00B3]|"
                       "LPT[0-9\u00B9\u00B2\u00B3])\\s*(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        return false;
    for (const QString &own : ownNames()) {
        if (name.startsWith(own, Qt::CaseInsensitive))
            return false;
    }
    for (const char *suffix : {"-wal", "-shm", "-journal", ".downloading"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString contentFileName(const QString &url, const QString &defaultName)
{
    const QString seg = lastSegment(url);
    if (isPlainContentFileName(seg))
        return seg;
    return isPlainContentFileName(defaultName) ? defaultName : QString();
}

} // namespace orv
