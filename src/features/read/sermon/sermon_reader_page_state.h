#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

#include "features/read/data/read_models.h"
#include "generated/reading_texts.h"
#include "platform/async/stale_result.h"

namespace orv {

// The sermon reader page: which sermon it shows (the one asked for, else the one read last in
// the language, else the newest), the text size, and the targets that the list, the search and
// the bookmarks hand back. Every target makes a fresh reader view, also the same one again.
class SermonReaderPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    Q_PROPERTY(QString dateCode READ argDateCode WRITE setArgDateCode NOTIFY argsChanged)
    // -1: none.
    Q_PROPERTY(int block READ argBlock WRITE setArgBlock NOTIFY argsChanged)
    Q_PROPERTY(bool en READ en NOTIFY langChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY langChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasSermon READ hasSermon NOTIFY sermonChanged)
    Q_PROPERTY(QString sermonDateCode READ sermonDateCode NOTIFY sermonChanged)
    Q_PROPERTY(int viewBlock READ viewBlock NOTIFY sermonChanged)
    // Changes with every opened target: a new key is a new reader view.
    Q_PROPERTY(QString viewKey READ viewKey NOTIFY sermonChanged)
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY barTitleChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)

public:
    explicit SermonReaderPageState(QObject *parent = nullptr);

    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    bool en() const { return m_lang == QLatin1String("en"); }
    QVariantMap texts() const { return ReadingTexts::of(en()).all(); }
    QString argDateCode() const { return m_argDateCode; }
    void setArgDateCode(const QString &v);
    int argBlock() const { return m_argBlock; }
    void setArgBlock(int v);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool hasSermon() const { return m_sermon.has_value(); }
    QString sermonDateCode() const { return m_sermon ? m_sermon->dateCode : QString(); }
    int viewBlock() const { return m_block ? int(*m_block) : -1; }
    QString viewKey() const;
    QString barTitle() const;
    double fontSize() const { return m_fontSize; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void adjustFontSize(int step);
    // A target from the list, the search or a bookmark (block -1: none).
    Q_INVOKABLE void openTarget(const QString &dateCode, int block);

signals:
    void langChanged();
    void argsChanged();
    void loadingChanged();
    void errorTextChanged();
    void sermonChanged();
    void barTitleChanged();
    void fontSizeChanged();
    void loaded();

private:
    QCoro::Task<> loadAsync(std::optional<QString> dateCode, std::optional<qint64> block, Ticket ticket);
    void _loadFontSize();
    void setLoading(bool on);

    QString m_lang = QStringLiteral("zh");
    QString m_argDateCode;
    int m_argBlock = -1;
    bool m_started = false;

    StaleGuard m_loads{this};
    quint64 m_serial = 0;
    bool m_loading = true;
    QString m_errorText;
    std::optional<Sermon> m_sermon;
    std::optional<qint64> m_block;
    double m_fontSize = 18;
};

} // namespace orv
