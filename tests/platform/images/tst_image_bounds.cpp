#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <memory>

#include "fake_service.h"
#include "fixtures.h"
#include "platform/images/image_bounds.h"
#include "qml_window.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::FakeService;

// A cover as a list row shows it (RoundedImage through the network image cache), against a
// fake image host on 127.0.0.1: what an image address may send is bounded by bytes and by the
// decoded size, and what is refused shows the placeholder.
class TestImageBounds : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeService> m_svc;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_cover = nullptr;
    std::shared_ptr<qint64> m_written = std::make_shared<qint64>(0);

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<test::TestHome>();
        test::setUpAppServices();
        m_svc = std::make_unique<FakeService>();
        // The cover, then zeros whenever the last piece has gone out, until the client hangs up
        // or 16 times the bound has gone; the length is announced when the path says so.
        const QByteArray cover = test::makePng(64, 64);
        m_svc->setSocketPrefix("/big/",
                               [cover, written = m_written](QTcpSocket *socket, const FakeService::Request &r) {
            constexpr qint64 kTotal = 16 * imageCache::kMaxImageBytes;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n");
            if (r.path.contains("announced"))
                socket->write("Content-Length: " + QByteArray::number(kTotal) + "\r\n");
            socket->write("\r\n");
            socket->write(cover);
            *written = cover.size();
            const QByteArray piece(256 * 1024, '\0');
            auto feed = [socket, piece, written] {
                if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
                    return;
                if (*written >= kTotal) {
                    socket->disconnectFromHost();
                    return;
                }
                const QByteArray next = piece.left(int(std::min<qint64>(piece.size(), kTotal - *written)));
                socket->write(next);
                *written += next.size();
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
            feed();
        });
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath("qrc:/");
        QQmlComponent component(m_engine.get());
        component.setData(R"(
            import QtQuick
            import Orvella
            Window {
                width: 200; height: 200; visible: true
                RoundedImage { objectName: "cover"; width: 48; height: 48 }
            })",
                          QUrl("qrc:/image_bounds_harness.qml"));
        QObject *obj = component.create();
        QVERIFY2(obj, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(obj));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_cover = m_window->findChild<QQuickItem *>("cover");
        QVERIFY(m_cover);
    }
    void cleanupTestCase()
    {
        m_window.reset();
        m_engine.reset();
    }

    void coversPastTheBoundsShowThePlaceholder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a cover") << "/pic/cover.png" << true;
        QTest::newRow("a picture too large to decode") << "/pic/huge.png" << false;
        QTest::newRow("past the bound, announced") << "/big/announced.png" << false;
        QTest::newRow("past the bound, endless") << "/big/endless.png" << false;
    }
    void coversPastTheBoundsShowThePlaceholder()
    {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        m_svc->addFile("/pic/cover.png", test::makePng(64, 64), "image/png");
        // 27 M pixels in a file of kilobytes.
        m_svc->addFile("/pic/huge.png", test::makeBlankPng(5200, 5200), "image/png");
        *m_written = 0;
        QUrl u = m_svc->baseUrl();
        u.setPath(path);
        m_cover->setProperty("source", u);
        const int ready = 1, error = 3; // Image.Ready, Image.Error
        QTRY_VERIFY_WITH_TIMEOUT(m_cover->property("status").toInt() == (shown ? ready : error), 20000);
        // The placeholder stands in for what was refused.
        QQuickItem *stand = m_cover->childItems().value(0);
        QVERIFY(stand);
        QCOMPARE(stand->isVisible(), !shown);
        // The client hangs up soon after the bound; what the sockets and the pieces already on
        // their way to the GUI thread hold (more on a loaded machine) comes on top of it.
        if (path.startsWith("/big/"))
            QVERIFY2(*m_written < 8 * imageCache::kMaxImageBytes, qPrintable(QString::number(*m_written)));
        m_cover->setProperty("source", QUrl());
    }
};

QTEST_MAIN(TestImageBounds)
#include "tst_image_bounds.moc"
