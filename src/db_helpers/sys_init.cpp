/*
 * Brings the application up in a fixed order: audio, default settings, the last queue, leftover
 * downloads, then the catalog loads. The two hooks are function-local statics returned by
 * reference, so another part can fill them; an empty one is skipped. A failed queue restore or
 * clean-up is only logged, while an exception from the settings, the playBack read or the catalog
 * loads ends the sequence there.
 */
#include "db_helpers/sys_init.h"

#include <QLoggingCategory>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/content_files.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/preferences.h"

Q_LOGGING_CATEGORY(lcSysInit, "orvella.sysinit", QtWarningMsg)

namespace orv {

const QList<QPair<QString, QString>> &startupDefaults()
{
    static const QList<QPair<QString, QString>> d = {
#define ORV_PREF_DEFAULT(name, value) {PrefKey::name, QStringLiteral(value)},
        ORV_STARTUP_PREFERENCES(ORV_PREF_DEFAULT)
#undef ORV_PREF_DEFAULT
    };
    return d;
}

std::function<void()> &sysInitAudioHook()
{
    static std::function<void()> hook;
    return hook;
}

RestoreHook &sysInitRestoreHook()
{
    static RestoreHook hook;
    return hook;
}

QCoro::Task<> initSettings()
{
    Preferences &prefs = Preferences::instance();
    if (prefs.getBool(PrefKey::hasSettings).value_or(false))
        co_return;
    for (const auto &kv : startupDefaults())
        prefs.setString(kv.first, kv.second);
    // Set after the defaults, so a run that stops halfway through the loop does not mark them as
    // done and the next start writes them again.
    prefs.setBool(PrefKey::hasSettings, true);
    if (!prefs.flush())
        throw std::runtime_error("the preferences store cannot be written");
}

QCoro::Task<> sysInit()
{
    // 1.
    if (auto &audio = sysInitAudioHook())
        audio();
    // 2.
    auto settings = initSettings();
    co_await settings;
    // 3.
    SqlManager localSql;
    // The local object serves as well as the registered one, because SqlManager keeps no
    // connection or other state of its own.
    SqlManager &sql = getIt().isRegistered<SqlManager>() ? getIt().get<SqlManager>() : localSql;
    auto read = sql.queryList(QStringLiteral("playBack"));
    SqlRows playBack = co_await read;
    if (RestoreHook &restore = sysInitRestoreHook()) {
        try {
            auto started = restore(std::move(playBack));
            co_await started;
        } catch (const std::exception &e) {
            qCWarning(lcSysInit) << "restore of the last queue failed:" << e.what();
        }
    }
    // Before the downloads below: what downloads of an earlier run left goes.
    try {
        auto cleaned = removeLeftoverPartialFiles();
        co_await cleaned;
    } catch (const std::exception &e) {
        qCWarning(lcSysInit) << "leftover partial downloads could not be removed:" << e.what();
    }
    // 4., 5.
    BootLoad boot;
    auto hymns = boot.hymns();
    co_await hymns;
    auto check = boot.checkMessage();
    co_await check;
}

} // namespace orv
