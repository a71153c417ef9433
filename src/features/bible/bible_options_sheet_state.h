#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/async/stale_result.h"

namespace orv {

// The options sheet: version, font size, audio switch and the re-download of the version's
// database. Every change is saved at once and reported (optionsChanged).
class BibleOptionsSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedVersion READ selectedVersion NOTIFY selectedVersionChanged)
    Q_PROPERTY(QString selectedVersionName READ selectedVersionName NOTIFY selectedVersionNameChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool audioEnabled READ audioEnabled NOTIFY audioEnabledChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString downloadStatus READ downloadStatus NOTIFY downloadStatusChanged)
    Q_PROPERTY(QVariantList versions READ versions CONSTANT)
    Q_PROPERTY(double minFontSize READ minFontSize CONSTANT)
    Q_PROPERTY(double maxFontSize READ maxFontSize CONSTANT)
public:
    explicit BibleOptionsSheetState(QObject *parent = nullptr);

    QString selectedVersion() const { return m_version; }
    QString selectedVersionName() const;
    double fontSize() const { return m_fontSize; }
    bool audioEnabled() const { return m_audioEnabled; }
    bool downloading() const { return m_downloading; }
    QString downloadStatus() const { return m_status; }
    QVariantList versions() const;
    double minFontSize() const;
    double maxFontSize() const;

    // Starts from the page's values; shows the progress of a download of the version that is
    // already running, and its end, without starting one or reporting it.
    Q_INVOKABLE void open(const QString &version, double fontSize, bool audioEnabled);
    // The sheet was closed: nothing of a running download is shown or reported any more.
    Q_INVOKABLE void closed();
    Q_INVOKABLE void chooseVersion(const QString &version);
    // While the slider moves: the preview only.
    Q_INVOKABLE void previewFontSize(double size);
    // When the drag ends: saved and reported.
    Q_INVOKABLE void commitFontSize(double size);
    Q_INVOKABLE void setAudio(bool enabled);
    // After the user confirmed.
    Q_INVOKABLE void redownload();
    QCoro::Task<> redownloadAsync();

signals:
    void selectedVersionChanged();
    void selectedVersionNameChanged();
    void fontSizeChanged();
    void audioEnabledChanged();
    void downloadingChanged();
    void downloadStatusChanged();
    void optionsChanged(const QString &version, double fontSize, bool audioEnabled, bool redownloaded);

private:
    void saveAndNotify();
    void showProgress(double p);
    void setVersion(const QString &version);
    void setFontSize(double size);
    void setAudioEnabled(bool enabled);
    void setDownloading(bool downloading);
    void setStatus(const QString &status);
    QCoro::Task<> followRunningDownload();
    void showEnd(const QString &failure, bool failed);

    QString m_version = QStringLiteral("ckjv");
    double m_fontSize = 18;
    bool m_audioEnabled = true;
    bool m_downloading = false;
    QString m_status;
    // Counts the openings and closings: a run started under another count reports nothing.
    StaleGuard m_showings{this};
};

} // namespace orv
