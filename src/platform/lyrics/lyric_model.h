/*
 * Declares a list model that holds lyric lines and two row markers, one active and one selected.
 * The lines are replaced as a whole, while each marker moves through its own setter.
 */
#pragma once

#include "platform/lyrics/lrc_parser.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The lines of one lyric, as the lyric view draws them.
class LyricModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a LyricController")
public:
    enum Role {
        // Starts above Qt::UserRole, clear of the roles Qt defines itself.
        StartMsRole = Qt::UserRole + 1,
        LineTextRole,
        TranslationTextRole,
        HasTranslationRole,
        IsActiveRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit LyricModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setLines(QVector<LyricLine> lines, int activeIndex);
    const QVector<LyricLine> &lines() const { return m_lines; }
    void setActiveIndex(int index);
    void setSelectedIndex(int index); // -1: none

private:
    void touchRow(int row, int role);

    QVector<LyricLine> m_lines;
    // -1 equals no row number, so no line reads as active.
    int m_active = -1;
    int m_selected = -1;
};

} // namespace orv
