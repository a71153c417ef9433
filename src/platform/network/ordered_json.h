#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QString>
#include <QStringView>
#include <optional>

namespace orv::orderedjson {

// JSON text decoded into CBOR values, whose maps keep their members in the order the text gave
// them (QJsonObject sorts its keys, which loses "the first member" of an object). Integers stay
// integers, numbers with a fraction or an exponent become doubles, a repeated key keeps its
// first place and its last value. Nesting deeper than kMaxDepth counts as invalid.
constexpr int kMaxDepth = 256;

std::optional<QCborValue> parse(QStringView text, QString *error = nullptr);
// The bytes must be valid UTF-8.
std::optional<QCborValue> parse(const QByteArray &utf8, QString *error = nullptr);

// Compact JSON text of a value; maps keep their order.
QString toText(const QCborValue &value);

} // namespace orv::orderedjson
