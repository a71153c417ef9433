#include "db_helpers/content_file_name.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "common/pref_keys.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/preferences.h"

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

// Our own files in the documents folder, which no downloaded name may touch, by how their names
// start: the catalog, the user database, and the user databases of a later version put aside
// ("orvella_user_data.v<N>.db", "orvella_user_data.v<N>-<M>.db").
const QStringList &ownNames()
{
    static const QStringList n = {QString::fromLatin1(SqlManager::kFileName), QStringLiteral("orvella_user_data.db"),
                                  QStringLiteral("orvella_user_data.v")};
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

namespace {

// The content databases by the name each is kept under when its address names none, with the
// preference that holds its address. The message text databases take their address's name
// only when the whole address ends in ".db".
struct ContentKind
{
    const char *defaultName;
    const QString *addressKey;
    bool needsDbEnding;
};
constexpr ContentKind kKinds[] = {
    {"message-zh.db", &PrefKey::messageZhUrl, true},          {"message-en.db", &PrefKey::messageEnUrl, true},
    {"message-crossrefs.db", &PrefKey::messageCroUrl, false}, {"bible-ckjv.db", &PrefKey::ckjvBibleUrl, false},
    {"bible-kjv.db", &PrefKey::kjvBibleUrl, false},
};

const ContentKind *kindOf(const QString &defaultName)
{
    for (const ContentKind &k : kKinds) {
        if (defaultName == QLatin1String(k.defaultName))
            return &k;
    }
    return nullptr;
}

// The name a kind's address gives before the kinds are weighed against each other; empty when
// it gives none.
QString addressName(const QString &url, bool needsDbEnding)
{
    if (needsDbEnding && !url.toLower().endsWith(QLatin1String(".db")))
        return {};
    const QString seg = lastSegment(url);
    return isPlainContentFileName(seg) ? seg : QString();
}

} // namespace

QString contentFileName(const QString &url, const QString &defaultName)
{
    const ContentKind *kind = kindOf(defaultName);
    const QString seg = addressName(url, kind && kind->needsDbEnding);
    if (seg.isEmpty())
        return isPlainContentFileName(defaultName) ? defaultName : QString();
    if (!kind)
        return seg;
    // Each kind keeps to names of its own: an address that names another kind's file (its
    // default name, or the name that kind's own address gives) would have one download replace
    // the other's database, so both kinds keep their default names instead. Names are compared
    // as Windows compares them, without letter case.
    for (const ContentKind &other : kKinds) {
        if (&other == kind)
            continue;
        const QString otherName = addressName(Preferences::instance().stringOr(*other.addressKey), other.needsDbEnding);
        if (seg.compare(QLatin1String(other.defaultName), Qt::CaseInsensitive) == 0
            || seg.compare(otherName, Qt::CaseInsensitive) == 0)
            return defaultName;
    }
    return seg;
}

bool isContentFileNameInUse(const QString &name)
{
    for (const ContentKind &k : kKinds) {
        const QString used =
            contentFileName(Preferences::instance().stringOr(*k.addressKey), QLatin1String(k.defaultName));
        if (!used.isEmpty() && used.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace orv
