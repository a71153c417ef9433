/*
 * Decides which sermon and block the reader page shows and keeps its font size. start() needs the
 * arguments set beforehand and works once; it, retry() and openTarget() lead to loadAsync(), where
 * a newer request makes an older one stale. A finished load sets sermon, block and serial, and
 * viewKey() and barTitle() draw on these.
 */
#include "features/read/sermon/sermon_reader_page_state.h"

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/sermon_db_service.h"
#include "widget/failure_text.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"


#include <algorithm>

namespace orv {

SermonReaderPageState::SermonReaderPageState(QObject *parent) : QObject(parent) {}

void SermonReaderPageState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonReaderPageState::langChanged);
}

void SermonReaderPageState::setArgDateCode(const QString &v)
{
    assignNotify(this, m_argDateCode, v, &SermonReaderPageState::argsChanged);
}

void SermonReaderPageState::setArgBlock(int v)
{
    assignNotify(this, m_argBlock, v, &SermonReaderPageState::argsChanged);
}

void SermonReaderPageState::setLoading(bool on)
{
    // barTitle() is blank while loading, so it changes together with the flag.
    if (assignNotify(this, m_loading, on, &SermonReaderPageState::loadingChanged))
        emit barTitleChanged();
}

QString SermonReaderPageState::viewKey() const
{
    if (!m_sermon)
        return {};
    // The serial gives a new key when the same place is opened again: "47-0412|7|1" becomes
    // "47-0412|7|2". Without a block the middle part is empty.
    return m_sermon->dateCode + QLatin1Char('|') + (m_block ? QString::number(*m_block) : QString()) + QLatin1Char('|')
           + QString::number(m_serial);
}

QString SermonReaderPageState::barTitle() const
{
    if (m_loading)
        return {};
    if (m_sermon)
        return m_sermon->dateCode + QLatin1Char(' ') + m_sermon->title;
    return ReadingTexts::of(en()).readerTitle();
}

void SermonReaderPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_block = m_argBlock >= 0 ? std::optional<qint64>(m_argBlock) : std::nullopt;
    _loadFontSize();
    retry();
}

void SermonReaderPageState::retry()
{
    // An empty date code or a negative block stands for "not given"; block 0 counts as given.
    loadAsync(m_argDateCode.isEmpty() ? std::nullopt : std::optional<QString>(m_argDateCode),
              m_argBlock >= 0 ? std::optional<qint64>(m_argBlock) : std::nullopt, m_loads.next());
}

void SermonReaderPageState::openTarget(const QString &dateCode, int block)
{
    loadAsync(dateCode.isEmpty() ? std::nullopt : std::optional<QString>(dateCode),
              block >= 0 ? std::optional<qint64>(block) : std::nullopt, m_loads.next());
}

void SermonReaderPageState::_loadFontSize()
{
    const auto stored = Preferences::instance().getDouble(PrefKey::readSermonFontSize);
    if (stored)
        assignNotify(this, m_fontSize, std::clamp(*stored, 14.0, 30.0), &SermonReaderPageState::fontSizeChanged);
}

void SermonReaderPageState::adjustFontSize(int step)
{
    assignNotify(this, m_fontSize, std::clamp(m_fontSize + step, 14.0, 30.0), &SermonReaderPageState::fontSizeChanged);
    // The clamped member is saved, so a step past the limit stores the limit: 30 plus 1 writes 30.
    Preferences::instance().setDouble(PrefKey::readSermonFontSize, m_fontSize);
}

QCoro::Task<> SermonReaderPageState::loadAsync(std::optional<QString> dateCode, std::optional<qint64> block,
                                               Ticket ticket)
{
    setLoading(true);
    assignNotify(this, m_errorText, QString(), &SermonReaderPageState::errorTextChanged);
    try {
        SermonDbService &db = getIt().get<SermonDbService>();
        auto switched = db.switchLanguage(m_lang);
        co_await switched;
        if (!dateCode) {
            auto lastRead = AnnotationDao::getLastSermonHistory(m_lang);
            const auto last = co_await lastRead;
            // A block given by the caller wins over the history, and a last block below 2 is
            // ignored: 1 leaves block unset, 7 sets it to 7.
            if (last) {
                dateCode = last->dateCode;
                if (!block && last->lastBlock >= 2)
                    block = last->lastBlock;
            }
        }
        std::optional<Sermon> sermon;
        if (dateCode) {
            auto read = db.getSermonByDateCode(*dateCode);
            sermon = co_await read;
        }
        // Reached when there is no history or the date code finds nothing. The first listed sermon
        // stands in, and the block is dropped because it was meant for another sermon. If the list
        // is empty too, sermon stays unset and barTitle() gives the general title.
        if (!sermon) {
            auto listed = db.listSermons();
            const QList<Sermon> all = co_await listed;
            if (!all.isEmpty())
                sermon = all.first();
            block.reset();
        }
        if (!ticket)
            co_return;
        m_sermon = sermon;
        m_block = block;
        ++m_serial;
        emit sermonChanged();
        setLoading(false);
        emit barTitleChanged();
        emit loaded();
    } catch (...) {
        if (!ticket)
            co_return;
        // The error text is in place before loading ends, and m_sermon keeps the sermon of an
        // earlier load.
        assignNotify(this, m_errorText, failureText(std::current_exception()),
                     &SermonReaderPageState::errorTextChanged);
        setLoading(false);
        emit loaded();
    }
}

} // namespace orv
