#include "app/app_theme.h"
#include "app/bundled_fonts.h"
#include "app/icon_image_provider.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

#include "bloc/app_config/app_config_cubit.h"

namespace orv {

AppTheme::AppTheme(AppConfigCubit &config, QObject *parent) : QObject(parent), m_config(config)
{
    // The system's font list is read first: read after, its copy of a family we carry (Debian
    // has the icons as WOFF2, unpacked on every start in each thread that draws them) would
    // take the place of ours.
    QFontDatabase::families();
    const auto load = [](const QString &file, const QString &fallback) {
        const QStringList families = QFontDatabase::applicationFontFamilies(
            QFontDatabase::addApplicationFont(QStringLiteral(":/Orvella/src/assets/fonts/") + file));
        return families.isEmpty() ? fallback : families.first();
    };
    m_iconFamily = load(QStringLiteral("MaterialIcons-Regular.ttf"), QStringLiteral("Material Icons"));
    m_outlinedIconFamily =
        load(QStringLiteral("MaterialIconsOutlined-Regular.ttf"), QStringLiteral("Material Icons Outlined"));

    m_anim.setDuration(200);
    m_anim.setEasingCurve(QEasingCurve::Linear);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        emit colorsChanged();
    });
    connect(&m_anim, &QVariantAnimation::stateChanged, this, &AppTheme::animatingChanged);
    connect(&m_config, &AppConfigCubit::stateChanged, this, [this] { apply(true); });
    connect(&BundledFonts::instance(), &BundledFonts::loaded, this, [this] { apply(true); });
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
    apply(false);
}

AppTheme &AppTheme::instance()
{
    static AppTheme *theme = new AppTheme(AppConfigCubit::instance());
    return *theme;
}

AppTheme *AppTheme::create(QQmlEngine *engine, QJSEngine *)
{
    // The theme's controls draw their font icons through the provider: an engine that shows
    // them has it before any image of theirs loads.
    IconImageProvider::installInto(engine);
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        apply(true);
    return QObject::eventFilter(watched, event);
}

bool AppTheme::systemIsDark()
{
    // Qt 6.4 has no colour-scheme hint; the platform palette tells the brightness.
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

QString AppTheme::familyFor(const QString &configured)
{
    // The two names the setting offers are the font files that come with the application, under
    // their own family names; until those are read the platform default shows.
    if (configured == QLatin1String("SourceHanSansCN"))
        return BundledFonts::instance().sansFamily();
    if (configured == QLatin1String("SourceHanSerifCN"))
        return BundledFonts::instance().serifFamily();
    if (configured == QLatin1String("system"))
        return {};
    // Any other name is handed over as it is; with no such font the platform default shows.
    return configured;
}

QString AppTheme::fontFamily() const
{
    return m_font;
}

QString AppTheme::textFamily() const
{
    return m_font.isEmpty() ? QGuiApplication::font().family() : m_font;
}

QColor AppTheme::mix(QColor ColorScheme::*role) const
{
    const QColor a = ColorScheme::light().*role;
    const QColor b = ColorScheme::dark().*role;
    if (m_t <= 0)
        return a;
    if (m_t >= 1)
        return b;
    const auto lerp = [this](float x, float y) { return x + (y - x) * float(m_t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

void AppTheme::apply(bool animate)
{
    const QString font = familyFor(m_config.state().fontFamily);
    if (font != m_font) {
        m_font = font;
        emit fontFamilyChanged();
    }
    const ThemeMode mode = m_config.state().themeMode;
    const bool dark = mode == ThemeMode::Dark || (mode == ThemeMode::System && systemIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    const double target = dark ? 1.0 : 0.0;
    if (!animate) {
        m_t = target;
        emit colorsChanged();
        return;
    }
    m_anim.stop();
    m_anim.setStartValue(m_t);
    m_anim.setEndValue(target);
    m_anim.start();
}

} // namespace orv
