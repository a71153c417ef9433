/*
 * Builds catalog rows from database rows and turns them back into maps keyed by the shared item
 * keys. toMap hands the values on as they are, while toPlaybackItem prepares them for the player:
 * the id becomes a text, addresses are percent-encoded and the list key is added.
 */
#include "widget/catalog/catalog_row.h"

#include "common/item_keys.h"

namespace orv {

namespace {

QString text(const SqlRow &row, const QString &key)
{
    const QVariant v = row.value(key);
    // A NULL gives an empty text here, so the fields need no null check later.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

CatalogRow CatalogRow::fromSql(const SqlRow &row)
{
    namespace K = ItemKey;
    CatalogRow r;
    // A NULL id reads as 0, the same as the field's default.
    r.id = row.value(K::id).toLongLong();
    r.category = text(row, K::category);
    r.number = text(row, K::number);
    r.title = text(row, K::title);
    r.artist = text(row, K::artist);
    r.album = text(row, K::album);
    r.license = text(row, K::license);
    r.artUri = text(row, K::artUri);
    r.url = text(row, K::url);
    r.hymnPic = text(row, K::hymnPic);
    r.lyric1 = text(row, K::lyric1);
    r.lyric2 = text(row, K::lyric2);
    return r;
}

QList<CatalogRow> CatalogRow::fromSql(const SqlRows &rows)
{
    QList<CatalogRow> out;
    out.reserve(rows.size());
    for (const SqlRow &row : rows)
        out.append(fromSql(row));
    return out;
}

QVariantMap CatalogRow::toMap() const
{
    namespace K = ItemKey;
    return {{K::id, id},         {K::category, category}, {K::number, number},   {K::title, title},
            {K::artist, artist}, {K::album, album},       {K::license, license}, {K::artUri, artUri},
            {K::url, url},       {K::hymnPic, hymnPic},   {K::lyric1, lyric1},   {K::lyric2, lyric2}};
}

QVariantMap CatalogRow::toPlaybackItem(const QString &listKey) const
{
    namespace K = ItemKey;
    // A text here but a number in toMap, so ids from the two maps need converting before they are
    // compared.
    return {{K::id, QString::number(id)},
            {K::category, category},
            {K::number, number},
            {K::title, title},
            {K::artist, artist},
            {K::album, album},
            {K::license, license},
            {K::artUri, encodeAddress(artUri)},
            {K::url, encodeAddress(url)},
            {K::hymnPic, hymnPic},
            {K::lyric1, encodeAddress(lyric1)},
            {K::lyric2, encodeAddress(lyric2)},
            {K::playlist, listKey}};
}

QString encodeAddress(const QString &text)
{
    // toPercentEncoding keeps the unreserved ASCII set (letters, digits, - . _ ~) and writes
    // uppercase hex; the rest of the kept set is named here. "%" is not in it.
    static const QByteArray kept = QByteArrayLiteral("!#$&'()*+,/:;=?@");
    // Encoding works on the UTF-8 bytes, so one character may become several escapes: "/x y%20é"
    // turns into "/x%20y%2520%C3%A9". The result is plain ASCII, which is why fromLatin1 is
    // enough. Encode an address just once, since a second pass would change its "%" signs again.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(kept));
}

} // namespace orv
