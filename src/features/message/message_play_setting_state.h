#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "platform/async/stale_result.h"
#include "widget/catalog/catalog_row_list.h"

namespace orv {

class SqlManager;

// The Play tab of the message page: the five entries, random play over the whole catalog and
// the listening progress of the current message language. While the catalog is empty the
// counts are taken again every 2 seconds, until a count finds rows. The home shell keeps the
// tab alive, so the counts are also taken again whenever the audio source, the catalog or the
// listened marks change; only marks of numbers the catalog holds are counted.
class MessagePlaySettingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int messageCount READ messageCount NOTIFY messageCountChanged)
    Q_PROPERTY(int listenedCount READ listenedCount NOTIFY listenedCountChanged)
    Q_PROPERTY(double listenedRatio READ listenedRatio NOTIFY listenedRatioChanged)
    Q_PROPERTY(double barValue READ barValue NOTIFY listenedRatioChanged)
    Q_PROPERTY(QString messageLang READ messageLang NOTIFY messageLangChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
public:
    static constexpr int kPollMs = 2000;

    explicit MessagePlaySettingState(QObject *parent = nullptr);

    int messageCount() const { return m_messageCount; }
    int listenedCount() const { return m_listenedCount; }
    double listenedRatio() const { return m_ratio; }
    double barValue() const { return qBound(0.0, m_ratio, 1.0); }
    QString messageLang() const { return m_lang; }
    QString progressText() const;
    bool polling() const { return m_poll.isActive(); }
    const CatalogRowList &messages() const { return m_messages; }

    // The route of each entry tile, in the order shown.
    static QStringList entryRoutes();
    Q_INVOKABLE void openEntry(int order);

    // Counts and progress (also each poll tick).
    Q_INVOKABLE void countMessages();
    // Random play over the whole catalog, newest first, from a drawn message; nothing with an
    // empty catalog.
    Q_INVOKABLE void playMessages();

    // Draws from a generator seeded with this value instead of a fresh random one.
    void setRandomSeed(std::optional<quint32> seed) { m_seed = seed; }
    // The index the last random play drew, -1 when it drew none.
    int lastDrawnIndex() const { return m_lastDrawn; }

signals:
    void messageCountChanged();
    void listenedCountChanged();
    void listenedRatioChanged();
    void messageLangChanged();
    void progressTextChanged();
    void pollingChanged();
    // A count or a random play has finished (or failed).
    void countFinished();
    void playFinished();

private:
    QCoro::Task<> countMessagesAsync();
    QCoro::Task<> playMessagesAsync();
    void setPolling(bool on);

    SqlManager *m_sql = nullptr;
    int m_messageCount = 0;
    int m_listenedCount = 0;
    double m_ratio = 1.0;
    QString m_lang = QStringLiteral("zh");
    CatalogRowList m_messages;
    QTimer m_poll;
    std::optional<quint32> m_seed;
    // The newest count; an older one that ends after it publishes nothing.
    StaleGuard m_counts{this};
    int m_lastDrawn = -1;
};

} // namespace orv
