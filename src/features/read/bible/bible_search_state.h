#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/read/bible/bible_search_hit.h"

namespace orv {

// The hits of one search tab, with each verse's text as rich text that marks the query.
class BibleSearchHitModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a search tab owns it")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { BookNameRole = Qt::UserRole + 1, ChapterRole, VerseRole, VerseTextRole, ReferenceRole, RichTextRole };

    explicit BibleSearchHitModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_hits.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setHits(const QList<BibleSearchHit> &hits, const QString &query);
    const QList<BibleSearchHit> &hits() const { return m_hits; }

signals:
    void countChanged();

private:
    QList<BibleSearchHit> m_hits;
    QString m_query;
};

// One tab of the Bible search page: the whole Bible ("all"), the Old ("ot") or the New
// Testament ("nt") of one version. Typing waits for a pause of 350 ms; a search overtaken by a
// newer one or by clearing the field is dropped, neither shown nor kept. The last shown search
// of any tab is kept in one slot for the life of the process and shown again by a new tab of
// the same version and scope.
class BibleSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString restoredText READ restoredText NOTIFY restoredTextChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(orv::BibleSearchHitModel *results READ results CONSTANT)
    Q_PROPERTY(bool showCount READ showCount NOTIFY viewChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY viewChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY viewChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY scopeChanged)
public:
    enum class View { Prompt, Searching, Empty, Hits, Failed };
    Q_ENUM(View)

    static constexpr int kDebounceMs = 350;
    static constexpr int kLimit = 100;

    explicit BibleSearchState(QObject *parent = nullptr);

    QString version() const { return m_version; }
    QString scope() const { return m_scope; }
    QString query() const { return m_query; }
    QString restoredText() const { return m_restoredText; }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    BibleSearchHitModel *results() { return &m_results; }
    bool showCount() const;
    QString countText() const;
    View view() const;
    QString bodyText() const;
    QString hint() const;

    // Sets the tab up and takes the kept search when it is of this version and scope.
    Q_INVOKABLE void start(const QString &version, const QString &scope);
    // The field's text changed.
    Q_INVOKABLE void textChanged(const QString &text);
    // Runs one search of the trimmed text at once (the debounce ends here).
    QCoro::Task<> search(QString text);

    // The page's labels, the same for both versions.
    static QString pageTitle(const QString &version);
    static QString tabLabel(const QString &scope);
    Q_INVOKABLE QString titleFor(const QString &version) const { return pageTitle(version); }
    Q_INVOKABLE QString labelFor(const QString &scope) const { return tabLabel(scope); }
    // "%" + the text with "\", "%" and "_" escaped by "\" + "%".
    static QString likePattern(const QString &text);
    static QString statement(const QString &scope);
    // The text as rich text, every case-insensitive occurrence of the trimmed query marked;
    // the text keeps its own letters and is escaped.
    static QString markedHtml(const QString &text, const QString &query);
    // The runs of the text: (part, is a match). Matches are found in the text itself, ignoring
    // case, so no letter whose lower case is longer shifts them.
    static QList<std::pair<QString, bool>> highlightRuns(const QString &text, const QString &query);

    // The kept search, for tests.
    struct Cache
    {
        std::optional<QString> version;
        QString scope = QStringLiteral("all");
        QString query;
        QList<BibleSearchHit> results;
    };
    static Cache &cache();

signals:
    void versionChanged();
    void scopeChanged();
    void queryChanged();
    void restoredTextChanged();
    void loadingChanged();
    void errorTextChanged();
    void viewChanged();
    // A search was shown or failed (not sent for dropped ones).
    void searchFinished();

private:
    void saveCache();
    void setLoading(bool on);
    void setError(const QString &error);
    void setQuery(const QString &query);

    QString m_version = QStringLiteral("ckjv");
    QString m_scope = QStringLiteral("all");
    QString m_query;
    QString m_restoredText;
    QString m_pending;
    bool m_loading = false;
    QString m_errorText;
    QTimer m_debounce;
    quint64 m_ticket = 0;
    BibleSearchHitModel m_results;
};

} // namespace orv
