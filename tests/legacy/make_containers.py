#!/usr/bin/env python3
"""Writes container files for the tests straight from the byte layout, without
the container code: python3 make_containers.py OUTPUT_FOLDER

Layout: positions count from 1, integers are little-endian Int32.
Header: magic at 1 (12 bytes GBK), 10 reserved bytes, fill from 23 to 1046,
UndoTop at 100, UndoCurrent at 104, EntryCount at 110, RootPosition at 160
(0 stands for 1260), undo slot k at 200 + 13k (pointer position, old value,
redo value, group start byte); an empty root block (Int32 0) at 1260.
A directory block: Int32 body length, then UInt16 count, count x (Int32
length, Int32 position; length 0 = sub-directory), then the names in GBK,
0xFF between them (none after the last).
"""
import os
import struct
import sys

MAGIC = "澄岚文件格式".encode("gbk")


def i32(v):
    return struct.pack("<i", v)


class Image:
    def __init__(self, fill=0x5A):
        self.b = bytearray(1263)
        self.b[0:12] = MAGIC
        for p in range(23, 1047):
            self.b[p - 1] = fill
        for p in range(1047, 1264):
            self.b[p - 1] = 0
        self.put(100, i32(0))
        self.put(104, i32(0))
        self.put(110, i32(0))
        self.put(160, i32(1260))
        self.put(1260, i32(0))

    def put(self, pos, data):
        end = pos - 1 + len(data)
        if len(self.b) < end:
            self.b.extend(b"\0" * (end - len(self.b)))
        self.b[pos - 1:end] = data

    def append(self, data):
        pos = len(self.b) + 1
        self.b.extend(data)
        return pos

    def slot(self, k, pointer, old, redo, group):
        self.put(200 + 13 * k, i32(pointer) + i32(old) + i32(redo) + bytes([group]))


def body(entries, trailing_ff=False):
    """entries: (name bytes, length, position)"""
    out = bytearray(struct.pack("<H", len(entries)))
    for _, length, position in entries:
        out += i32(length) + i32(position)
    out += b"\xff".join(name for name, _, _ in entries)
    if trailing_ff:
        out += b"\xff"
    return bytes(out)


def block(entries, trailing_ff=False):
    if not entries:
        return i32(0)
    b = body(entries, trailing_ff)
    return i32(len(b)) + b


def g(text):
    return text.encode("gbk")


def two_entries():
    """A directory of two entries: item x (3 bytes at 1264), empty
    sub-directory y (at 1300): body length 21."""
    im = Image()
    im.put(1264, b"abc")
    im.put(1300, i32(0))
    b = body([(b"x", 3, 1264), (b"y", 0, 1300)])
    assert b == bytes.fromhex("0200" "03000000" "f0040000" "00000000" "14050000") + b"x\xffy", b.hex()
    assert len(b) == 21
    im.put(1400, i32(21) + b)
    im.put(160, i32(1400))
    im.put(110, i32(2))
    return im


LONG_NAME = "甲乙丙丁戊己庚辛壬癸" * 4  # 40 Chinese characters


def rich():
    """RootPosition 0 (the root block at 1260), a 40-character Chinese name,
    an empty text, a sub-directory whose block ends with a stray 0xFF, and the
    password item."""
    contents = [("long", g("四十个字的名字")), ("empty", b"\0"), ("mixed", g("收入 100 元")),
                ("inner", g("内层")), ("password", g("秘密"))]

    def root_entries(offsets):
        return [(g(LONG_NAME), len(g("四十个字的名字")), offsets.get("long", 0)),
                (g("空"), 1, offsets.get("empty", 0)),
                (g("收入"), len(g("收入 100 元")), offsets.get("mixed", 0)),
                (g("子目录"), 0, offsets.get("sub", 0)),
                (g("@@@@@@@@@@密码@@@@@@@@@@"), len(g("秘密")), offsets.get("password", 0))]

    base = 1260 + len(block(root_entries({})))
    data = bytearray()
    offsets = {}
    for key, content in contents:
        offsets[key] = base + len(data)
        data += content
    offsets["sub"] = base + len(data)
    data += block([(g("内"), len(g("内层")), offsets["inner"]), (b"b", 1, offsets["empty"])], trailing_ff=True)
    im = Image()
    im.put(160, i32(0))
    im.b = im.b[:1259]
    im.append(block(root_entries(offsets)))
    im.append(bytes(data))
    im.put(110, i32(7))
    return im


def after_first_change():
    """A new container after one save of item a = "1": slot 1 holds the root
    pointer's old value."""
    im = Image()
    item = im.append(b"1")
    root = im.append(block([(b"a", 1, item)]))
    im.put(160, i32(root))
    im.put(100, i32(1))
    im.put(104, i32(1))
    im.put(110, i32(1))
    im.slot(1, 160, 1260, 0, 1)
    return im


def simple_tree():
    """Root [t (item "text"), d (directory [u (item "under")])] at 1264 on."""
    im = Image()
    t = im.append(b"text")
    u = im.append(b"under")
    d = im.append(block([(b"u", 5, u)]))
    root = im.append(block([(b"t", 4, t), (b"d", 0, d)]))
    im.put(160, i32(root))
    im.put(110, i32(3))
    return im, {"t": t, "u": u, "d": d, "root": root}


def root_first_tree():
    """The same tree with the root block first: root at 1264 (25 bytes), t at
    1289, u at 1293, d's block at 1298 (15 bytes); 1312 bytes in all."""
    im = Image()
    root = block([(b"t", 4, 1289), (b"d", 0, 1298)])
    assert len(root) == 25
    im.append(root)
    im.append(b"text")
    im.append(b"under")
    d = block([(b"u", 5, 1293)])
    assert im.append(d) == 1298 and len(im.b) == 1312
    im.put(160, i32(1264))
    im.put(110, i32(3))
    return im


def hostile():
    """Each damaged container: name -> bytes."""
    out = {}
    good, at = simple_tree()
    whole = bytes(good.b)
    out["cut_in_magic"] = whole[:8]
    out["empty_file"] = b""
    out["other_kind"] = b"SQLite format 3\0" + b"\0" * 100
    out["cut_in_header"] = whole[:150]
    out["cut_in_undo_log"] = whole[:600]
    first = bytes(root_first_tree().b)
    out["cut_in_root_length"] = first[:1265]
    out["cut_in_root_body"] = first[:1275]
    out["cut_in_item"] = first[:1290]
    out["cut_in_sub_block_length"] = first[:1299]
    out["cut_in_sub_block_body"] = first[:1305]

    im, at2 = simple_tree()
    im.put(160, i32(len(im.b) + 50))
    out["root_past_end"] = bytes(im.b)

    im, at2 = simple_tree()
    im.put(at2["root"], i32(100000))
    out["body_length_past_end"] = bytes(im.b)

    im, at2 = simple_tree()
    im.put(at2["root"] + 4, struct.pack("<H", 900))
    out["count_body_cannot_hold"] = bytes(im.b)

    im, at2 = simple_tree()
    # item t: length 4 -> 1,000,000 (past the end)
    im.put(at2["root"] + 6, i32(1000000))
    out["item_length_past_end"] = bytes(im.b)

    im, at2 = simple_tree()
    im.put(at2["root"] + 6, i32(-5))
    out["negative_length"] = bytes(im.b)

    im, at2 = simple_tree()
    # sub-directory d points at the root block itself: a directory holding itself
    im.put(at2["root"] + 8 * 2 + 2, i32(at2["root"]))
    out["directory_holds_itself"] = bytes(im.b)

    # a -> b -> a: a directory holding its ancestor
    im = Image()
    a_pos = len(im.b) + 1
    b_pos = a_pos + len(block([(b"b", 0, 0)]))
    im.append(block([(b"b", 0, b_pos)]))
    im.append(block([(b"a", 0, a_pos)]))
    root = im.append(block([(b"a", 0, a_pos)]))
    im.put(160, i32(root))
    out["directory_holds_ancestor"] = bytes(im.b)

    # the undo log points into the header: undo must not write there
    im, at2 = simple_tree()
    im.put(100, i32(1))
    im.put(104, i32(1))
    im.slot(1, 104, 77, 0, 1)
    out["undo_into_header"] = bytes(im.b)

    im, at2 = simple_tree()
    im.put(100, i32(3))
    im.put(104, i32(1))
    im.slot(1, 160, at2["root"], 0, 1)
    im.slot(2, 1000000, 5, 5, 1)
    out["redo_past_end"] = bytes(im.b)

    im, at2 = simple_tree()
    im.put(104, i32(5000))
    im.put(100, i32(5000))
    out["undo_counters_out_of_range"] = bytes(im.b)

    # the root block lies over the header: its entry's pointer is UndoTop
    im = Image()
    d = im.append(i32(0))
    im.put(90, i32(11) + struct.pack("<H", 1) + i32(0) + i32(d) + b"d")
    im.put(160, i32(90))
    out["block_over_header"] = bytes(im.b)

    im = Image()
    bad = im.append(b"ok\x80\xff\x81\x20end")
    root = im.append(block([(b"bad", 9, bad)]))
    im.put(160, i32(root))
    out["bad_text_bytes"] = bytes(im.b)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    good = {
        "two_entries": two_entries(),
        "rich": rich(),
        "after_first_change": after_first_change(),
        "simple_tree": simple_tree()[0],
        "root_first_tree": root_first_tree(),
    }
    for name, im in good.items():
        with open(os.path.join(folder, name + ".KX7"), "wb") as f:
            f.write(bytes(im.b))
    for name, data in hostile().items():
        with open(os.path.join(folder, "hostile_" + name + ".KX7"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
