#pragma once

#include <QObject>
#include <QString>

namespace orv {

// The two font families the font setting offers ("SourceHanSansCN", "SourceHanSerifCN") come
// with the application as font files in the fonts/ folder beside its executable, so they draw
// the same on a machine without any CJK font. The files keep their own family names, which is
// what the setting is mapped to once they are loaded.
class BundledFonts : public QObject
{
    Q_OBJECT
public:
    static BundledFonts &instance();

    // <the application's folder>/fonts
    static QString folder();
    // Reads the font files of `folder` now, then emits loaded().
    static void load(const QString &folder);
    // The same once the first Qt Quick window has drawn its first frame: the files' faces take
    // tens of milliseconds to read, which the first frame does not wait for. (Read on another
    // thread, the font database was left corrupting the heap.)
    static void loadAfterFirstFrame(const QString &folder = BundledFonts::folder());

    // The loaded families; empty until loaded, or when a file is missing.
    QString sansFamily() const { return m_sans; }
    QString serifFamily() const { return m_serif; }

signals:
    void loaded();

private:
    using QObject::QObject;
    void setFamilies(const QString &sans, const QString &serif);

    QString m_sans;
    QString m_serif;
};

// Called once by main, after the application object exists.
void loadBundledFonts();

} // namespace orv
