#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/read/data/read_models.h"
#include "features/read/widgets/search_tab_controller.h"
#include "generated/reading_texts.h"

namespace orv {

// A sermon hit as its card shows it.
struct SermonHitCard
{
    Q_GADGET
    Q_PROPERTY(QString dateCode MEMBER dateCode)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 blockNumber MEMBER blockNumber)
    Q_PROPERTY(QString blockText MEMBER blockText)
    Q_PROPERTY(QString highlight MEMBER highlight)

public:
    QString dateCode;
    QString title;
    qint64 blockNumber = 0;
    QString blockText;
    // What the card marks in blockText: the query as typed, or, for a hit of the full-text
    // phrase (which lost the query's double quotes), the phrase.
    QString highlight;
};

// The sermon search page: the all-sermons tab and, when a sermon is open, the this-sermon
// tab, each with its own field, pause, results and process-wide cache slot.
class SermonSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY argsChanged)
    Q_PROPERTY(QString dateCode READ dateCode WRITE setDateCode NOTIFY argsChanged)
    Q_PROPERTY(bool en READ en NOTIFY argsChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY argsChanged)
    Q_PROPERTY(bool hasSermonTab READ hasSermonTab NOTIFY argsChanged)
    Q_PROPERTY(orv::SearchTabController *allTab READ allTab CONSTANT)
    Q_PROPERTY(orv::SearchTabController *sermonTab READ sermonTab CONSTANT)

public:
    explicit SermonSearchState(QObject *parent = nullptr);

    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    QString dateCode() const { return m_dateCode; }
    void setDateCode(const QString &v);
    bool en() const { return m_lang == QLatin1String("en"); }
    QVariantMap texts() const { return ReadingTexts::of(en()).all(); }
    bool hasSermonTab() const { return !m_dateCode.isEmpty(); }
    SearchTabController *allTab() { return &m_allTab; }
    SearchTabController *sermonTab() { return &m_sermonTab; }

    // Binds the tabs to their queries and restores them from the cache slots.
    Q_INVOKABLE void start();
    Q_INVOKABLE QString countText(int count) const;

    // The text a hit card shows: the block's full text (else the snippet, character 31 as a
    // blank), blank lines folded.
    static QString shownText(const SermonSearchHit &hit);
    static SermonHitCard hitCard(const SermonSearchHit &hit, const QString &query);
    static SearchCacheSlot &allSlot();
    static SearchCacheSlot &sermonSlot();

signals:
    void argsChanged();

private:
    QString m_lang = QStringLiteral("zh");
    QString m_dateCode;
    bool m_started = false;
    SearchTabController m_allTab{&SermonHitCard::staticMetaObject};
    SearchTabController m_sermonTab{&SermonHitCard::staticMetaObject};
};

} // namespace orv
