// The font setting's two families on a machine without any CJK font (the test's fontconfig
// knows only DejaVu): the application's own font files draw Chinese in each, read from the
// pixels of the real renderer (xcb, OpenGL through Mesa).
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

#include "app/app_theme.h"
#include "app/bundled_fonts.h"
#include "bloc/app_config/app_config_cubit.h"
#include "qml_warnings.h"
#include "test_home.h"
#include "under_x.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

// The rows and columns that carry ink, cut to their bounding box: two drawings of the same
// shapes compare equal wherever they sit.
QImage inked(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QImage() : image.copy(box);
}

} // namespace

class TestBundledFonts : public QObject
{
    Q_OBJECT

    test::TestHome m_home;
    test::WarningRecorder m_warnings;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_text = nullptr;

    QImage drawn(const QString &text)
    {
        m_text->setProperty("text", text);
        return inked(m_window->grabWindow().convertToFormat(QImage::Format_RGB32));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(),
                 "the test's font configuration must hold no Chinese font");
        // As the application loads them: after the first window's first frame.
        QSignalSpy loaded(&BundledFonts::instance(), &BundledFonts::loaded);
        BundledFonts::loadAfterFirstFrame(QStringLiteral(ORVELLA_BUNDLED_FONTS_DIR));

        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Orvella
            Window {
                width: 400; height: 160; visible: true; color: "white"
                Text {
                    objectName: "sample"; x: 20; y: 20
                    font.family: AppTheme.textFamily; font.pixelSize: 64
                    color: "black"; textFormat: Text.PlainText
                }
            }
        )",
                          QUrl(QStringLiteral("qrc:/bundled_fonts_test.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_text = m_window->findChild<QQuickItem *>(QStringLiteral("sample"));
        QVERIFY(m_text);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QVERIFY2(m_warnings.warnings().isEmpty(), qPrintable(m_warnings.warnings().join(u'\n')));
    }

    // Each setting draws each character as its own shape: a missing glyph draws the same box
    // for every character.
    void drawsChinese_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("sans") << QStringLiteral("SourceHanSansCN");
        QTest::newRow("serif") << QStringLiteral("SourceHanSerifCN");
    }
    void drawsChinese()
    {
        QFETCH(QString, setting);
        AppConfigCubit::instance().changeFontFamily(setting);
        const QImage a = drawn(QStringLiteral("永"));
        const QImage b = drawn(QStringLiteral("国"));
        QVERIFY2(!a.isNull() && !b.isNull(), "nothing drawn");
        QVERIFY2(a != b, "both characters draw the same shape: a missing-glyph box");
        QVERIFY2(m_text->property("contentWidth").toReal() > 48, "a character drawn narrower than a CJK glyph");
    }

    // The serif family is its own design, in Chinese and in Latin.
    void serifDiffersFromSans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese") << QStringLiteral("永国");
        QTest::newRow("Latin") << QStringLiteral("Ag");
    }
    void serifDiffersFromSans()
    {
        QFETCH(QString, text);
        AppConfigCubit::instance().changeFontFamily(QStringLiteral("SourceHanSansCN"));
        const QImage sans = drawn(text);
        AppConfigCubit::instance().changeFontFamily(QStringLiteral("SourceHanSerifCN"));
        const QImage serif = drawn(text);
        QVERIFY(!sans.isNull() && !serif.isNull());
        QVERIFY2(sans != serif, "the serif setting draws as the sans one");
    }
};

int main(int argc, char **argv)
{
    test::ensureXDisplay(argc, argv);
    // Grabs on the GUI thread, never meeting the render thread mid-frame.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    TestBundledFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bundled_fonts.moc"
