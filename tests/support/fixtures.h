#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace orv::test {

// One message of the catalog service, in its own field names ("speaker", "address", "year").
// Addresses point below base when it is given.
QJsonObject messageItem(int id, const QString &number, const QString &title, const QString &year,
                        const QUrl &base = {});
// count messages, numbered by date code from firstYear on, a few per year.
QJsonArray messageCatalog(int count, const QString &lang = QStringLiteral("zh"), const QUrl &base = {},
                          int firstYear = 2001);
// One hymn of the catalog service (the twelve columns by name).
QJsonObject hymnItem(int id, const QString &category, const QString &number, const QString &title, const QString &album,
                     const QUrl &base = {});
QJsonArray hymnCatalog(const QUrl &base = {});
// The settings object with every field; the database addresses are those given.
QJsonObject settingsObject(const QString &messageVersion, const QString &ckjvUrl, const QString &ckjvVer,
                           const QString &kjvUrl, const QString &kjvVer, const QString &croUrl, const QString &croVer);
// The bytes of a small SQLite database built from the statements (journal mode DELETE).
QByteArray makeSqliteDatabase(const QStringList &statements);
// A small database with one table "marker(v TEXT)" holding the given text.
QByteArray makeMarkerDatabase(const QString &marker);

// A PNG of one colour at the given size, as QImage writes it.
QByteArray makePng(int width, int height);
// A PNG that declares a black grey picture of the given size, made without ever holding that
// picture: a file of kilobytes that decodes to width × height bytes.
QByteArray makeBlankPng(int width, int height);

} // namespace orv::test
