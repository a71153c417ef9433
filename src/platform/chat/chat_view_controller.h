#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// What the chat view decides: whether Enter sends, breaks the line or is left to the input
// method; what a send takes (the trimmed text, nothing while loading or when blank); whether
// the welcome shows (an empty list before the first question, never again after it); and
// which added rows the view scrolls to (the current user's own messages).
class ChatViewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The role that names a message's author, and the current user's id in it.
    Q_PROPERTY(QByteArray authorRole READ authorRole WRITE setAuthorRole NOTIFY authorRoleChanged)
    Q_PROPERTY(QString currentUserId READ currentUserId WRITE setCurrentUserId NOTIFY currentUserIdChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool welcomeVisible READ welcomeVisible NOTIFY welcomeVisibleChanged)
public:
    enum KeyAction { Send, NewLine, LeaveToInputMethod };
    Q_ENUM(KeyAction)

    explicit ChatViewController(QObject *parent = nullptr);

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    QByteArray authorRole() const { return m_authorRole; }
    void setAuthorRole(const QByteArray &role);
    QString currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(const QString &id);
    bool loading() const { return m_loading; }
    void setLoading(bool on);
    bool welcomeVisible() const { return m_welcomeVisible; }

    // Enter (or the keypad's) in the input, with or without Shift, composing or not.
    Q_INVOKABLE static KeyAction keyAction(bool shift, bool composing);
    // Sends the trimmed text (sendRequested) unless it is blank or an answer is loading;
    // true when it went, and the input is then cleared.
    Q_INVOKABLE bool submit(const QString &text);

signals:
    void modelChanged();
    void authorRoleChanged();
    void currentUserIdChanged();
    void loadingChanged();
    void welcomeVisibleChanged();
    void sendRequested(const QString &text);
    // The row of a message of the current user was added: scroll to it.
    void scrollToRequested(int row);

private:
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void updateWelcome();
    int authorRoleId() const;

    QPointer<QAbstractItemModel> m_model;
    QByteArray m_authorRole = "authorId";
    QString m_currentUserId;
    bool m_loading = false;
    bool m_sent = false;
    bool m_welcomeVisible = true;
};

} // namespace orv
