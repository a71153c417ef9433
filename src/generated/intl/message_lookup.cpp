/*
 * Holds one language's texts in a hash filled at construction, finds a text by exact key, and
 * counts for the whole process how many such tables were built.
 */
#include "message_lookup.h"

namespace orv::intl {

namespace {
int g_tablesBuilt = 0;
}

MessageLookupByLibrary::MessageLookupByLibrary(QString localeName, QHash<QString, QString> messages)
    : m_localeName(std::move(localeName)), m_messages(std::move(messages))
{
    ++g_tablesBuilt;
}

std::optional<QString> MessageLookupByLibrary::lookupMessage(const QString &key) const
{
    const auto it = m_messages.constFind(key);
    if (it == m_messages.cend())
        return std::nullopt;
    return *it;
}

int MessageLookupByLibrary::tablesBuilt()
{
    return g_tablesBuilt;
}

} // namespace orv::intl
