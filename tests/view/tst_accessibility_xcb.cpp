// What a screen reader is told, read from Qt's own accessibility tree while an assistive
// technology listens (the AT-SPI bus of a session bus of the test's own, on the xcb platform):
// - a control that is greyed out is reported disabled, and enabled once it takes a press again;
// - a notice is an alert, told by its text the moment it shows.
#include <QAccessible>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <cstdio>

#include "accessibility_walk.h"
#include "common/app_options.h"
#include "fake_agent_service.h"
#include "fake_service.h"
#include "generated/l10n.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "under_x.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

class TestAccessibilityXcb : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<test::FakeService> m_catalog;
    std::unique_ptr<test::FakeAgentService> m_agent;

    static QAccessibleInterface *node(QQuickItem *item)
    {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    void openLogin()
    {
        AppRouter::instance().push(QStringLiteral("/ai-login"));
        QVERIFY(m_ui->settle());
        QTRY_VERIFY(m_ui->item("editUserIdTile") && m_ui->item("editUserIdTile")->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QAccessible::isActive(), "the accessibility bridge is off");
        startApp();
        m_catalog = std::make_unique<test::FakeService>();
        m_agent = std::make_unique<test::FakeAgentService>();
        m_catalog->setOperation(QStringLiteral("Message.Setting.Wechat"),
                                QJsonObject{{"messageZhVer", "1"},
                                            {"aiBaseUrl", m_agent->baseUrl().toString()},
                                            {"agentId", "A1"}});
        AppOptions::current().catalogUrl = m_catalog->baseUrl().toString();
        openRootView();
    }
    void cleanupTestCase() { m_ui.reset(); }
    void cleanup() { checkBackHome(); }

    void theUserIdEditorsSaveIsReportedDisabledUntilTheIdCanBeSaved()
    {
        openLogin();
        QVERIFY(m_ui->click("editUserIdTile"));
        QTRY_VERIFY(m_ui->item("manualModeTile") && m_ui->item("manualModeTile")->isVisible());
        QVERIFY(m_ui->click("manualModeTile"));
        QQuickItem *field = m_ui->item("userIdField");
        QTRY_VERIFY(field->isVisible());
        field->setProperty("text", QStringLiteral("ab"));
        QQuickItem *save = m_ui->item("editSave");
        QTRY_VERIFY(!save->isEnabled());
        QAccessibleInterface *saveNode = node(save);
        QVERIFY2(saveNode, "Save is not in the tree");
        QCOMPARE(saveNode->text(QAccessible::Name), S::of().save());
        QVERIFY2(saveNode->state().disabled, "the greyed-out Save is reported enabled");
        field->setProperty("text", QStringLiteral("Xq7!Rt2@Lm9"));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!node(save)->state().disabled);
    }

    void aNoticeIsAnAlertToldByItsText()
    {
        openLogin();
        QVERIFY(m_ui->click("copyUserIdTile"));
        QQuickItem *snack = m_ui->item("aiSnack");
        QTRY_VERIFY(snack && snack->isVisible());
        QAccessibleInterface *notice = node(snack);
        QVERIFY2(notice, "the notice is not in the tree");
        QCOMPARE(notice->role(), QAccessible::AlertMessage);
        QCOMPARE(notice->text(QAccessible::Name), S::of().idHasCopied());
        QVERIFY(!notice->state().invisible);
    }
};

int main(int argc, char **argv)
{
    test::ensureAccessibilityBus(argc, argv);
    test::ensureXDisplay(argc, argv);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Before any view: an item built while accessibility is off stays out of the tree.
    if (!test::startAccessibility()) {
        std::fprintf(stderr, "FAIL: the accessibility bridge did not come up (packages dbus-bin, at-spi2-core)\n");
        return 1;
    }
    TestAccessibilityXcb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility_xcb.moc"
