#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/async/stale_result.h"

namespace orv {

class SqlManager;

// The listening records page: how many messages of the current message language are marked
// listened, over the whole catalog and per year (the catalog's album).
class ListenedState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList years READ years NOTIFY yearsChanged)
    Q_PROPERTY(int listenedCount READ listenedCount NOTIFY listenedCountChanged)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY messageCountChanged)
    Q_PROPERTY(double listenedRatio READ listenedRatio NOTIFY listenedRatioChanged)
    Q_PROPERTY(QVariantList listenedPerYear READ listenedPerYear NOTIFY perYearChanged)
    Q_PROPERTY(QVariantList messagesPerYear READ messagesPerYear NOTIFY perYearChanged)
    Q_PROPERTY(bool yearsReady READ yearsReady NOTIFY perYearChanged)
    Q_PROPERTY(QString messageLang READ messageLang NOTIFY messageLangChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
public:
    explicit ListenedState(QObject *parent = nullptr);

    QStringList years() const { return m_years; }
    int listenedCount() const { return m_listenedCount; }
    int messageCount() const { return m_messageCount; }
    double listenedRatio() const { return m_ratio; }
    QVariantList listenedPerYear() const { return m_listenedPerYear; }
    QVariantList messagesPerYear() const { return m_messagesPerYear; }
    // The year cards show only while both lists match the years.
    bool yearsReady() const
    {
        return m_messagesPerYear.size() == m_years.size() && m_listenedPerYear.size() == m_years.size();
    }
    QString messageLang() const { return m_lang; }
    // "中文信息 全部" / "English Message All"
    QString heading() const;

    // The loads of creation; again each time the settings page over it is closed.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void onGoBack() { reload(); }
    Q_INVOKABLE void openSettings();

signals:
    void yearsChanged();
    void listenedCountChanged();
    void messageCountChanged();
    void listenedRatioChanged();
    void perYearChanged();
    void messageLangChanged();
    void headingChanged();
    // A load of the overall counts or of the years has ended (or failed).
    void messagesLoaded();
    void yearsLoaded();

private:
    QCoro::Task<> fetchMessagesAsync(Ticket ticket);
    QCoro::Task<> fetchYearAsync(Ticket ticket);

    SqlManager *m_sql = nullptr;
    QStringList m_years;
    int m_listenedCount = 0;
    int m_messageCount = 0;
    double m_ratio = 1.0;
    QVariantList m_listenedPerYear;
    QVariantList m_messagesPerYear;
    QString m_lang = QStringLiteral("zh");
    StaleGuard m_messageCounts{this};
    StaleGuard m_yearCounts{this};
};

} // namespace orv
