#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// An author in the conversation: the user or the assistant.
struct ChatUser
{
    Q_GADGET
    QML_VALUE_TYPE(chatUser)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
public:
    QString id;
    QString name;

    bool operator==(const ChatUser &o) const { return id == o.id && name == o.name; }
};

} // namespace orv
