#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

#include "platform/async/stale_result.h"
#include "widget/failure_text.h"

namespace orv {

// The base of every list page's model. Loads are not cancelled, so a load, filter or search
// that finishes after a newer one started must not replace the newer one's rows: each load
// takes a ticket of the model's StaleGuard, and only the newest ticket's result (or failure)
// is taken. The list shown
// therefore always belongs to the order, filter or query shown.
class StaleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the list models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    explicit StaleListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int count() const { return rowCount(); }
    bool loading() const { return m_loading; }
    // The failure of the newest load, "" when it did not fail.
    QString errorText() const { return m_errorText; }

signals:
    void countChanged();
    void loadingChanged();
    void errorTextChanged();
    // The newest load has finished, shown or failed.
    void loadFinished();

protected:
    // Runs `task` (already started) as the newest load. `show` gets its result when no newer
    // load began meanwhile and the model still exists; otherwise the result is dropped. A
    // failure of the newest load leaves the rows as they were and sets errorText.
    template <typename T, typename Show>
    void runLoad(QCoro::Task<T> task, Show show)
    {
        beginLoad();
        [](StaleListModel *self, QCoro::Task<StaleResult<T>> run, Show show) -> QCoro::Task<> {
            StaleResult<T> result = co_await run;
            if (!result)
                co_return;
            if (!result->ok()) {
                self->endLoad(failureText(result->error()));
                co_return;
            }
            show(std::move(result->value()));
            self->endLoad({});
        }(this, m_loads.run(std::move(task)), std::move(show));
    }

private:
    void beginLoad();
    void endLoad(const QString &failure);

    StaleGuard m_loads{this};
    bool m_loading = false;
    QString m_errorText;
};

} // namespace orv
