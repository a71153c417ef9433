/*
 * Folds blank lines in a text to single spaces and trims its ends.
 */
#include "features/read/widgets/read_text_clean.h"

#include "features/read/data/read_models.h"

#include <QRegularExpression>

namespace orv {

QString collapseBlankLines(const QString &text)
{
    // Greedy, so "a\n \n\nb" becomes "a b", while the single break in "a\nb" stays.
    static const QRegularExpression runs(QStringLiteral("\\n\\s*\\n"));
    QString out = text;
    out.replace(runs, QStringLiteral(" "));
    while (out.startsWith(QLatin1Char('\n')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return trimReadWhiteSpace(out);
}

} // namespace orv
