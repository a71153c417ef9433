#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orv::intl {

// One language's texts by message key. Each language builds its table once, on first use,
// and keeps it until the process ends.
class MessageLookupByLibrary
{
public:
    struct Entry
    {
        const char16_t *key;
        const char16_t *text;
    };

    MessageLookupByLibrary(const MessageLookupByLibrary &) = delete;
    MessageLookupByLibrary &operator=(const MessageLookupByLibrary &) = delete;

    // The name the table was written for ("en", "zh").
    const QString &localeName() const { return m_localeName; }
    const QHash<QString, QString> &messages() const { return m_messages; }
    std::optional<QString> lookupMessage(const QString &key) const;

    // How many tables the process has built so far; a language switch must not add to it.
    static int tablesBuilt();

protected:
    MessageLookupByLibrary(QString localeName, QHash<QString, QString> messages);

private:
    QString m_localeName;
    QHash<QString, QString> m_messages;
};

} // namespace orv::intl
