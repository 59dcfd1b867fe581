#!/usr/bin/env python3
"""Fails when a host call bypasses failure injection.

A host call is
  - a function that answers a toolkit status (returns ProError) and that the plug-in can
    reach: defined at global scope, not static, in any file below the folders given;
  - an operation of the object toolkit: a member of a pfc.../wfc... class, or a free
    pfc.../wfc... function, defined in a source file (.cpp) below a folder named "object".
    The inline accessors of its headers read what the object holds and cannot fail.
Each must begin with HOST_CALL("Name"); (status calls) or HOST_OBJECT_CALL("Class::Name");
(object-toolkit calls), naming itself. The names tests may inject are the names these
macros register, so a call that lacks its macro cannot be injected; this check is what
keeps such a call from slipping in unnoticed.

Usage: check_host_calls.py FOLDER...   (exit 0 when every host call is injectable)
"""

import os
import re
import sys

STATUS_MACRO = "HOST_CALL"
OBJECT_MACRO = "HOST_OBJECT_CALL"
OBJECT_NAME = re.compile(r"^(pfc|wfc)\w*$")
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(')
QUOTE = re.compile(r"(?:u8|u|U|L)?([\"'])")
# Identifiers and numbers, whose digits a quote may separate (1'000).
WORD = re.compile(r"[A-Za-z_0-9](?:\w|'(?=\w))*")


def tokens(text):
    """(kind, value, line) of C++ source, without comments and preprocessor lines.

    Kinds: "id" identifiers and numbers, "str" string literals (value: the characters
    between the quotes), "chr" character literals, "op" punctuation ("::" as one token).
    """
    i, line, n = 0, 1, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and at_line_start:
            # A preprocessor line, with its continuations: the macro's own definition
            # must not read as a function.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        m = RAW_STRING.match(text, i)
        if m:
            close = ")" + m.group(1) + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end + len(close)
            yield ("str", text[m.end():end - len(close)], line)
            line += text.count("\n", i, end)
            i = end
            continue
        m = QUOTE.match(text, i)
        if m:
            quote = m.group(1)
            j = m.end()
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            yield ("str" if quote == '"' else "chr", text[m.end():j], line)
            i = j + 1
            continue
        m = WORD.match(text, i)
        if m:
            yield ("id", m.group(0), line)
            i = m.end()
            continue
        if text.startswith("::", i):
            yield ("op", "::", line)
            i += 2
            continue
        yield ("op", c, line)
        i += 1


# The scopes a host call can be nested in; function bodies are skipped whole.
NAMESPACE, LINKAGE, CLASS = "namespace", "extern C", "class"


def closing(toks, i, open_, close):
    """Index of the token that closes toks[i] (an `open_`)."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j][1] == open_:
            depth += 1
        elif toks[j][1] == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def definitions(toks, in_object_folder):
    """Yields (name, kind, line, index of the body's "{") of the host calls in a file."""
    stack = []
    start = 0  # first token of the current declaration
    i = 0
    while i < len(toks):
        value = toks[i][1]
        if value == "{":
            head = [t[1] for t in toks[start:i]]
            global_scope = all(s == LINKAGE for s in stack)
            found = None
            if global_scope and ")" in head:
                found = host_call(toks, start, i, in_object_folder)
            if found:
                yield found + (i,)
            if "namespace" in head:
                stack.append(NAMESPACE)
            elif head[-2:] == ["extern", "C"] or head == ["extern", "C"]:
                stack.append(LINKAGE)
            elif any(k in head for k in ("class", "struct", "union", "enum")) and ")" not in head:
                stack.append(CLASS)
            else:
                # A function body or an initializer: skip it whole.
                i = closing(toks, i, "{", "}") + 1
                start = i
                continue
            start = i + 1
        elif value == "}":
            if stack:
                stack.pop()
            start = i + 1
        elif value == ";":
            start = i + 1
        i += 1


def host_call(toks, start, brace, in_object_folder):
    """(name, kind, line) when toks[start:brace] heads the definition of a host call."""
    head = toks[start:brace]
    values = [t[1] for t in head]
    # The parameter list: the first "(" after the name, and its ")".
    for k, t in enumerate(head):
        if t[1] == "(":
            break
    else:
        return None
    if k == 0 or head[k - 1][0] != "id":
        return None
    close = closing(head, k, "(", ")")
    tail = values[close + 1:]
    returns = None
    if tail[:2] == ["-", ">"]:
        # A trailing return type: auto Name(...) -> ProError
        returns, tail = tail[2:3], tail[3:]
    # What else may stand between the parameters and the body of a definition.
    if any(v not in ("const", "noexcept", "override", "final", "try") for v in tail):
        return None
    name, line = head[k - 1][1], head[k - 1][2]
    before = values[:k - 1]
    if returns:
        before = before[:-1] + returns if before and before[-1] == "auto" else before
    if "static" in before or "operator" in before or "=" in before:
        return None
    if before and before[-1] == "::":
        # A member defined outside its class: Class::Method.
        if len(before) < 2 or not in_object_folder:
            return None
        cls = before[-2]
        if not OBJECT_NAME.match(cls) or name == cls or name.startswith("~"):
            return None
        return (cls + "::" + name, OBJECT_MACRO, line)
    if before[-1:] == ["ProError"]:
        return (name, STATUS_MACRO, line)
    if in_object_folder and OBJECT_NAME.match(name):
        return (name, OBJECT_MACRO, line)
    return None


def check_file(path, in_object_folder):
    with open(path, encoding="utf-8") as f:
        toks = list(tokens(f.read()))
    problems, count = [], 0
    for name, macro, line, brace in definitions(toks, in_object_folder):
        count += 1
        first = [t[1] for t in toks[brace + 1:brace + 6]]
        expected = [macro, "(", name, ")", ";"]
        if first != expected or toks[brace + 3][0] != "str":
            problems.append(f'{path}:{line}: {name} does not begin with {macro}("{name}");')
    return problems, count


def main(folders):
    problems, count = [], 0
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, file)
                in_object = file.endswith(".cpp") and "object" in os.path.relpath(
                    path, folder).split(os.sep)
                p, c = check_file(path, in_object)
                problems += p
                count += c
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} host calls bypass failure injection")
        return 1
    if count == 0:
        print("no host call found: the check reads the wrong folder")
        return 1
    print(f"every one of {count} host calls is injectable")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
