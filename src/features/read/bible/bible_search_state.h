#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/read/bible/bible_search_hit.h"
#include "features/read/widgets/search_tab_controller.h"

namespace orv {

// One tab of the Bible search page: the whole Bible ("all"), the Old ("ot") or the New
// Testament ("nt") of one version. The shared search tab controller does the typing pause,
// drops overtaken and cleared-meanwhile searches and keeps the slot; this adds the tab's
// statement and texts. All tabs of every version share one process-wide slot keyed by version
// and scope: the last shown search of any tab, shown again by a new tab of the same version and
// scope.
class BibleSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(orv::SearchTabController *tab READ tab CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY viewChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY viewChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY scopeChanged)
public:
    enum class View { Prompt, Searching, Empty, Hits, Failed };
    Q_ENUM(View)

    static constexpr int kLimit = 100;

    explicit BibleSearchState(QObject *parent = nullptr);

    QString version() const { return m_version; }
    QString scope() const { return m_scope; }
    SearchTabController *tab() { return &m_tab; }
    const SearchTabController *tab() const { return &m_tab; }
    QString query() const { return m_tab.query(); }
    bool showCount() const { return m_tab.showCount(); }
    QString countText() const;
    View view() const;
    QString bodyText() const;
    QString hint() const;
    // The shown hits.
    QList<BibleSearchHit> hits() const;

    // Sets the tab up and takes the kept search when it is of this version and scope.
    Q_INVOKABLE void start(const QString &version, const QString &scope);
    // The field's text changed.
    Q_INVOKABLE void textChanged(const QString &text) { m_tab.onChanged(text); }
    // Runs one search of the trimmed text at once (the pause ends here).
    QCoro::Task<> search(QString text) { return m_tab.search(std::move(text)); }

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

    // The slot all Bible search tabs share, keyed "version|scope".
    static SearchCacheSlot &cache();
    static QString cacheKey(const QString &version, const QString &scope);

signals:
    void versionChanged();
    void scopeChanged();
    void viewChanged();

private:
    QString m_version = QStringLiteral("ckjv");
    QString m_scope = QStringLiteral("all");
    SearchTabController m_tab{&BibleSearchHit::staticMetaObject};
};

} // namespace orv
