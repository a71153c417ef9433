#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// The audio source of the message catalog ("source": "32k" Chinese, "32ke" English). A new
// choice stops playback and reloads the catalog of that source.
class SourceSelectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    // The two sources a user chooses between, as stored.
    Q_PROPERTY(QString zhSource READ zhSource CONSTANT)
    Q_PROPERTY(QString enSource READ enSource CONSTANT)
public:
    explicit SourceSelectionState(QObject *parent = nullptr);

    // The stored value; empty when none is stored.
    QString source() const { return m_source; }
    static QString zhSource();
    static QString enSource();

    // _changAudio: store, stop playback, reload the catalog (neither waited for).
    Q_INVOKABLE void choose(const QString &value);

signals:
    void sourceChanged();
    // The stop and the catalog reload started by a choice have ended (tests wait on these).
    void stopFinished();
    void reloadFinished(bool stored);

private:
    PageManager *m_pages = nullptr;
    QString m_source;
};

} // namespace orv
