#pragma once

#include <QImage>
#include <QSize>

class QImageReader;
class QNetworkReply;

namespace orv::imageCache {

// The most an image download takes, far above a real cover or score: a reply that announces
// more, or sends more, is aborted as it arrives and fails.
constexpr qint64 kMaxImageBytes = 20LL * 1024 * 1024;
// The most pixels an image may decode to (about 100 MB at four bytes a pixel): a small file can
// declare an enormous picture, and decoding allocates what it declares.
constexpr qint64 kMaxImagePixels = 25LL * 1000 * 1000;

// Aborts the reply once it announces or has received more than maxBytes.
void boundImageReply(QNetworkReply *reply, qint64 maxBytes = kMaxImageBytes);

// The picture, or a null image when it cannot be read or declares more than kMaxImagePixels.
// With a valid fill size the picture is decoded scaled down to the least size that still covers
// it (where the format can decode scaled, a large picture never exists whole in memory).
QImage readBoundedImage(QImageReader &reader, QSize fill = {});

} // namespace orv::imageCache
