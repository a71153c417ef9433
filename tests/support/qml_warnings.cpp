/*
 * Hooks Qt's process-wide message handler for a recorder's lifetime and gathers the messages above
 * info level that its scope admits. List, scope and previous handler are globals because Qt calls
 * a plain function that has no object to reach.
 */
#include "qml_warnings.h"

#include <QMutex>
#include <QtGlobal>

namespace orv::test {

namespace {

QtMessageHandler g_previous = nullptr;
WarningRecorder::Scope g_scope = WarningRecorder::Scope::QmlOnly;

QStringList &recorded()
{
    static QStringList list;
    return list;
}

// Qt's threads (the stream thread, the network's own) report through the same handler.
QMutex g_mutex;

void record(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // QML shows either in the text, as in "Page.qml:12", or in the context's file name, which can
    // be null.
    const bool fromQml = msg.contains(QLatin1String(".qml:"))
                         || QString::fromUtf8(ctx.file ? ctx.file : "").endsWith(QLatin1String(".qml"));
    if (type != QtDebugMsg && type != QtInfoMsg && (fromQml || g_scope == WarningRecorder::Scope::Everything)) {
        QMutexLocker lock(&g_mutex);
        recorded().append(msg);
    }
    if (g_previous)
        g_previous(type, ctx, msg);
}

} // namespace

WarningRecorder::WarningRecorder(Scope scope)
{
    g_scope = scope;
    recorded().clear();
    g_previous = qInstallMessageHandler(record);
}

WarningRecorder::~WarningRecorder()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

QStringList &WarningRecorder::warnings()
{
    return recorded();
}

} // namespace orv::test
