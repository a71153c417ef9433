#!/usr/bin/env python3
"""Fails on a QML text element that may show outside text without saying how to read it.

Qt's Text, Label, TextEdit and TextArea default to AutoText: a text that looks like markup is
drawn as rich text, its links made live and its <img> addresses fetched. The controls that draw
their text through an IconLabel (Button, ItemDelegate, MenuItem, TabButton, ...) do the same and
offer no textFormat at all. Catalog titles, content databases, synced rows, the agent's replies
and the user's own input all reach such elements, so:

  * a Text/Label/TextEdit/TextArea whose text is bound to anything but our own literals and
    message-table texts (S.name) sets textFormat explicitly;
  * a file whose root is one of those types sets textFormat on its root (users bind its text);
  * textFormat is never AutoText, StyledText or MarkdownText; RichText only for a text built
    by code that escapes its pieces (a binding that names richText/html/HighlightSpans, or a
    document filled from C++, i.e. no text binding);
  * an IconLabel control whose text is bound to anything but our own texts draws it through a
    contentItem of its own (which the first rule then checks).

A binding is "our own" when, once its string literals are removed, it names nothing but S.name
message texts, language flags (x.en) and the page's own text tables (x.tx.name); or when a
comment saying "own text" stands on its line or alone on the line above, for a binding that
only passes our own texts along (a tab row over a list of message texts).

  scripts/lint_text_format.py [folder or file ...]      (default: src)
  scripts/lint_text_format.py --self-test                (the rules against small samples)
Prints file:line: problem for each finding; exits 1 when there is any.
"""
import os
import re
import sys

TEXT_TYPES = {"Text", "Label", "TextEdit", "TextArea"}
ICON_LABEL_TYPES = {
    "Button", "ToolButton", "RoundButton", "DelayButton", "ItemDelegate", "MenuItem", "MenuBarItem",
    "TabButton", "RadioButton", "CheckBox", "Switch", "RadioDelegate", "CheckDelegate",
    "SwitchDelegate", "SwipeDelegate",
}
BANNED_FORMATS = ("AutoText", "StyledText", "MarkdownText")
OWN_MARK = re.compile(r"//.*\bown text\b.*")
RICH_SOURCE = re.compile(r"richText|html|Html|HighlightSpans")
OWN_TEXT_TOKENS = [
    re.compile(r"\bS\.\w+"),                 # message tables
    re.compile(r"\b[\w.]*\btx\.\w+"),        # a page's own text table
    re.compile(r"\b[\w.]*\.en\b"),           # the interface language flag
    re.compile(r"\b(true|false|null|undefined)\b"),
    re.compile(r"\b\d+(\.\d+)?\b"),
]


def blank_comments_and_strings(src):
    """The source with comments blanked and string contents replaced by 's', offsets kept."""
    out = list(src)
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c in "\"'`":
            j = i + 1
            while j < n and src[j] != c:
                if src[j] == "\\":
                    j += 1
                j += 1
            for k in range(i + 1, min(j, n)):
                out[k] = "s"
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching_brace(s, start):
    depth = 0
    for i in range(start, len(s)):
        if s[i] == "{":
            depth += 1
        elif s[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(s)


def direct_properties(body):
    """name -> binding expression (comments and string contents blanked) of the properties set
    at the element's own level, not inside its children; and name -> where the binding starts."""
    level = 0
    top = []
    for ch in body:
        if ch == "{":
            level += 1
        elif ch == "}":
            level -= 1
        top.append(level == 0 or (level == 1 and ch == "{"))
    props, starts = {}, {}
    for m in re.finditer(r"(?:^|[\n;{])\s*([a-zA-Z][\w.]*)\s*:(?!:)", body):
        if not top[m.start(1)]:
            continue
        # The expression runs to the end of the statement: a ';' or a line end at the element's
        # level where brackets are balanced and the next line does not go on with an operator.
        i, depth = m.end(), 0
        while i < len(body):
            ch = body[i]
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and ch == ";":
                break
            elif depth == 0 and ch == "\n":
                rest = body[i:].lstrip()
                before = body[m.end():i].rstrip()
                if not (rest[:1] in ("?", ":", "+", "-", "*", "/", ".", "|", "&")
                        or before[-1:] in ("?", ":", "+", "-", "*", "/", "|", "&", ",", "(")):
                    break
            i += 1
        props[m.group(1)] = body[m.end():i].strip()
        starts[m.group(1)] = m.start(1)
    return props, starts


def marked_own(src, offset):
    """A binding vouched for by an "own text" comment on its line or alone on the line above."""
    line_start = src.rfind("\n", 0, offset) + 1
    line_end = src.find("\n", offset)
    line = src[line_start:line_end if line_end >= 0 else len(src)]
    above_end = max(line_start - 1, 0)
    above = src[src.rfind("\n", 0, above_end) + 1:above_end]
    return OWN_MARK.search(line) is not None or OWN_MARK.fullmatch(above.strip()) is not None


def is_own_text(expr):
    rest = re.sub(r"([\"'`])s*\1", " ", expr)
    for token in OWN_TEXT_TOKENS:
        rest = token.sub(" ", rest)
    return re.search(r"[A-Za-z_]", rest) is None


def lint_file(path):
    src = open(path, encoding="utf-8").read()
    s = blank_comments_and_strings(src)
    problems = []
    root_seen = False
    for m in re.finditer(r"(?:^|[:\n;{]\s*)([A-Z][\w.]*)\s*\{", s):
        type_name = m.group(1).split(".")[-1]
        is_root = not root_seen
        root_seen = True
        if type_name not in TEXT_TYPES and type_name not in ICON_LABEL_TYPES:
            continue
        start = m.end() - 1
        body = s[start + 1:matching_brace(s, start)]
        props, starts = direct_properties(body)
        line = src.count("\n", 0, start) + 1
        where = f"{path}:{line}: {type_name}"
        text = props.get("text")
        if text is not None and marked_own(src, start + 1 + starts["text"]):
            text = '""'
        if type_name in TEXT_TYPES:
            fmt = props.get("textFormat")
            if fmt is None:
                if is_root:
                    problems.append(f"{where}: a component's root text element sets no textFormat")
                elif text is not None and not is_own_text(text):
                    problems.append(f"{where}: text bound to data ({text.splitlines()[0]}) without a textFormat")
                continue
            if any(b in fmt for b in BANNED_FORMATS):
                problems.append(f"{where}: textFormat {fmt} reads markup from the text")
            elif "RichText" in fmt and text is not None and not RICH_SOURCE.search(text):
                problems.append(f"{where}: rich text not built by an escaping builder ({text.splitlines()[0]})")
        elif text is not None and not is_own_text(text) and "contentItem" not in props:
            problems.append(f"{where}: text bound to data ({text.splitlines()[0]}) drawn by the control's own "
                            "label, which reads markup; give it a contentItem with a plain-text label")
    return problems


SELF_TEST = [
    # (source, findings expected)
    ('Item {\n    Label { text: row.title }\n}\n', 1),
    ('Item {\n    Label { text: row.title; textFormat: Text.PlainText }\n}\n', 0),
    ('Item {\n    Label {\n        text: row.a\n              + row.b\n        textFormat: Text.AutoText\n    }\n}\n', 1),
    ('Item {\n    Text { text: S.title + " " + "x" }\n    Label { text: page.en ? "A" : "B" }\n}\n', 0),
    ('Item {\n    TextEdit { textFormat: TextEdit.RichText; text: row.body }\n}\n', 1),
    ('Item {\n    TextEdit { textFormat: TextEdit.RichText; text: row.richText }\n}\n', 0),
    ('Item {\n    ItemDelegate { text: modelData.name }\n}\n', 1),
    ('Item {\n    ItemDelegate {\n        // own text: message texts\n        text: modelData\n    }\n}\n', 0),
    ('Item {\n    Button { text: row.name; contentItem: Label { text: row.name } }\n}\n', 1),
    ('Label {\n    id: root\n}\n', 1),
    ('Item {\n    // Label { text: row.title }\n    Label { text: "a // b" }\n}\n', 0),
]


def self_test():
    import tempfile
    failures = 0
    for i, (source, expected) in enumerate(SELF_TEST):
        with tempfile.NamedTemporaryFile("w", suffix=".qml", delete=False) as f:
            f.write(source)
        found = lint_file(f.name)
        os.unlink(f.name)
        if len(found) != expected:
            failures += 1
            print(f"self-test case {i}: {len(found)} finding(s), {expected} expected: {found}", file=sys.stderr)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    folders = argv[1:] or [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")]
    problems = []
    for folder in folders:
        if os.path.isfile(folder):
            problems += lint_file(os.path.relpath(folder))
            continue
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(".qml"):
                    problems += lint_file(os.path.relpath(os.path.join(root, name)))
    for p in problems:
        print(p)
    if problems:
        print(f"lint_text_format: {len(problems)} text element(s) without a safe text format", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
