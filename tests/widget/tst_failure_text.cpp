/*
 * Builds one exception of each kind, passes it to failureText under a chosen locale and compares
 * the message. The integer kind in the table selects the exception in the switch, so the two must
 * be changed together.
 */
#include <QtTest>

#include "generated/l10n.h"
#include "platform/async/app_error.h"
#include "platform/network/http_client.h"
#include "platform/sql/sql_error.h"
#include "widget/failure_text.h"

using namespace orv;

// The one text every screen shows for a failure.
class TestFailureText : public QObject
{
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // 0 our own, 1 network, 2 network with a status, 3 another HTTP error, 4 SQLite, 5 not an exception
        QTest::newRow("our own") << "zh" << 0 << QString::fromUtf8("Exception: 讲道库尚未下载");
        // The message of an AppError is shown as it was written, so it stays Chinese under the
        // English locale; only the network text is translated.
        QTest::newRow("our own, English") << "en" << 0 << QString::fromUtf8("Exception: 讲道库尚未下载");
        QTest::newRow("network") << "zh" << 1 << QString::fromUtf8("连接故障请稍后再试");
        QTest::newRow("network, English") << "en" << 1 << "Connection failure, please try again later";
        // The status is added to the general text, while the server's own wording is left out.
        QTest::newRow("a refused status") << "zh" << 2 << QString::fromUtf8("连接故障请稍后再试 (HTTP 404)");
        QTest::newRow("not the network") << "zh" << 3 << "invalid JSON: garbage";
        QTest::newRow("SQLite") << "zh" << 4 << "no such table: blocks";
        QTest::newRow("not an exception") << "zh" << 5 << "unknown failure";
    }
    void texts()
    {
        QFETCH(QString, locale);
        QFETCH(int, kind);
        QFETCH(QString, text);
        S::load(locale);
        std::exception_ptr e;
        switch (kind) {
        case 0: e = std::make_exception_ptr(AppError(QString::fromUtf8("讲道库尚未下载"))); break;
        case 1: e = std::make_exception_ptr(HttpError::network("Connection refused")); break;
        case 2: e = std::make_exception_ptr(HttpError::network("server replied: Not Found", 404)); break;
        case 3: e = std::make_exception_ptr(HttpError("invalid JSON: garbage")); break;
        case 4: e = std::make_exception_ptr(SqlError("no such table: blocks", 1)); break;
        // An int does not derive from std::exception and has no message to read, so the fixed
        // fallback is expected.
        default: e = std::make_exception_ptr(42); break;
        }
        const QString got = failureText(e);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the other locale loaded.
        S::load("en");
        QCOMPARE(got, text);
        // A null exception pointer means no failure and gives empty text.
        QCOMPARE(failureText(std::exception_ptr()), QString());
    }
};

QTEST_GUILESS_MAIN(TestFailureText)
#include "tst_failure_text.moc"
