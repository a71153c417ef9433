#include "app/bundled_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <utility>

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
    for (const QString &f : families)
        if (f.endsWith(QLatin1String(" SC")) && !f.contains(QLatin1String("Mono")))
            return f;
    return families.value(0);
}

// Waits for the first Qt Quick window to be shown and loads the files once its first frame is
// on the screen.
class AfterFirstFrame : public QObject
{
public:
    AfterFirstFrame(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                qApp->removeEventFilter(this);
                // frameSwapped comes from the render thread: the load runs on the GUI thread,
                // after the event that delivers it.
                connect(
                    window, &QQuickWindow::frameSwapped, &BundledFonts::instance(),
                    [folder = m_folder] { BundledFonts::load(folder); },
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
                deleteLater();
            }
        }
        return false;
    }

private:
    QString m_folder;
};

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
    // Owned by the fonts' object, so that it is not lost when no window ever shows.
    qApp->installEventFilter(new AfterFirstFrame(folder, &instance()));
}

void BundledFonts::setFamilies(const QString &sans, const QString &serif)
{
    m_sans = sans;
    m_serif = serif;
    emit loaded();
}

void loadBundledFonts()
{
    BundledFonts::loadAfterFirstFrame();
}

} // namespace orv
