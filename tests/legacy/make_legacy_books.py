#!/usr/bin/env python3
"""Writes a generation-7 book for the tests straight from the book's layout,
without the program's container or conversion code:
    python3 make_legacy_books.py OUTPUT_FOLDER

The container bytes come from make_containers.py (the byte layout). The book
inside is a tree of directories and text items:
  记簿版本号                      the version text
  用户\\<4 characters + name>\\    密码, 回答, 性质, 禁止 in the hidden form
  帐本\\<page>\\                   the sixteen attribute items, one directory
                                  per customer (5-digit number + name) with
                                  its items and the entry lines under 帐目
The hidden form: 983 printable filler characters with the text inserted;
character 0 (a) places the three length digits at 1 + (a - 33) mod 8,
character 11 (b) places the text at 12 + 5 * (b - 33).
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_containers import Image, block, g, i32  # noqa: E402

CR = "\r"


def hide(text, seed):
    rnd = random.Random(seed)
    filler = [chr(rnd.randint(33, 126)) for _ in range(983)]
    at = 1 + (ord(filler[0]) - 33) % 8
    filler[at:at + 3] = list("%03d" % len(text))
    pos = 12 + 5 * (ord(filler[11]) - 33)
    return "".join(filler[:pos]) + text + "".join(filler[pos:])


def tree_image(tree):
    """tree: list of (name, text or list of entries), in directory order."""
    im = Image()

    def write(entries):
        records = []
        for name, content in entries:
            if isinstance(content, list):
                records.append((g(name), 0, write(content)))
            else:
                data = g(content) if content else b"\0"
                records.append((g(name), len(data), im.append(data)))
        return im.append(block(records))

    im.put(160, i32(write(tree)))
    im.put(110, i32(100))
    return im


def user(name, seed, **fields):
    return ("U%03d" % seed + name, [(item, hide(fields[item], seed * 10 + i))
                                    for i, item in enumerate(("密码", "回答", "性质", "禁止")) if item in fields])


def page_attributes():
    names = ["序号", "旧栏", "客户", "品名", "日期", "数量", "金额", "操作员", "修改时间", "余额"]
    return [
        ("栏目名", CR.join(names)),
        ("栏目位置", "00010203040605070809"),
        ("栏目类型", "数字文字文字文字日期数字数字文字日期数字"),
        ("栏目宽度", "004005010020010008012008016012"),
        ("对齐方式", "1000002200"),
        ("计算公式", CR * 9 + "G"),
        ("打印", "是否是是是是是否否是"),
        ("小数保留", "00000000000102000003"),
        ("抄袭", ("0" + CR) * 10),
        ("文本1", "现金【[类别]】"),
        ("文本2", "用户：[用户名]"),
        ("文本1xy", "0100000200"),
        ("文本2xy", "0300000060"),
        ("注册名xy", "0108000060"),
        ("图标xy", "0027000030"),
        ("允许结总", "是否否否否是是否否是"),
    ]


def line(status, *fields):
    return status + CR + CR.join(fields)


def version_71_book():
    customers = [
        ("00001甲商行", [("余额", "88.8"), ("图标号", "2"), ("电话", "123"), ("地址", "北京"), ("传真", ""),
                      ("联系人", "王"), ("其它信息", "不转"), ("新建日期", "2001-02-03"),
                      ("帐目", [("1", line("", "铅笔", "2001-02-03", "3", "1.5", "老板", "2001-02-03 09:00:00")),
                                ("2", line("保护", "橡皮", "", "1", "0.5", "会计", "")),
                                ("3", line("注销", "纸", "2001-03-04", "2", "-1", "外人", "2001-03-04"))])]),
        ("00002乙", [("余额", "0"), ("帐目", [])]),
    ]
    return [
        ("记簿版本号", "7.1"),
        ("客户列表", "旧的客户列表"),
        ("用户列表", []),
        ("用户", [user("老板", 1, 密码="boss", 回答="ans", 性质="总裁", 禁止=""),
                user("会计", 2, 回答="", 性质="员工", 禁止="停用")]),
        ("帐本", [("现金帐", page_attributes() + customers)]),
    ]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "现金.KX7"), "wb") as f:
        f.write(bytes(tree_image(version_71_book()).b))


if __name__ == "__main__":
    main()
