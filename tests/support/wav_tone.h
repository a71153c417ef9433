/*
 * Builds a WAV file in memory: a 44-byte header, then one little-endian 16-bit sample per step of
 * a sine wave. A fraction of a sample is dropped.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cmath>

namespace orv::test {

// A mono 16-bit PCM WAV file holding a sine tone.
inline QByteArray makeWavTone(double seconds, int hz = 440, int sampleRate = 8000)
{
    const quint32 samples = quint32(seconds * sampleRate);
    const quint32 dataBytes = samples * 2;
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    auto u32 = [&out](quint32 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 4);
    };
    auto u16 = [&out](quint16 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 2);
    };
    out.append("RIFF");
    // Counts what follows this field: half a second at 8000 Hz is 4000 samples, 8000 data bytes,
    // so 8036 here and 8044 bytes in all.
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(sampleRate));
    u32(quint32(sampleRate) * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (quint32 i = 0; i < samples; ++i)
        u16(quint16(qint16(8000 * std::sin(2 * M_PI * hz * double(i) / sampleRate))));
    return out;
}

} // namespace orv::test
