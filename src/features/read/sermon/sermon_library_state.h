#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "features/read/data/read_models.h"
#include "generated/reading_texts.h"
#include "platform/async/stale_result.h"

namespace orv {

// The sermon list of one language: the recently read sermons, then every sermon under its
// year (newest year first), or the sermons matching the search box.
class SermonLibraryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    Q_PROPERTY(bool en READ en NOTIFY langChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY langChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY entriesChanged)
    Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The rows shown: {header: true, text} or {header: false, dateCode, title, subtitle,
    // recent}; for a query the matching rows alone.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool filtering READ filtering NOTIFY entriesChanged)

public:
    explicit SermonLibraryState(QObject *parent = nullptr) : QObject(parent) {}

    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    bool en() const { return m_lang == QLatin1String("en"); }
    QVariantMap texts() const { return ReadingTexts::of(en()).all(); }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool empty() const { return !m_loading && m_errorText.isEmpty() && m_all.isEmpty(); }
    bool searching() const { return m_searching; }
    void setSearching(bool on);
    QString query() const { return m_query; }
    void setQuery(const QString &q);
    QVariantList entries() const { return m_entries; }
    bool filtering() const;

    Q_INVOKABLE void start() { reload(); }
    Q_INVOKABLE void reload();

    // Year of a sermon: the first two characters of its sort date as a number plus 1900,
    // else 0.
    static int yearOf(const Sermon &s);
    static QList<Sermon> _filter(const QList<Sermon> &all, const QString &query);

signals:
    void langChanged();
    void loadingChanged();
    void errorTextChanged();
    void searchingChanged();
    void queryChanged();
    void entriesChanged();
    void loaded();

private:
    QCoro::Task<> loadAsync(Ticket ticket);
    void rebuild();
    QVariantMap tile(const Sermon &s, bool recent) const;

    QString m_lang = QStringLiteral("zh");
    StaleGuard m_loads{this};
    bool m_loading = true;
    QString m_errorText;
    QList<Sermon> m_all;
    QList<Sermon> m_recent;
    bool m_searching = false;
    QString m_query;
    QVariantList m_entries;
};

} // namespace orv
