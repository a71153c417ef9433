#include "accessibility_walk.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orv::test {

namespace {

// The roles a person operates: each needs a name to be told apart.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::ListItem: // a row that opens or plays what it shows
        return true;
    default:
        return false;
    }
}

// Letters and digits alone: what a text says, whatever its spacing, punctuation and marks.
QString words(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c.isLetterOrNumber() && c.category() != QChar::Other_PrivateUse)
            out += c.toCaseFolded();
    }
    return out;
}

QString describe(const QQuickItem *i)
{
    QString path;
    for (const QQuickItem *p = i; p; p = p->parentItem()) {
        if (!p->objectName().isEmpty()) {
            path = p->objectName() + (path.isEmpty() ? QString() : QStringLiteral("/") + path);
            if (path.count(QLatin1Char('/')) >= 2)
                break;
        }
    }
    QString type = QString::fromLatin1(i->metaObject()->className());
    type = type.section(QStringLiteral("_QML"), 0, 0);
    return path.isEmpty() ? type : QStringLiteral("%1 (%2)").arg(type, path);
}

QString shortened(const QString &s)
{
    QString t = s.simplified();
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// The text an item shows, as plain text.
QString shownText(QQuickItem *i)
{
    if (i->inherits("QQuickTextEdit")) {
        QString plain;
        const int length = i->property("length").toInt();
        QMetaObject::invokeMethod(i, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0), Q_ARG(int, length));
        return plain;
    }
    const QString text = i->property("text").toString();
    if (!i->inherits("QQuickText"))
        return text;
    switch (i->property("textFormat").toInt()) {
    case 1: // RichText
    case 4: // StyledText
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    case 2: // AutoText
        return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    case 3: { // MarkdownText
        QTextDocument doc;
        doc.setMarkdown(text);
        return doc.toPlainText();
    }
    default:
        return text;
    }
}

// An icon (AppIcon) spells its ligature's name in the icon font: a picture, which the control
// holding it names.
bool isIcon(const QQuickItem *i)
{
    return QByteArray(i->metaObject()->className()).startsWith("AppIcon");
}

bool isTextItem(const QQuickItem *i)
{
    return (i->inherits("QQuickText") || i->inherits("QQuickTextEdit") || i->inherits("QQuickTextInput"))
           && !isIcon(i);
}

// An item that reacts to a tap: an enabled mouse area or tap handler of its own.
bool takesTaps(QQuickItem *i)
{
    if (i->width() <= 0 || i->height() <= 0)
        return false;
    if (i->inherits("QQuickMouseArea"))
        return i->isEnabled() && i->acceptedMouseButtons() != Qt::NoButton;
    const QObjectList children = i->children();
    for (const QObject *c : children) {
        if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool())
            return true;
    }
    return false;
}

// Told to assistive tools to leave it out (Accessible.ignored): a shade's or a row's ground.
bool isIgnored(QQuickItem *i)
{
    const QObjectList children = i->children();
    for (const QObject *c : children) {
        if (c->inherits("QQuickAccessibleAttached"))
            return c->property("ignored").toBool();
    }
    return false;
}

// A page is the frame of what it holds; the toolkit gives it the role of a tab, but it is
// nothing a person operates.
bool isPage(const QQuickItem *i)
{
    return i->inherits("QQuickPage");
}

// The text field a combo box shows its choice in is told by the combo box.
bool isComboBoxText(const QQuickItem *i)
{
    return i->parentItem() && i->parentItem()->inherits("QQuickComboBox");
}

bool canBePressed(QAccessibleInterface *iface)
{
    if (isControlRole(iface->role()))
        return true;
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
           || names.contains(QAccessibleActionInterface::toggleAction());
}

QString told(QAccessibleInterface *iface)
{
    return iface->text(QAccessible::Name) + QLatin1Char('\n') + iface->text(QAccessible::Description)
           + QLatin1Char('\n') + iface->text(QAccessible::Value);
}

// The first character of a name that is not text, 0 for none.
char16_t nonTextCharacter(const QString &name)
{
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == 0xFFFC || u == 0xFFFD)
            return c.unicode();
        switch (c.category()) {
        case QChar::Other_PrivateUse:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return c.unicode();
        case QChar::Other_Control:
            if (u != '\n' && u != '\t')
                return c.unicode();
            break;
        case QChar::Separator_Space:
            // The word space and the ideographic space are text; the others pad or glue.
            if (u != 0x20 && u != 0x3000)
                return c.unicode();
            break;
        default:
            break;
        }
    }
    return 0;
}

} // namespace

bool hasNonTextCharacter(const QString &name)
{
    return nonTextCharacter(name) != 0;
}

QString AccessibilityFindings::summary() const
{
    QString out = QStringLiteral("%1 unnamed controls, %2 missing texts, %3 names with non-text characters")
                      .arg(unnamed.size())
                      .arg(missingTexts.size())
                      .arg(oddNames.size());
    const auto list = [&](const char *title, const QStringList &l) {
        for (const QString &s : l)
            out += QStringLiteral("\n  %1: %2").arg(QString::fromLatin1(title), s);
    };
    list("unnamed", unnamed);
    list("missing text", missingTexts);
    list("non-text name", oddNames);
    return out;
}

AccessibilityFindings walkAccessibility(QQuickWindow *window)
{
    AccessibilityFindings found;
    if (!window)
        return found;
    // The tree as an assistive technology walks it: from the window down, through what is shown.
    QHash<QObject *, QAccessibleInterface *> reached;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *iface) {
        if (!iface || !iface->isValid() || iface->state().invisible)
            return;
        if (QObject *o = iface->object())
            reached.insert(o, iface);
        const int n = iface->childCount();
        for (int c = 0; c < n; ++c)
            visit(iface->child(c));
    };
    visit(QAccessible::queryAccessibleInterface(window));

    // The node that tells an item: its own, or the nearest one above it.
    const auto owner = [&](QQuickItem *i) -> QAccessibleInterface * {
        for (QQuickItem *p = i; p; p = p->parentItem()) {
            if (QAccessibleInterface *iface = reached.value(p))
                return iface;
        }
        return nullptr;
    };

    // A tap area under controls of its own is their ground (a bar's tap beside its buttons).
    std::function<bool(QQuickItem *)> holdsControls = [&](QQuickItem *i) {
        const QList<QQuickItem *> children = i->childItems();
        for (QQuickItem *c : children) {
            if (!c->isVisible())
                continue;
            if (QAccessibleInterface *iface = reached.value(c); iface && canBePressed(iface))
                return true;
            if (holdsControls(c))
                return true;
        }
        return false;
    };

    QSet<QString> seen;
    const auto add = [&](QStringList &to, const QString &entry) {
        if (!seen.contains(entry)) {
            seen.insert(entry);
            to << entry;
        }
    };
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible() || i->opacity() <= 0)
            return;
        if (QAccessibleInterface *iface = reached.value(i)) {
            const QString name = iface->text(QAccessible::Name);
            if (isControlRole(iface->role()) && !isPage(i) && !isComboBoxText(i) && name.trimmed().isEmpty())
                add(found.unnamed, describe(i));
            if (nonTextCharacter(name) != 0)
                add(found.oddNames, QStringLiteral("%1 \"%2\" (U+%3)")
                                        .arg(describe(i), shortened(name))
                                        .arg(int(nonTextCharacter(name)), 4, 16, QLatin1Char('0')));
        }
        if (isTextItem(i) && i->width() > 0 && i->height() > 0) {
            const QString said = words(shownText(i));
            if (!said.isEmpty()) {
                QAccessibleInterface *by = owner(i);
                if (!by || !words(told(by)).contains(said))
                    add(found.missingTexts, QStringLiteral("%1 \"%2\"").arg(describe(i), shortened(shownText(i))));
            }
        }
        if (takesTaps(i) && !isIgnored(i) && !holdsControls(i)) {
            QAccessibleInterface *by = owner(i);
            if (!by || !canBePressed(by))
                add(found.unnamed, describe(i) + QStringLiteral(" takes taps, nothing in the tree presses it"));
        }
        const QList<QQuickItem *> children = i->childItems();
        for (QQuickItem *c : children)
            walk(c);
    };
    walk(window->contentItem());
    return found;
}

void ensureAccessibilityBus(int argc, char **argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        if (qEnvironmentVariableIsSet("ORVELLA_UNDER_DBUS")) {
            std::fprintf(stderr, "FAIL: no session bus even inside dbus-run-session\n");
            std::exit(1);
        }
        qputenv("ORVELLA_UNDER_DBUS", "1");
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp(args.front(), args.data());
        std::perror("FAIL: dbus-run-session (package dbus-bin) could not be started");
        std::exit(1);
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

bool startAccessibility(int timeoutMs)
{
    if (QAccessible::isActive())
        return true;
    // Qt's bridge waits for the AT-SPI bus to appear on the session bus; a session of our own has
    // it only once it is asked for (its service file starts at-spi-bus-launcher).
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.StartServiceByName"),
               QStringLiteral("string:org.a11y.Bus"), QStringLiteral("uint32:0")});
    ask.waitForFinished(timeoutMs);
    QDeadlineTimer until(timeoutMs);
    while (!QAccessible::isActive() && !until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return QAccessible::isActive();
}

} // namespace orv::test
