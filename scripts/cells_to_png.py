"""Draws a terminal screen dump (from screen_dump) as a PNG with a PC console font.

    cells_to_png.py DUMP FONT.psf[.gz] OUT.png

The font is a PSF (version 1 or 2) console font with a Unicode table, as Debian's
console-setup-linux ships in /usr/share/consolefonts.  Colours are the VGA text-mode
palette; the terminal's own colours are drawn as light grey on black, as on a PC.
Only the standard library is used (zlib writes the PNG).
"""
import gzip
import struct
import sys
import zlib

# The terminal's colour indexes (ANSI order) in the VGA palette.
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
OWN_FOREGROUND, OWN_BACKGROUND = 7, 0


def load_font(path):
    """Returns (width, height, {code point: rows of bits}) from a PSF font."""
    data = open(path, 'rb').read()
    if data[:2] == b'\x1f\x8b':
        data = gzip.decompress(data)
    glyphs_by_char = {}
    if data[:2] == b'\x36\x04':  # PSF1: 8 pixels wide
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, offset = 8, height, 4
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        table = data[offset + count * size:]
        if mode & 2:
            glyph, position = 0, 0
            while position + 1 < len(table) and glyph < count:
                (value,) = struct.unpack_from('<H', table, position)
                position += 2
                if value == 0xFFFF:
                    glyph += 1
                elif value != 0xFFFE:
                    glyphs_by_char.setdefault(value, glyphs[glyph])
    elif data[:4] == b'\x72\xb5\x4a\x86':  # PSF2
        _, _, header, flags, count, size, height, width = struct.unpack_from('<8I', data, 0)
        glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
        table = data[header + count * size:]
        if flags & 1:
            glyph, position = 0, 0
            while position < len(table) and glyph < count:
                byte = table[position]
                if byte == 0xFF:
                    glyph, position = glyph + 1, position + 1
                    continue
                if byte == 0xFE:  # a sequence of several characters: not a single one
                    end = table.index(b'\xff', position)
                    position = end
                    continue
                length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                char = table[position:position + length].decode('utf-8', 'replace')
                glyphs_by_char.setdefault(ord(char), glyphs[glyph])
                position += length
    else:
        sys.exit('not a PSF font: ' + path)
    row_bytes = (width + 7) // 8
    font = {}
    for char, glyph in glyphs_by_char.items():
        rows = []
        for y in range(height):
            bits = int.from_bytes(glyph[y * row_bytes:(y + 1) * row_bytes], 'big')
            rows.append([(bits >> (row_bytes * 8 - 1 - x)) & 1 for x in range(width)])
        font[char] = rows
    return width, height, font


def load_cells(path):
    cells = {}
    rows = columns = 0
    for line in open(path):
        fields = line.split()
        if not fields or fields[0] == 'cursor':
            continue
        row, column, char, foreground, background = map(int, fields)
        cells[(row, column)] = (char, foreground, background)
        rows, columns = max(rows, row), max(columns, column)
    return rows, columns, cells


def write_png(path, width, height, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y]) for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        out.write(chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    dump, font_path, out = sys.argv[1:]
    cell_width, cell_height, font = load_font(font_path)
    rows, columns, cells = load_cells(dump)
    width, height = columns * cell_width, rows * cell_height
    pixels = [bytearray(width * 3) for _ in range(height)]
    missing = set()
    for (row, column), (char, foreground, background) in cells.items():
        fg = PALETTE[OWN_FOREGROUND if foreground < 0 else foreground]
        bg = PALETTE[OWN_BACKGROUND if background < 0 else background]
        glyph = font.get(char)
        if glyph is None:
            missing.add(char)
            glyph = font.get(ord('?'))
        top, left = (row - 1) * cell_height, (column - 1) * cell_width
        for y in range(cell_height):
            line = pixels[top + y]
            for x in range(cell_width):
                colour = fg if glyph[y][x] else bg
                line[(left + x) * 3:(left + x) * 3 + 3] = bytes(colour)
    if missing:
        sys.stderr.write('no glyph for: ' + ' '.join('U+%04X' % c for c in sorted(missing)) + '\n')
    write_png(out, width, height, pixels)


main()
