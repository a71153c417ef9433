#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include "platform/sql/sql_connection.h"
#include "playback_fixture.h"
#include "widget/catalog/catalog_row_list.h"

namespace orv {
class SqlManager;
class StaleListModel;
} // namespace orv

namespace orv::test {

// The catalog lists' stage: the real playback stack (untimed null output) over a real catalog
// database, with one short tone on the fake host that every stored row plays. One per test
// class; reset() before each test case.
class CatalogFixture
{
    // Declared first so that it goes last, after the playback stack has shut down.
    std::unique_ptr<TestHome> m_home;

public:
    CatalogFixture();

    // Nothing playing, every connection closed, a new empty home folder, fresh preferences and
    // the router at home. False when playback did not stop.
    bool reset();

    // A row of the message table's eleven columns: "Title <id>" by "Speaker" from "Album <id>"
    // at "Hall", playing the tone; callers change what their case is about.
    QVariantMap messageRow(qint64 id, const QString &number) const;
    void store(const QString &table, const QList<QVariantMap> &rows) const;
    SqlRows table(const QString &name) const;
    // Waits until an item of the list with that key is current.
    bool startedFrom(const QString &listKey) const;

    PlaybackFixture playback;
    FakeService &host;
    PageManager *const hub;
    SqlManager &sql;
    const QString audio;
};

QList<qint64> idsOf(const CatalogRowList &rows);
QStringList numbersOf(const CatalogRowList &rows);
// The ids of the playback queue, in order.
QStringList queueIds(PageManager *hub);
// Waits until the list's newest load has ended.
bool waitLoaded(StaleListModel &model);

} // namespace orv::test
