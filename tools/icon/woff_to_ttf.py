#!/usr/bin/env python3
# Usage: woff_to_ttf.py in.woff out.ttf (how the outlined icon font of src/assets/fonts was made).
# WOFF 1.0 to a plain sfnt (TrueType/OpenType) file: each table inflated, the directory rebuilt.
import struct, sys, zlib
src = open(sys.argv[1], 'rb').read()
sig, flavor, length, numTables = struct.unpack('>4sIIH', src[:14])
assert sig == b'wOFF'
tables = []
for i in range(numTables):
    tag, off, clen, olen, csum = struct.unpack('>4sIIII', src[44 + 20 * i: 64 + 20 * i])
    data = src[off:off + clen]
    if clen < olen:
        data = zlib.decompress(data)
    assert len(data) == olen
    tables.append((tag, data, csum))
tables.sort()
es = max(k for k in range(16) if (1 << k) <= numTables)
searchRange = (1 << es) * 16
out = bytearray(struct.pack('>IHHHH', flavor, numTables, searchRange, es, numTables * 16 - searchRange))
offset = 12 + 16 * numTables
body = bytearray()
for tag, data, csum in tables:
    out += struct.pack('>4sIII', tag, csum, offset + len(body), len(data))
    body += data
    body += b'\0' * ((4 - len(data) % 4) % 4)
open(sys.argv[2], 'wb').write(bytes(out + body))
