/*
 * Registers two font collections with Qt's font database and publishes one family name from each.
 * Both names stay empty until load() has run, and loaded() then tells listeners such as the theme
 * to map their setting again.
 */
#include "app/bundled_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>

#include "app/first_frame.h"

namespace orv {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "orvella.fonts")

// A collection file holds the design once per region (JP, KR, SC, TC, HK, and monospaced
// variants): the simplified Chinese one is the family the setting means.
QString loadFamily(const QString &file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
        qCWarning(lcFonts) << "font file not loaded:" << file;
        return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // "Noto Sans CJK SC" matches, while "Noto Sans Mono CJK SC" has the same ending and is passed
    // over. With no match the first family serves, or an empty name if there is none.
    for (const QString &f : families)
        if (f.endsWith(QLatin1String(" SC")) && !f.contains(QLatin1String("Mono")))
            return f;
    return families.value(0);
}

} // namespace

BundledFonts &BundledFonts::instance()
{
    static BundledFonts *fonts = new BundledFonts;
    return *fonts;
}

QString BundledFonts::folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
}

void BundledFonts::load(const QString &folder)
{
    const QDir dir(folder);
    instance().setFamilies(loadFamily(dir.filePath(QStringLiteral("NotoSansCJK-Regular.ttc"))),
                           loadFamily(dir.filePath(QStringLiteral("NotoSerifCJK-Regular.ttc"))));
}

void BundledFonts::loadAfterFirstFrame(const QString &folder)
{
    afterFirstFrame(&instance(), [folder] { BundledFonts::load(folder); });
}

void BundledFonts::setFamilies(const QString &sans, const QString &serif)
{
    // Both names are stored before the signal, because listeners read them from inside it.
    m_sans = sans;
    m_serif = serif;
    emit loaded();
}

void loadBundledFonts()
{
    BundledFonts::loadAfterFirstFrame();
}

} // namespace orv
