"""Every character the game can draw with its font, and where each one comes from.

The game draws text from the text and map tables, from the scene description (interface texts,
labels, sprite glyphs, settings such as the share text) and from string literals in the code
(notices, messages). Numbers and names that are put together at run time are ASCII.
"""

import json
import os
import re

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))

# A C++ string or character literal with an optional encoding prefix, or a raw string.
_RAW = re.compile(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\((.*?)\)\1"', re.S)
_PLAIN = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
_COMMENT_LINE = re.compile(r"//[^\n]*")
_COMMENT_BLOCK = re.compile(r"/\*.*?\*/", re.S)


def _unescape_cpp(body):
    """The text of a C++ literal body (escapes of the kinds the code uses)."""
    out, i = [], 0
    simple = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'"}
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out.append(c)
            i += 1
            continue
        n = body[i + 1]
        if n in "uU":
            width = 4 if n == "u" else 8
            out.append(chr(int(body[i + 2 : i + 2 + width], 16)))
            i += 2 + width
        elif n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2 :])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        else:
            out.append(simple.get(n, n))
            i += 2
    return "".join(out)


def _strip_comments_keep_lines(code):
    """Comments blanked (newlines kept, so line numbers stay right); string literals untouched."""
    result, i = [], 0
    token = re.compile(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(.*?\)\1"|"(?:[^"\\\n]|\\.)*"|'
                       r"'(?:[^'\\\n]|\\.)*'|//[^\n]*|/\*.*?\*/", re.S)
    for m in token.finditer(code):
        result.append(code[i : m.start()])
        text = m.group(0)
        if text.startswith("//") or text.startswith("/*"):
            text = re.sub(r"[^\n]", " ", text)
        result.append(text)
        i = m.end()
    result.append(code[i:])
    return "".join(result)


def _line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def code_literals(path):
    """(line, text) of every string literal in a C++ file, comments left out.

    UTF-32 literals (U"...") are left out too: the code keeps lists of code points in them (line
    breaking rules), while everything it shows is UTF-8 text.
    """
    with open(path, encoding="utf-8") as f:
        code = _strip_comments_keep_lines(f.read())
    found = []
    taken = []
    for m in _RAW.finditer(code):
        if m.group(0).startswith("U"):
            continue
        found.append((_line_of(code, m.start()), m.group(2)))
        taken.append((m.start(), m.end()))
    for m in _PLAIN.finditer(code):
        if any(a <= m.start() < b for a, b in taken) or m.group(0).startswith("U"):
            continue
        found.append((_line_of(code, m.start()), _unescape_cpp(m.group(1))))
    return found


def _json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from _json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from _json_strings(v)


def sources(root):
    """(file, line, text) of every text the game can show, with where it is written."""
    out = []
    res = os.path.join(root, "resources")
    for base, _, files in sorted(os.walk(res)):
        for name in sorted(files):
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f)
                for text in _json_strings(doc):
                    out.append((rel, 0, text))
            elif name.endswith(".csv") or name.endswith(".txt"):
                with open(path, encoding="utf-8") as f:
                    for n, line in enumerate(f, 1):
                        out.append((rel, n, line.rstrip("\r\n")))
    src = os.path.join(root, "src")
    for base, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root)
                for line, text in code_literals(path):
                    out.append((rel, line, text))
    out.append(("(ASCII)", 0, ASCII))
    return out


def drawn(ch):
    """Whether the font is asked for this character (line breaks and tabs are layout only)."""
    return ch not in "\n\r\t\0"


def characters(root):
    """The set of characters of every text the game can show."""
    chars = set()
    for _, _, text in sources(root):
        chars.update(c for c in text if drawn(c))
    return chars
