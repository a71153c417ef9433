#include "db_helpers/sys_init.h"

#include <QLoggingCategory>

#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "platform/preferences.h"

Q_LOGGING_CATEGORY(lcSysInit, "orvella.sysinit", QtWarningMsg)

namespace orv {

const QList<QPair<QString, QString>> &startupDefaults()
{
    static const QList<QPair<QString, QString>> d = {
        {QStringLiteral("messageVersion"), QStringLiteral("0.0.0")},
        {QStringLiteral("source"), QStringLiteral("32k")},
        {QStringLiteral("themeMode"), QStringLiteral("system")},
        {QStringLiteral("language"), QStringLiteral("zh")},
        {QStringLiteral("cache"), QStringLiteral("close")},
        {QStringLiteral("noteListen"), QStringLiteral("open")},
        {QStringLiteral("listenTransfer"), QStringLiteral("nothing")},
        {QStringLiteral("listenTransferDate"), QStringLiteral("000")},
        {QStringLiteral("sysFontFamily"), QStringLiteral("system")},
        {QStringLiteral("activeStyleFontSize"), QStringLiteral("18")},
        {QStringLiteral("activeStyleHeight"), QStringLiteral("1.5")},
        {QStringLiteral("textStyleFontSize"), QStringLiteral("18")},
        {QStringLiteral("translationStyleFontSize"), QStringLiteral("18")},
        {QStringLiteral("contentAlignment"), QStringLiteral("CrossAxisAlignment.start")},
        {QStringLiteral("lineTextAlign"), QStringLiteral("TextAlign.left")},
        {QStringLiteral("ckjvBibleVer"), QString(QLatin1String(""))},
        {QStringLiteral("ckjvBibleUrl"), QString(QLatin1String(""))},
        {QStringLiteral("kjvBibleVer"), QString(QLatin1String(""))},
        {QStringLiteral("kjvBibleUrl"), QString(QLatin1String(""))},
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
    if (prefs.getBool(QStringLiteral("hasSettings")).value_or(false))
        co_return;
    for (const auto &kv : startupDefaults())
        prefs.setString(kv.first, kv.second);
    prefs.setBool(QStringLiteral("hasSettings"), true);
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
    // 4., 5.
    BootLoad boot;
    auto hymns = boot.hymns();
    co_await hymns;
    auto check = boot.checkMessage();
    co_await check;
}

} // namespace orv
