#pragma once

#include <QString>

namespace orv {

// The message text database service: one instance for the process, made at its first use.
// The reading screens grow it; the registry only hands the instance out.
class SermonDbService
{
public:
    static SermonDbService &instance();

    QString lang() const { return m_lang; }

private:
    SermonDbService() = default;
    static SermonDbService *_instance;
    QString m_lang = QStringLiteral("zh");
};

} // namespace orv
