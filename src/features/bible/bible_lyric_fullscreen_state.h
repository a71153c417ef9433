#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "platform/system/fullscreen.h"
#include "platform/async/stale_result.h"
#include "platform/system/wake_lock_holder.h"

namespace orv {

class PageManager;

// The fullscreen verse lyric: the window goes full screen while the page exists (and comes back
// however the page is left), the screen stays awake, and the playing chapter's lyric is loaded
// again whenever the current item changes.
class BibleLyricFullscreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString lrcText READ lrcText NOTIFY lrcTextChanged)
    // Where the lyric of lrcText stops following the position (-1: never), see BibleLyricView.
    Q_PROPERTY(double lyricHeldMs READ lyricHeldMs NOTIFY lrcTextChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    explicit BibleLyricFullscreenState(QObject *parent = nullptr);
    ~BibleLyricFullscreenState() override;

    double fontSize() const { return m_fontSize; }
    QString lrcText() const { return m_lrcText; }
    double lyricHeldMs() const { return double(m_lyricHeldMs); }
    QString errorText() const { return m_errorText; }

    // The book and chapter of a Bible item: from its extras, else from its title
    // ("诗篇 第 23 章", "诗篇第23章", "诗篇 23").
    static std::optional<QPair<QString, int>> bookAndChapterOf(const QVariantMap &item);

    // Takes the window full screen (remembering how it was) and starts following playback.
    Q_INVOKABLE void open(QWindow *window);
    QCoro::Task<> openAsync(QWindow *window);
    // Puts the window back as it was; also done when the page goes.
    Q_INVOKABLE void leave();
    QCoro::Task<> loadCurrentChapterLrc();

signals:
    void fontSizeChanged();
    void lrcTextChanged();
    void errorTextChanged();

private:
    PageManager *m_pageManager = nullptr;
    // Counted with the other full-screen pages: the window comes back as it was before the
    // first of them, also when it was full screen already.
    std::unique_ptr<FullscreenHolder> m_fullscreen;
    // The screen stays awake while the page exists.
    std::unique_ptr<WakeLockHolder> m_awake;
    bool m_opened = false;
    double m_fontSize = 18;
    QString m_lrcText;
    qint64 m_lyricHeldMs = -1;
    QString m_errorText;
    StaleGuard m_loads{this};
};

} // namespace orv
