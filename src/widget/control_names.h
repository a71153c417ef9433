/*
 * Offers control names to QML as read-only string properties, each backed by an English and
 * Chinese pair written in its getter. A getter stores nothing: it calls pick, which checks the
 * locale at that moment, so a binding is right again once languageChanged makes it read anew.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

class QJSEngine;

namespace orv {

// The names that controls drawn without a text give assistive tools: the toolkit's own words for
// its standard actions (back, close, clear, the transport buttons, a seek slider), in the
// interface language. Nothing here is shown on screen. Each property follows S's language.
class ControlNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString back READ back NOTIFY languageChanged)
    Q_PROPERTY(QString close READ close NOTIFY languageChanged)
    Q_PROPERTY(QString clear READ clear NOTIFY languageChanged)
    Q_PROPERTY(QString search READ search NOTIFY languageChanged)
    Q_PROPERTY(QString previous READ previous NOTIFY languageChanged)
    Q_PROPERTY(QString next READ next NOTIFY languageChanged)
    Q_PROPERTY(QString play READ play NOTIFY languageChanged)
    Q_PROPERTY(QString pause READ pause NOTIFY languageChanged)
    Q_PROPERTY(QString seek READ seek NOTIFY languageChanged)
    Q_PROPERTY(QString fullscreen READ fullscreen NOTIFY languageChanged)
    Q_PROPERTY(QString exitFullscreen READ exitFullscreen NOTIFY languageChanged)
    Q_PROPERTY(QString collapse READ collapse NOTIFY languageChanged)
    Q_PROPERTY(QString settings READ settings NOTIFY languageChanged)
    Q_PROPERTY(QString larger READ larger NOTIFY languageChanged)
    Q_PROPERTY(QString smaller READ smaller NOTIFY languageChanged)
    Q_PROPERTY(QString copy READ copy NOTIFY languageChanged)
    Q_PROPERTY(QString remove READ remove NOTIFY languageChanged)
    Q_PROPERTY(QString link READ link NOTIFY languageChanged)
    Q_PROPERTY(QString repeat READ repeat NOTIFY languageChanged)
    Q_PROPERTY(QString shuffle READ shuffle NOTIFY languageChanged)

public:
    // The QML engine calls this factory for the singleton. Both arguments are unused and each call
    // returns the same object, so several engines would share it.
    static ControlNames *create(QQmlEngine *, QJSEngine *);

    // A new name needs a getter here and a property above that notifies with languageChanged;
    // without the signal a binding would keep the old language after a switch. pick decodes the
    // literals as UTF-8, so they must be compiled in that encoding.
    QString back() const { return pick("Back", "返回"); }
    QString close() const { return pick("Close", "关闭"); }
    QString clear() const { return pick("Clear", "清除"); }
    QString search() const { return pick("Search", "搜索"); }
    // The Chinese texts here and in next speak of the previous and next song, so they fit playback
    // buttons, not paging.
    QString previous() const { return pick("Previous", "上一首"); }
    QString next() const { return pick("Next", "下一首"); }
    QString play() const { return pick("Play", "播放"); }
    QString pause() const { return pick("Pause", "暂停"); }
    // Names what the slider's value is, not the act of seeking.
    QString seek() const { return pick("Playback position", "播放进度"); }
    QString fullscreen() const { return pick("Full screen", "全屏"); }
    QString exitFullscreen() const { return pick("Exit full screen", "退出全屏"); }
    QString collapse() const { return pick("Collapse", "收起"); }
    QString settings() const { return pick("Settings", "设置"); }
    QString larger() const { return pick("Larger text", "放大文字"); }
    QString smaller() const { return pick("Smaller text", "缩小文字"); }
    QString copy() const { return pick("Copy", "复制"); }
    // The text is Delete, but delete is a C++ keyword and cannot name a method, so QML reads it as
    // remove.
    QString remove() const { return pick("Delete", "删除"); }
    // The text says Related, so a control bound to this is not announced as a link.
    QString link() const { return pick("Related", "相关"); }
    QString repeat() const { return pick("Repeat", "循环"); }
    QString shuffle() const { return pick("Shuffle", "随机播放"); }

signals:
    // The notify signal of every name, so one emit refreshes them all.
    void languageChanged();

private:
    // Private so that the QML engine goes through create: it prefers an accessible default
    // constructor and would then build an instance of its own.
    explicit ControlNames(QObject *parent = nullptr);
    static QString pick(const char *english, const char *chinese);
};

} // namespace orv
