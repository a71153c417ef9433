/*
 * Drives the settings pages through the running root view: items are found by object name,
 * clicked, and then judged by their properties, the preferences, the database or the requests the
 * fake service received. initTestCase() starts the application, fills the tables and opens the
 * view, in that order, so the pages find their data. View, database, preferences and service are
 * shared by the cases, and several cases therefore put back what they changed. Dialogs and loads
 * finish later than the click that starts them, so such checks poll or let the view settle first.
 */
#include <QDir>
#include <QFile>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "bloc/app_config/app_config_cubit.h"
#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "platform/files/folders.h"
#include "platform/images/image_cache.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"
#include "view/settings/about_app_state.h"
#include "view/settings/cache_setting_state.h"

// Needed for a statically linked QML module. Without a reference to the plugin the linker may
// leave it out, and its types would be unknown at run time.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace K = orv::ItemKey;

// The settings pages in the running root view, offscreen: entries, switches, dialogs and the
// about page's image, with no QML warning.
class TestSettingsQml : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<test::FakeService> m_svc;

    // Gives an empty name when no page is shown, so a comparison fails with a message instead of a
    // crash.
    QString pageName() const { return m_ui->currentPage() ? m_ui->currentPage()->objectName() : QString(); }
    // Searches for the title inside the named card. A missing card or title gives an empty string,
    // so QTRY_COMPARE can keep asking until the page has built it.
    QString titleOf(const QString &name) const
    {
        QQuickItem *card = m_ui->item(name);
        QQuickItem *title = card ? test::QmlWindow::find(card, "cardTitle") : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Clicks a control of a dialog once the dialog shows it (its opening is animated).
    bool clickShown(const QString &name) const
    {
        // The item is looked up again on every poll, because the dialog's content may not exist
        // yet at the first one. If it does not appear within qWaitFor's default of five seconds,
        // the function returns false and the caller's QVERIFY fails.
        const bool shown = QTest::qWaitFor([&] {
            QQuickItem *i = m_ui->item(name);
            return i && i->isVisible() && i->window() && i->opacity() > 0;
        });
        return shown && m_ui->settle() && m_ui->click(name);
    }
    // Reads the state object from the page's "state" property. The result is null without a page
    // or when the object is of another type, so callers verify it before use.
    template <typename T>
    T *stateOfPage() const
    {
        return m_ui->currentPage() ? qvariant_cast<T *>(m_ui->currentPage()->property("state")) : nullptr;
    }

private slots:
    void initTestCase()
    {
        startApp();
        m_svc = std::make_unique<test::FakeService>();
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        QList<QVariantMap> rows;
        // Gives 65-0101 to 65-0103 in album 1965 and 64-0104 and 64-0105 in album 1964. These are
        // the totals 3 and 2 on the records page.
        for (int i = 1; i <= 5; ++i)
            rows.append({{K::id, i},
                         {K::category, "message-zh"},
                         {K::number, QStringLiteral("6%1-010%2").arg(i <= 3 ? 5 : 4).arg(i)},
                         {K::title, QString::fromUtf8("信息 %1").arg(i)},
                         {K::album, i <= 3 ? "1965" : "1964"}});
        runSync(getIt().get<SqlManager>().insertBatch("message", rows));
        // Two of the four marks count for the Chinese messages, 65-0101 and 65-0103. The English
        // mark names a number that exists, 64-0105, but must not count for the Chinese one.
        runSync(getIt().get<SqlManager>().insertBatch("listened", {{{"lang", "zh"}, {"number", "65-0101"}},
                                                                   {{"lang", "zh"}, {"number", "65-0103"}},
                                                                   {{"lang", "zh"}, {"number", "99-0101"}},
                                                                   {{"lang", "en"}, {"number", "64-0105"}}}));
        // Set before the view opens. The source case starts from this choice.
        Preferences::instance().setString("source", "32k");
        openRootView();
    }
    // Destroys the view here, while the application object still exists.
    void cleanupTestCase() { m_ui.reset(); }
    void cleanup() { checkBackHome(); }

    // Pairs each entry of the "my" page with the object name of the page it must open. The entries
    // are named after their routes.
    void myPageEntriesOpenTheirPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        QTest::newRow("sync") << "setting:/dataSync"
                              << "dataSyncPage";
        QTest::newRow("records") << "setting:/listened"
                                 << "listenedPage";
        QTest::newRow("source") << "setting:/sourceSelection"
                                << "sourceSelectionPage";
        QTest::newRow("fonts") << "setting:/audiobook"
                               << "audioBookSettingPage";
        QTest::newRow("cache") << "setting:/cache"
                               << "cacheSettingPage";
        QTest::newRow("about") << "setting:/aboutApp"
                               << "aboutAppPage";
        QTest::newRow("application") << "setting:/appSetting"
                                     << "appSettingPage";
    }
    void myPageEntriesOpenTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        QVERIFY(m_ui->click("navMy"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click(entry));
        QVERIFY(m_ui->settle());
        QCOMPARE(pageName(), page);
    }

    void applicationSettingsLeadOn()
    {
        QVERIFY(m_ui->open("/appSetting"));
        QVERIFY(m_ui->click("setting:/version"));
        QVERIFY(m_ui->settle());
        QCOMPARE(pageName(), QString("versionPage"));
        QCOMPARE(m_ui->item("versionText")->property("text").toString(), QString("Version 3.0.1"));
        // The application icon, which is also the window's.
        QQuickItem *icon = m_ui->item("versionIcon");
        // Polled because an image may still be loading when the page has settled.
        QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(icon->property("source").toUrl(), QUrl("qrc:/Orvella/src/assets/img/launcher.png"));
        QCOMPARE(icon->property("sourceSize").toSize(), QSize(512, 512));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
    }

    // The switch can turn "system" on but not off. Leaving it takes the choice of another mode,
    // here dark.
    void followSystemSwitchAlwaysAsksForSystem()
    {
        // Starts from a fixed mode, so that the first click has something to change.
        AppConfigCubit::instance().toggleThemeMode("light");
        QVERIFY(m_ui->open("/themeModeSetting"));
        QQuickItem *sw = m_ui->item("themeSystem");
        QVERIFY(!sw->property("checked").toBool());
        QVERIFY(m_ui->click("themeSystem"));
        QTRY_COMPARE(AppConfigCubit::instance().themeModeName(), QString("system"));
        QTRY_VERIFY(sw->property("checked").toBool());
        QVERIFY(m_ui->click("themeSystem")); // switched off: still the system's
        // Without settling first, the next check could pass before the click had any effect. The
        // switch itself must also return to checked, although a click toggles it.
        QVERIFY(m_ui->settle());
        QCOMPARE(AppConfigCubit::instance().themeModeName(), QString("system"));
        QTRY_VERIFY(sw->property("checked").toBool());
        QVERIFY(!m_ui->item("themeLight")->property("checkMark").toBool());
        QVERIFY(m_ui->click("themeDark"));
        QTRY_COMPARE(AppConfigCubit::instance().themeModeName(), QString("dark"));
        QVERIFY(m_ui->item("themeDark")->property("checkMark").toBool());
        // Puts the mode back for the cases that follow, as the cubit is shared.
        AppConfigCubit::instance().toggleThemeMode("system");
    }

    // Follows the counts through a cancelled and a confirmed reset. Overall 2 of 5 are heard, made
    // up of 2 of 3 for 1965 and 0 of 2 for 1964.
    void recordsResetAndBack()
    {
        QVERIFY(m_ui->open("/listened"));
        // 99-0101's mark is of no number in the catalog and is not counted.
        QTRY_COMPARE(titleOf("listenedOverall"), QString::fromUtf8("已听 2/5"));
        QTRY_COMPARE(titleOf("listenedYear0"), QString::fromUtf8("1965 已听 2/3"));
        QTRY_COMPARE(titleOf("listenedYear1"), QString::fromUtf8("1964 已听 0/2"));
        QCOMPARE(m_ui->item("listenedHeading")->property("text").toString(), QString::fromUtf8("中文信息 全部"));

        QVERIFY(m_ui->click("listenedSettings"));
        QVERIFY(m_ui->settle());
        QCOMPARE(pageName(), QString("listenedTransferPage"));
        QVERIFY(m_ui->click("resetTile"));
        QVERIFY(m_ui->settle());
        QVERIFY(clickShown("resetDialogCancel"));
        // Its closing is animated too; opened again before it ends, the dialog closes under the click.
        QTRY_VERIFY(!m_ui->item("resetDialogCancel") || !m_ui->item("resetDialogCancel")->isVisible());
        QVERIFY(m_ui->settle());
        // Cancelling leaves all four marks, including the two that the page does not count.
        QCOMPARE(runSync(getIt().get<SqlManager>().queryList("listened")).size(), 4);
        QVERIFY(m_ui->click("resetTile"));
        QVERIFY(m_ui->settle());
        QVERIFY(clickShown("resetDialogConfirm"));
        QTRY_COMPARE(runSync(getIt().get<SqlManager>().queryList("listened")).size(), 0);
        // Returns to the page underneath, which was not opened anew. Its counts must still follow
        // the emptied table.
        AppRouter::instance().pop();
        QVERIFY(m_ui->settle());
        QCOMPARE(pageName(), QString("listenedPage"));
        QTRY_COMPARE(titleOf("listenedOverall"), QString::fromUtf8("已听 0/5"));
        QTRY_COMPARE(titleOf("listenedYear0"), QString::fromUtf8("1965 已听 0/3"));
    }

    void cacheTapAndGuardedClear()
    {
        // With no stored value the switch has to show off, and one tap on the tile stores "open".
        Preferences::instance().remove("cache");
        QVERIFY(m_ui->open("/cache"));
        QVERIFY(!m_ui->item("cacheSwitch")->property("checked").toBool());
        QVERIFY(m_ui->click("cacheTile"));
        QCOMPARE(Preferences::instance().stringOr("cache"), QString("open"));
        QTRY_VERIFY(m_ui->item("cacheSwitch")->property("checked").toBool());

        auto *state = stateOfPage<CacheSettingState>();
        QVERIFY(state);
        // Attached to the page's own state before any clearing, so that clears can be counted to
        // the end of the case.
        QSignalSpy cleared(state, &CacheSettingState::clearFinished);
        // A file placed directly in the audio cache folder serves as the probe: it must survive
        // the cancel and be gone after the confirmation.
        const QString file = QDir(folders::audioCacheDir()).filePath("kept.part");
        QDir().mkpath(folders::audioCacheDir());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QVERIFY(m_ui->click("clearCacheTile"));
        QVERIFY(m_ui->settle());
        QVERIFY(clickShown("clearCacheDialogCancel"));
        QVERIFY(m_ui->settle());
        QVERIFY(QFile::exists(file));
        // The dialog opens again only once its closing has ended (a busy machine draws that late).
        QTRY_VERIFY(!m_ui->item("clearCacheDialogCancel") || !m_ui->item("clearCacheDialogCancel")->isVisible());
        QVERIFY(m_ui->click("clearCacheTile"));
        QVERIFY(m_ui->settle());
        QVERIFY(clickShown("clearCacheDialogConfirm"));
        QTRY_COMPARE(cleared.size(), 1);
        QTRY_VERIFY(!QFile::exists(file));
        QVERIFY(m_ui->settle());
        // Counted once more after settling, which would reveal a second clear set off by the same
        // confirmation.
        QCOMPARE(cleared.size(), 1);
    }

    void sourceMarksFollowTheChoice()
    {
        // Both list operations answer with an empty list, so a catalog request made after a change
        // of source finds nothing to add.
        m_svc->setOperation("Message.Messageen.List", QJsonArray{});
        m_svc->setOperation("Message.Message.List", QJsonArray{});
        QVERIFY(m_ui->open("/sourceSelection"));
        QVERIFY(m_ui->item("source32kMark")->property("checked").toBool());
        QVERIFY(m_ui->click("source32ke"));
        QCOMPARE(Preferences::instance().stringOr("source"), QString("32ke"));
        QTRY_VERIFY(m_ui->item("source32keMark")->property("checked").toBool());
        QVERIFY(!m_ui->item("source32kMark")->property("checked").toBool());
        // Switching back checks the other direction and also restores the value set in
        // initTestCase().
        QVERIFY(m_ui->click("source32k"));
        QCOMPARE(Preferences::instance().stringOr("source"), QString("32k"));
        QTRY_VERIFY(m_ui->item("source32kMark")->property("checked").toBool());
    }

    // Two guards stand before a download: a blank code is refused with a notice, and a filled one
    // has to be confirmed in a dialog.
    void syncPageGuardsTheDownload()
    {
        QVERIFY(m_ui->open("/dataSync"));
        // Requests from opening the page do not count. From here on none may be made, as the last
        // check of the case requires.
        m_svc->clearRequests();
        QVERIFY(m_ui->click("downloadButton"));
        QTRY_VERIFY(m_ui->item("syncSnack")->property("visible").toBool());
        QCOMPARE(m_ui->item("syncSnack")->property("text").toString(), QString::fromUtf8("下载失败"));
        m_ui->item("codeField")->setProperty("text", " 4242 ");
        QVERIFY(m_ui->click("downloadButton"));
        QVERIFY(m_ui->settle());
        QTRY_VERIFY(m_ui->item("downloadConfirmCancel"));
        QVERIFY(clickShown("downloadConfirmCancel"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_svc->requests().isEmpty());
    }

    // A failed upload shows the failure, and no code to copy.
    void syncPageShowsAFailedUploadAsAFailure()
    {
        // Makes sure that the wait between uploads cannot refuse this one, so the failure shown
        // comes from the answer.
        Preferences::instance().setString("listenTransferDate", "000");
        // The data object is there but has no id, so there is no code to show.
        m_svc->setOperationRaw("Message.Listened.Save", "{\"data\":{}}");
        QVERIFY(m_ui->open("/dataSync"));
        QVERIFY(m_ui->click("uploadButton"));
        QTRY_COMPARE(m_ui->item("syncSnack")->property("text").toString(), QString::fromUtf8("上传失败"));
        QVERIFY(m_ui->item("syncSnack")->property("visible").toBool());
        QCOMPARE(m_ui->item("codeText")->property("text").toString(), QString());
        QVERIFY(!m_ui->item("copyCode")->property("enabled").toBool());
        QVERIFY(Preferences::instance().stringOr("listenTransferDate") == "000");
        // The service is shared, so the failing answer is taken away again for later cases.
        m_svc->removeOperation("Message.Listened.Save");
    }

    void aboutImageStandsInThenComesFromTheCache()
    {
        const QUrl image = m_svc->baseUrl().resolved(QUrl("/img/contact-qr.png"));
        // A static setting that the page reads, so it is set before the page opens. It outlives
        // the page and is reset at the end.
        AboutAppState::setContactImageUrl(image);
        m_svc->setFault("/img/contact-qr.png", test::FakeService::Fault::NotFound);
        QVERIFY(m_ui->open("/aboutApp"));
        auto *about = stateOfPage<AboutAppState>();
        QVERIFY(about);
        // The load has to end before the next check, since an empty image would also be found
        // while it is still running.
        QTRY_VERIFY(!about->contactLoading());
        QVERIFY(about->contactImage().isEmpty());
        QVERIFY(m_ui->item("aboutQrStandIn")->property("visible").toBool());
        QVERIFY(!m_ui->item("aboutQr")->property("visible").toBool());
        QVERIFY(m_ui->item("aboutFirst")->property("text").toString().startsWith("    "));
        QCOMPARE(m_ui->item("aboutQrStandIn")->property("source").toUrl(),
                 QUrl("qrc:/Orvella/src/assets/img/launcher.png"));
        QCOMPARE(m_ui->item("aboutFirst")->y(), 0.0); // no space above the first paragraph
        AppRouter::instance().goHome();
        QVERIFY(m_ui->settle());

        // The PNG is made in memory, and its bytes are kept to be compared with what the cache
        // returns later.
        QImage png(16, 16, QImage::Format_RGB32);
        png.fill(Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        // The fault set for this path has to go first, or the added file would still be answered
        // as not found.
        m_svc->clearFaults();
        m_svc->addFile("/img/contact-qr.png", bytes, "image/png");
        // Opening the page again asks for the image anew, so the earlier failure does not stick.
        QVERIFY(m_ui->open("/aboutApp"));
        QTRY_COMPARE(m_ui->item("aboutQr")->property("status").toInt(), int(1)); // Image.Ready
        QVERIFY(!m_ui->item("aboutQrStandIn")->property("visible").toBool());
        AppRouter::instance().goHome();
        QVERIFY(m_ui->settle());

        // Without the network it comes from the disk cache.
        m_svc->stop();
        // A second cache object on the same folder reads what is on disk. Valid metadata for the
        // URL shows that the image was really stored there.
        QNetworkDiskCache disk;
        disk.setCacheDirectory(imageCache::directory());
        QVERIFY(disk.metaData(image).isValid());
        // Uses the application's own network manager. With the service stopped, a reply without
        // error and with the same bytes can come from the cache alone.
        QNetworkReply *reply = imageCache::networkAccessManager().get(QNetworkRequest(image));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), bytes);
        reply->deleteLater();
        QVERIFY(m_ui->open("/aboutApp"));
        QTRY_COMPARE(m_ui->item("aboutQr")->property("status").toInt(), int(1));
        // Brings the service back after the offline part, because the other cases share it.
        QVERIFY(m_svc->restart());
        AboutAppState::setContactImageUrl({});
    }
};

// The test class lives in this source file, so the output of moc is included right below.
QTEST_MAIN(TestSettingsQml)
#include "tst_settings_qml.moc"
