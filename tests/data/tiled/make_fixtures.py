#!/usr/bin/env python3
"""Writes the Tiled map fixtures: refused/ maps that fromtmx must refuse
(each NAME.err holds its exact message), accepted/ maps with the level file
NAME.txt they give and NAME.err, what they say on standard error (the
warnings that --strict makes errors, the note of a smaller map). The .err and
.txt files are written by hand, not here."""
import base64
import gzip
import json
import os
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def tileset(firstgid=1, tilecount=256, name='sheet', columns=16, tile=8):
    return (f' <tileset firstgid="{firstgid}" name="{name}" tilewidth="{tile}" tileheight="{tile}" '
            f'tilecount="{tilecount}" columns="{columns}">\n'
            f'  <image source="sheet.tileset.png" width="{columns * tile}" height="{columns * tile}"/>\n'
            ' </tileset>\n')


def tmx(data, width=4, height=2, tilesets=None, layer_attrs=None, infinite=0, extra_layers='',
        orientation='orthogonal', cell=8):
    tilesets = tileset() if tilesets is None else tilesets
    layer_attrs = f'width="{width}" height="{height}"' if layer_attrs is None else layer_attrs
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.8" orientation="{orientation}" renderorder="right-down" width="{width}" '
            f'height="{height}" tilewidth="{cell}" tileheight="{cell}" infinite="{infinite}" nextlayerid="3" '
            'nextobjectid="1">\n'
            + tilesets + extra_layers +
            f' <layer id="1" name="ground" {layer_attrs}>\n'
            f'  {data}\n'
            ' </layer>\n'
            '</map>\n')


def csv(values):
    return '<data encoding="csv">\n' + ','.join(str(v) for v in values) + '\n</data>'


def b64(raw, compression=''):
    attr = f' compression="{compression}"' if compression else ''
    return f'<data encoding="base64"{attr}>\n   ' + base64.b64encode(raw).decode() + '\n  </data>'


def le(values):
    return b''.join(v.to_bytes(4, 'little') for v in values)


def zstd(raw):
    return subprocess.run(['zstd', '-q', '-c', '-19'], input=raw, capture_output=True, check=True).stdout


def jtileset(firstgid=1, name='sheet', tilecount=256):
    return {"firstgid": firstgid, "name": name, "tilecount": tilecount, "columns": 16,
            "image": "sheet.tileset.png", "imagewidth": 128, "imageheight": 128,
            "tilewidth": 8, "tileheight": 8}


def jmap(layer, width=4, height=2, infinite=False, tilesets=None, orientation='orthogonal', cell=8,
         groups=None):
    tilesets = [jtileset()] if tilesets is None else tilesets
    base = {"type": "tilelayer", "name": "ground", "width": width, "height": height}
    base.update(layer)
    layers = [base]
    for group in groups or []:
        layers = [dict(group, type="group", layers=layers)]
    return json.dumps({"type": "map", "width": width, "height": height, "infinite": infinite,
                       "orientation": orientation, "tilewidth": cell, "tileheight": cell,
                       "layers": layers, "tilesets": tilesets}, indent=1) + '\n'


EIGHT = [1, 2, 3, 4, 5, 6, 7, 8]


def jrows(values, **kwargs):
    """A JSON map whose data holds a row of cells a line, as Tiled lays it out."""
    rows = ',\n            '.join(', '.join(str(v) for v in values[i:i + 4]) for i in range(0, len(values), 4))
    return jmap({"data": "@"}, **kwargs).replace('"@"', '[' + rows + '\n   ]')

refused = {
    'too_wide.tmx': tmx(csv([1] * 65 * 2), width=65),
    'too_tall.json': jmap({"data": [1] * 64 * 33}, width=64, height=33),
    'infinite.tmx': tmx('<data encoding="csv">\n  <chunk x="0" y="0" width="16" height="16">1</chunk>\n  </data>',
                        infinite=1),
    'infinite_chunks.json': jmap({"chunks": []}, infinite=True),
    'flipped.tmx': tmx(csv([1, 2, 3, 4, 5, 0x80000006, 7, 8])),
    'flipped_crlf.tmx': tmx(csv([1, 2, 3, 4, 5, 0x40000006, 7, 8])).replace('\n', '\r\n'),
    'rotated.json': jmap({"data": [1, 2, 0x20000003, 4, 5, 6, 7, 8]}),
    'over_999.tmx': tmx(csv([1, 2, 3, 1002, 5, 6, 7, 8]), tilesets=tileset(tilecount=2000)),
    'past_tileset.tmx': tmx(csv([1, 2, 300, 4, 5, 6, 7, 8])),
    'no_tileset.tmx': tmx(csv(EIGHT), tilesets=''),
    'missing_tsx.tmx': tmx(csv(EIGHT), tilesets=' <tileset firstgid="1" source="nowhere.tsx"/>\n'),
    'truncated_csv.tmx': tmx(csv(EIGHT[:7])),
    'long_csv.tmx': tmx(csv(EIGHT + [1])),
    'bad_gid.tmx': tmx('<data encoding="csv">\n1,2,3,4,\n5,x6,7,8\n</data>'),
    'negative_gid.json': jmap({"data": [1, 2, 3, 4, 5, 6, -7, 8]}),
    'truncated_file.tmx': tmx(csv(EIGHT))[:400],
    'number_overflow.json': jmap({"data": EIGHT}).replace('"width": 4', '"width": 666e2666'),
    'broken.json': jmap({"data": EIGHT})[:120],
    'not_a_map.tmx': '<?xml version="1.0"?>\n<tileset name="x" tilecount="1"/>\n',
    'no_tile_layer.tmx': tmx(csv(EIGHT)).replace('<layer id="1" name="ground" width="4" height="2">',
                                                 '<objectgroup id="1" name="ground">').replace(
                                                     '</layer>', '</objectgroup>'),
    'layer_size.tmx': tmx(csv(EIGHT), layer_attrs='width="2" height="4"'),
    'unknown_encoding.tmx': tmx('<data encoding="base32">AAAA</data>'),
    'unknown_compression.json': jmap({"encoding": "base64", "compression": "lz4", "data": "AAAA"}),
    'bad_base64.tmx': tmx('<data encoding="base64">\n AQAAAA*AAAA\n</data>'),
    'short_base64.tmx': tmx(b64(le(EIGHT[:5]))),
    'zlib_bomb.tmx': tmx(b64(zlib.compress(bytes(64 << 20), 9), 'zlib')),
    'zlib_cut.tmx': tmx(b64(zlib.compress(le(EIGHT))[:-6], 'zlib')),
    'zlib_short.json': jmap({"encoding": "base64", "compression": "zlib",
                             "data": base64.b64encode(zlib.compress(le(EIGHT[:6]))).decode()}),
    'gzip_trailing.tmx': tmx(b64(gzip.compress(le(EIGHT), mtime=0) + b'\0\0', 'gzip')),
    'gzip_not.tmx': tmx(b64(zlib.compress(le(EIGHT)), 'gzip')),
    'zstd_bomb.tmx': tmx(b64(zstd(bytes(64 << 20)), 'zstd')),
    'zstd_cut.json': jmap({"encoding": "base64", "compression": "zstd",
                           "data": base64.b64encode(zstd(le(EIGHT))[:-8]).decode()}),
    'width_text.tmx': tmx(csv(EIGHT)).replace('width="4" height="2" tilewidth', 'width="four" height="2" tilewidth'),
    'xml_tiles_short.tmx': tmx('<data>\n' + ''.join(f'   <tile gid="{g}"/>\n' for g in EIGHT[:6]) + '  </data>'),
    'csv_compressed.tmx': tmx('<data encoding="csv" compression="zlib">1,2</data>'),
    # JSON errors name the line of the value they are about.
    'flipped_rows.json': jrows([1, 2, 3, 4, 5, 6, 7, 0x80000008]),
    'short_data.json': jmap({"data": EIGHT[:7]}),
    'layer_size_json.json': jmap({"width": 2, "height": 4, "data": EIGHT}),
    'no_firstgid.json': jmap({"data": EIGHT}, tilesets=[
        {"firstgid": 1, "name": "sheet", "tilecount": 256, "image": "sheet.tileset.png"},
        {"name": "more", "tilecount": 256, "image": "sheet.tileset.png"}]),
    # A key given twice keeps its last value, and the line named is that one's.
    'twice_layers.json': jmap({"data": EIGHT}).replace(
        ' "tilesets"', ' "layers": [{"type": "tilelayer", "name": "ground", "width": 4, "height": 2,\n'
        '   "data": [1, 2, 3, 4,\n            5, 2147483654, 7, 8]}],\n "tilesets"'),
    'bad_tsj.json': jmap({"data": EIGHT}, tilesets=[{"firstgid": 1, "source": "bad_tilecount.tsj"}]),
    # Tiled's CSV export of one layer: a row a line, -1 an empty cell.
    'csv_ragged.csv': '0,1,2,3\n4,5,6\n',
    'csv_flipped.csv': '0,1,2,3\n4,5,-2147483643,7\n',
    'csv_over_999.csv': '0,1,2,1000\n4,5,6,7\n',
    'csv_text.csv': '0,1,2,3\n4,5,wall,7\n',
    'csv_too_wide.csv': ','.join(['-1'] * 65) + '\n',
    'csv_empty.csv': '\n\n',
    'bad_tilecount.tsj': json.dumps({"type": "tileset", "name": "tiles", "tilecount": "many", "columns": 16,
                                     "image": "sheet.tileset.png", "tilewidth": 8, "tileheight": 8},
                                    indent=1) + '\n',
}

accepted = {
    # A smaller map is padded; the cells are tile indexes within their tilesets.
    'two_tilesets.tmx': tmx(csv([0, 1, 2, 256, 257, 300, 1256, 0]),
                            tilesets=tileset() + tileset(firstgid=257, tilecount=1000)),
    'xml_tiles.tmx': tmx('<data>\n' + ''.join(f'   <tile gid="{g}"/>\n' if g else '   <tile/>\n'
                                              for g in [0, 2, 3, 4, 5, 6, 7, 256]) + '  </data>'),
    'group.json': json.dumps({"type": "map", "width": 4, "height": 2, "infinite": False,
                              "layers": [{"type": "objectgroup", "name": "things", "objects": []},
                                         {"type": "group", "name": "g", "layers": [
                                             {"type": "tilelayer", "name": "inner", "width": 4, "height": 2,
                                              "encoding": "base64", "compression": "gzip",
                                              "data": base64.b64encode(gzip.compress(le(EIGHT), mtime=0)).decode()}]}],
                              "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}]}) + '\n',
    'tiles.tsj': json.dumps({"type": "tileset", "name": "tiles", "tilecount": 256, "columns": 16,
                             "image": "sheet.tileset.png", "tilewidth": 8, "tileheight": 8}) + '\n',
    'crlf_zstd.tmx': tmx(b64(zstd(le(EIGHT)), 'zstd')).replace('\n', '\r\n'),
    # What a level leaves behind is warned of, each once.
    'later_tileset.json': jrows([1, 2, 3, 4, 5, 6, 257, 8], tilesets=[jtileset(), jtileset(257, 'more')]),
    'isometric.tmx': tmx(csv(EIGHT), orientation='isometric'),
    'hexagonal.json': jmap({"data": EIGHT}, orientation='hexagonal', cell=16),
    'big_cells.tmx': tmx(csv(EIGHT), cell=16, tilesets=tileset(columns=8, tile=16, tilecount=64)),
    'narrow.tmx': tmx(csv([1, 2, 3, 4, 5, 6, 7, 300]),
                      tilesets=tileset() + ' <tileset firstgid="257" source="narrow.tsx"/>\n'),
    'narrow.tsx': ('<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<tileset version="1.8" name="narrow" tilewidth="8" tileheight="8" tilecount="100" columns="10">\n'
                   ' <image source="narrow.png" width="80" height="80"/>\n</tileset>\n'),
    # One tileset file named twice is read once; each reference keeps its own first id.
    'narrow_twice.tmx': tmx(csv([1, 2, 3, 4, 5, 6, 258, 400]),
                            tilesets=tileset() + ' <tileset firstgid="257" source="narrow.tsx"/>\n'
                            ' <tileset firstgid="357" source="narrow.tsx"/>\n'),
    'unused_tileset.tmx': tmx(csv(EIGHT), tilesets=tileset() + tileset(257, 100, 'narrow', 10)),
    'hidden.tmx': tmx(csv(EIGHT), layer_attrs='width="4" height="2" visible="0"'),
    'hidden_group.json': jmap({"data": EIGHT}, groups=[{"name": "inner"}, {"name": "outer", "visible": False}]),
    # Layers of every kind; --layer picks a tile layer among them.
    'layers.tmx': tmx(csv(EIGHT), extra_layers=(
        ' <objectgroup id="2" name="things">\n'
        '  <object id="1" type="door" x="8" y="0"><point/></object>\n'
        '  <object id="2" x="16" y="8" width="8" height="8"/>\n'
        ' </objectgroup>\n'
        ' <group id="6" name="spare">\n  <imagelayer id="7" name="far"/>\n </group>\n'
        ' <imagelayer id="3" name="backdrop">\n  <image source="sheet.tileset.png" width="128" height="128"/>\n'
        ' </imagelayer>\n'
        ' <group id="4" name="rooms">\n'
        '  <layer id="5" name="inner" width="4" height="2">\n'
        '   <data encoding="csv">\n8,7,6,5,4,3,2,1\n</data>\n'
        '  </layer>\n'
        ' </group>\n')).replace(' <layer id="1" name="ground"', ' <layer id="1" name="first"'),
    'layers_json.json': jmap({"name": "first", "data": EIGHT}).replace(
        ' "layers": [\n', ' "layers": [\n  {"type": "objectgroup", "name": "things", "objects": []},\n'
        '  {"type": "imagelayer", "name": "backdrop", "image": "sheet.tileset.png"},\n'
        '  {"type": "group", "name": "rooms", "layers": [\n'
        '   {"type": "tilelayer", "name": "inner", "width": 4, "height": 2, "data": [8, 7, 6, 5, 4, 3, 2, 1]}]},\n'),
    'export.csv': '-1,1,2,3\n4,5,6,255\n',
    # A byte order mark where Tiled's readers take one; the tileset's name tells no form.
    'bom.json': '\ufeff' + jmap({"data": EIGHT}, tilesets=[{"firstgid": 1, "source": "bom_tileset"}]),
    'bom_tileset': '\ufeff' + json.dumps({"type": "tileset", "name": "tiles", "tilecount": 256, "columns": 16,
                                          "image": "sheet.tileset.png", "tilewidth": 8, "tileheight": 8}) + '\n',
    'bom_xml.tmx': '\ufeff' + tmx(csv(EIGHT)),
}

for folder, table in (('refused', refused), ('accepted', accepted)):
    for name, text in table.items():
        with open(os.path.join(HERE, folder, name), 'w', newline='', encoding='utf-8') as out:
            out.write(text)
