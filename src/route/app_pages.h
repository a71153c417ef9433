#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The page files opened outside the route table: pushed as plain pages with properties no path
// carries (the reading screens, the hymn projection, the message search), loaded into a view
// (the mini player, the player's lyric tabs, the home shell's later pages and the message
// catalog's later tabs) or shown for a location nothing matches. Each
// property is one file of the QML module; a test loads every one, so a moved or renamed page
// fails there and not on a user's tap.
class AppPages : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON
    Q_PROPERTY(QString notFound READ notFound CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString miniPlayer READ miniPlayer CONSTANT)
    Q_PROPERTY(QString playMessageLyric READ playMessageLyric CONSTANT)
    Q_PROPERTY(QString playHymnLyric READ playHymnLyric CONSTANT)
    Q_PROPERTY(QString messageSearch READ messageSearch CONSTANT)
    Q_PROPERTY(QString hymnProjection READ hymnProjection CONSTANT)
    Q_PROPERTY(QString bibleReader READ bibleReader CONSTANT)
    Q_PROPERTY(QString bibleReferencePicker READ bibleReferencePicker CONSTANT)
    Q_PROPERTY(QString bibleSearch READ bibleSearch CONSTANT)
    Q_PROPERTY(QString sermonReader READ sermonReader CONSTANT)
    Q_PROPERTY(QString sermonLibrary READ sermonLibrary CONSTANT)
    Q_PROPERTY(QString sermonSearch READ sermonSearch CONSTANT)
    Q_PROPERTY(QString readingHome READ readingHome CONSTANT)
    Q_PROPERTY(QString settingsHome READ settingsHome CONSTANT)
    Q_PROPERTY(QString messageListAll READ messageListAll CONSTANT)
    Q_PROPERTY(QString messageListYear READ messageListYear CONSTANT)
public:
    explicit AppPages(QObject *parent = nullptr) : QObject(parent) {}

    static QString notFound() { return QStringLiteral("src/route/NotFoundPage.qml"); }
    static QString placeholder() { return QStringLiteral("src/route/PlaceholderPage.qml"); }
    static QString miniPlayer() { return QStringLiteral("src/view/play/widgets/MiniPlayer.qml"); }
    static QString playMessageLyric() { return QStringLiteral("src/view/play/message/PlayMessageLyric.qml"); }
    static QString playHymnLyric() { return QStringLiteral("src/view/play/hymn/PlayHymnLyric.qml"); }
    static QString messageSearch() { return QStringLiteral("src/features/message/MessageSearchDelegate.qml"); }
    static QString hymnProjection() { return QStringLiteral("src/features/hymn/HymnProjectionPage.qml"); }
    static QString bibleReader() { return QStringLiteral("src/features/read/bible/BibleReaderPage.qml"); }
    static QString bibleReferencePicker()
    {
        return QStringLiteral("src/features/read/bible/BibleReferencePickerPage.qml");
    }
    static QString bibleSearch() { return QStringLiteral("src/features/read/bible/BibleSearchPage.qml"); }
    static QString sermonReader() { return QStringLiteral("src/features/read/sermon/SermonReaderPage.qml"); }
    static QString sermonLibrary() { return QStringLiteral("src/features/read/sermon/SermonLibraryPage.qml"); }
    static QString sermonSearch() { return QStringLiteral("src/features/read/sermon/SermonSearchPage.qml"); }
    static QString readingHome() { return QStringLiteral("src/features/read/ReadHomePage.qml"); }
    static QString settingsHome() { return QStringLiteral("src/view/settings/SettingsPage.qml"); }
    static QString messageListAll() { return QStringLiteral("src/features/message/MessageListAll.qml"); }
    static QString messageListYear() { return QStringLiteral("src/features/message/MessageListYear.qml"); }
};

} // namespace orv
