#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// One run of a search hit's text: plain, or a match of the query.
struct HighlightSpan
{
    QString text;
    bool highlighted = false;
    bool operator==(const HighlightSpan &) const = default;
};

// The query highlighting of the reading search pages' hit cards.
class HighlightSpans : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HighlightSpans(QObject *parent = nullptr) : QObject(parent) {}

    // Cuts the text at every match of the trimmed query, ignoring letter case. Matching runs on
    // the text itself, character for character, so the runs always cut the text where the
    // matches are, even for letters whose lower-case form has another length; matches do not
    // overlap. An empty query gives the whole text as one plain run.
    static QList<HighlightSpan> _highlightSpans(const QString &text, const QString &query);

    // The runs as rich text for a Text item: every character escaped, matches on the light
    // yellow FFF176 in black at 87 % and weight 600, line breaks and blanks kept.
    Q_INVOKABLE static QString richText(const QString &text, const QString &query);
};

} // namespace orv
