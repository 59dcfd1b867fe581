#!/usr/bin/env python3
"""The reference of every action type and filter condition: docs/action-reference.md.

usage: action_reference.py [--root DIR] [--doc FILE] check
       action_reference.py [--root DIR] [--doc FILE] write
       action_reference.py [--root DIR] reads NAME...

The facts of an entry come from the tree, so they cannot drift: the rows of
registry/actions.def and registry/conditions.def (chain, accepted `version`, the
heading in the run log, the frame) and the attributes each handler reads. The reads are
found by following the handler through the functions it calls (by name, a function of
the same file first) and collecting every attribute read on the way: `c.attribute(...)`,
`c.find(...)`, `getAttributeValue(..., ...)`, `getAttribute(..., ...)`. The name of a
read is followed back to text: a literal, a choice between literals, a `format("name_%d",
i)` or a literal joined to a number (written `name_<n>`), a local variable, a parameter
(through the call that passed it), a helper that returns a name (`slot(u"name", i)`), a
list or a table of names (`for (auto t : kTargets) c.attribute(t.attribute)`). A read
whose name cannot be followed is a failure of the check, so a new way of reading an
attribute cannot slip past it.

Meanings are written by hand in the document; `write` keeps them and refreshes the
generated parts (missing attributes get a row marked TODO). `check` fails, one line per
finding, when a registry row has no entry, an entry lists an attribute no handler reads,
a handler reads an attribute its entry lacks, a generated line differs from the tree,
a row is still TODO, or an example line does not fit its entry; also when
docs/configuration.md misses a key of the configuration files or names one that does not
exist. `reads` prints what the extractor found for some types, for looking into it.
"""
import argparse
import os
import re
import sys
import xml.dom.minidom

# Read by the dispatcher and the frame for every action; the guide describes them.
COMMON_ACTION = {"type", "version", "deak", "forPRT", "forASM", "forDRW", "forEF"}
# Read from every condition element by the extended filters; the guide describes them.
COMMON_CONDITION = {"type", "filtertype", "opand"}
# Not followed: they run other actions (groups dispatch their tasks, each read by its
# own entry) or the conditions (each has an entry of its own).
NOT_FOLLOWED = {"getAttributeValue", "getAttribute", "dispatchAction", "dispatchActionWith", "evaluateExtendedFilters",
                "evaluateExtendedFiltersWith", "evaluateFilterCondition",
                "evaluateFilterConditionWith", "runActionRow"}
SOURCE_FOLDERS = ("actions", "reports", "engine", "foundation", "registry")
# The action's own reads (ActionContext::attribute and ::find): their calls are read sites,
# never followed. Should the header move, the check fails on reads it cannot follow.
READ_PRIMITIVES = {("engine/frame/action_frame.h", "attribute"), ("engine/frame/action_frame.h", "find")}
# Member calls with these names are the standard library's or the action's own reads
# (`c.attribute`, `c.find`), which the read sites take; never followed.
STANDARD_MEMBERS = {"attribute", "find", "size", "empty", "begin", "end", "clear", "push_back", "insert",
                    "erase", "at", "c_str", "data", "append", "substr", "value", "get",
                    "resize", "reserve", "back", "front", "count", "emplace_back", "swap",
                    "reset", "str", "rfind", "compare", "length", "assign", "pop_back"}
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "alignof", "decltype",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "new", "delete",
            "throw", "do", "else", "case", "default", "noexcept", "static_assert", "operator"}
NUMBER_CALLS = re.compile(
    r"^(?:std::)?(?:to_string|to_wstring)\(|^decimalText\(|^(?:sys::)?utf8ToUtf16\((?:std::)?to_string\("
    r"|^fromUtf8\((?:std::)?to_string\(")
WRAPPERS = ("std::u16string_view", "std::u16string", "std::string_view", "std::string", "fromUtf8",
            "sys::utf8ToUtf16", "utf8ToUtf16", "toUtf8", "XmlText", "cutText")


class Unresolved(Exception):
    pass


# ---------------------------------------------------------------- reading C++ -----

def strip_comments(text):
    """Comments become blanks (line feeds kept); strings and characters stay."""
    out, i, n = [], 0, len(text)
    while i < n:
        ch = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif ch in "\"'":
            j = skip_quoted(text, i)
            out.append(text[i:j])
            i = j
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def skip_quoted(text, i):
    quote, j = text[i], i + 1
    while j < len(text) and text[j] != quote:
        j += 2 if text[j] == "\\" else 1
    return j + 1


def matching(text, i):
    """The index after the bracket that closes the one at i."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack, j = [], i
    while j < len(text):
        ch = text[j]
        if ch in "\"'":
            if ch == "'" and 0 < j < len(text) - 1 and text[j - 1].isdigit() and text[j + 1].isdigit():
                # a digit separator (1'000), no character
                j += 1
                continue
            j = skip_quoted(text, j)
            continue
        if ch in pairs:
            stack.append(pairs[ch])
        elif ch in ")]}":
            if stack and stack[-1] == ch:
                stack.pop()
            if not stack:
                return j + 1
        j += 1
    return len(text)


def split_top(text, separators):
    """Cuts text at the separators that stand outside brackets and strings."""
    parts, depth, start, j = [], 0, 0, 0
    while j < len(text):
        ch = text[j]
        if ch in "\"'":
            j = skip_quoted(text, j)
            continue
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch in separators:
            parts.append(text[start:j])
            start = j + 1
        j += 1
    parts.append(text[start:])
    return parts


class Function:
    def __init__(self, name, path, params, body, offset, line, local):
        self.name, self.path, self.params = name, path, params
        self.body, self.offset, self.line, self.local = body, offset, line, local

    def __repr__(self):
        return f"{self.name}@{self.path}:{self.line}"


class Data:
    def __init__(self, name, path, header, init):
        self.name, self.path, self.header, self.init = name, path, header, init


def param_names(params):
    names = []
    for p in split_top(params, ","):
        p = p.split("=")[0].strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?$", p)
        if m and p not in ("void", ""):
            names.append(m.group(1))
    return names


class Source:
    """Every function, table and struct of the plug-in's layers."""

    def __init__(self, root):
        self.root = root
        self.functions = {}   # name -> [Function]
        self.data = {}        # name -> [Data]
        self.structs = {}     # name -> [member names]
        self.texts = {}
        for folder in SOURCE_FOLDERS:
            for base, _, files in os.walk(os.path.join(root, folder)):
                for f in sorted(files):
                    if f.endswith((".cpp", ".h")):
                        path = os.path.join(base, f)
                        rel = os.path.relpath(path, root)
                        with open(path, encoding="utf-8") as h:
                            self.parse(rel, strip_comments(h.read()))

    def parse(self, path, text):
        self.texts[path] = text
        scopes = []   # ("ns", anonymous) or ("class", name)
        boundary, i, n = 0, 0, len(text)
        while i < n:
            ch = text[i]
            if ch in "\"'":
                i = skip_quoted(text, i)
                continue
            if ch == "#" and (i == 0 or text[i - 1] == "\n"):
                j = text.find("\n", i)
                i = n if j < 0 else j
                boundary = i
                continue
            if ch in ";":
                boundary = i + 1
            elif ch == "}":
                if scopes:
                    scopes.pop()
                boundary = i + 1
            elif ch == "{":
                header = text[boundary:i].strip()
                header = re.sub(r"^\s*(template\s*<[^{;]*?>\s*)", "", header)
                m = re.match(r"(?:inline\s+)?namespace\b\s*([\w:]*)\s*$", header)
                if m or header.startswith('extern "C"'):
                    scopes.append(("ns", bool(m) and m.group(1) == ""))
                    boundary = i + 1
                    i += 1
                    continue
                m = re.search(r"\b(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)[^()=]*$", header)
                if m:
                    scopes.append(("class", m.group(1)))
                    end = matching(text, i)
                    self.structs.setdefault(m.group(1), []).append(text[i + 1:end - 1])
                    boundary = i + 1
                    i += 1
                    continue
                end = matching(text, i)
                fn = self.function_header(header)
                local = any(s == ("ns", True) for s in scopes) or header.startswith("static ")
                if fn:
                    name, params = fn
                    line = text.count("\n", 0, i) + 1
                    self.functions.setdefault(name, []).append(
                        Function(name, path, param_names(params), text[i:end], i, line, local))
                else:
                    m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*=?\s*$", header)
                    if m:
                        self.data.setdefault(m.group(1), []).append(Data(m.group(1), path, header, text[i:end]))
                i = end
                boundary = end
                continue
            i += 1

    @staticmethod
    def function_header(header):
        depth, j = 0, 0
        while j < len(header):
            ch = header[j]
            if ch in "\"'":
                j = skip_quoted(header, j)
                continue
            if ch == "=" and depth == 0 and not header[j:j + 2] == "==":
                return None
            if ch == "(" and depth == 0:
                m = re.search(r"([~A-Za-z_][\w]*)\s*$", header[:j])
                if not m or m.group(1) in KEYWORDS or m.group(1) == "operator":
                    return None
                close = matching(header, j)
                if header[close - 1] != ")":
                    return None  # a declaration whose default argument is "{}"
                rest = header[close:].strip()
                if rest and not re.match(r"^(const|noexcept|override|final|->|:|mutable|&|\s)", rest):
                    return None
                return m.group(1), header[j + 1:close - 1]
            if ch in "([{<":
                depth += 1 if ch != "<" else 0
            elif ch in ")]}":
                depth -= 1
            j += 1
        return None

    def candidates(self, name, path, caller=None):
        found = [f for f in self.functions.get(name, []) if f is not caller]
        same = [f for f in found if f.path == path]
        if same:
            return same
        # A header's inline function, or one its .cpp defines.
        stem = os.path.splitext(path)[0]
        twin = [f for f in found if os.path.splitext(f.path)[0] == stem]
        if twin:
            return twin
        return [f for f in found if not f.local]


# ------------------------------------------------------------ following names -----

class Context:
    def __init__(self, fn, bindings):
        self.fn, self.bindings = fn, bindings


def literal(text):
    m = re.fullmatch(r'\s*(?:u8|u|U|L)?"((?:[^"\\]|\\.)*)"\s*', text)
    return m.group(1) if m else None


class Resolver:
    def __init__(self, source):
        self.src = source
        self.depth = 0
        self.cache = {}    # (function, expression) -> names, or None when not followed
        self.tables = {}   # (table, function) -> (members, entries), or None

    def resolve(self, expr, ctx):
        # Without bindings the answer depends on the function and the text alone.
        key = (id(ctx.fn), expr) if not ctx.bindings else None
        if key in self.cache:
            if self.cache[key] is None:
                raise Unresolved(expr)
            return self.cache[key]
        self.depth += 1
        try:
            if self.depth > 40:
                raise Unresolved(expr)
            result = self._resolve(expr.strip(), ctx)
        except Unresolved:
            if key:
                self.cache[key] = None
            raise
        finally:
            self.depth -= 1
        if key:
            self.cache[key] = result
        return result

    def _resolve(self, e, ctx):
        while e.startswith("(") and matching(e, 0) == len(e):
            e = e[1:-1].strip()
        lit = literal(e)
        if lit is not None:
            return {lit}
        if e in ("nullptr", "{}", ""):
            return set()
        parts = split_top(e, "?")
        if len(parts) == 2:
            branches = split_top(parts[1], ":")
            branches = [b for b in branches if b != ""]
            if len(branches) == 2:
                return self.resolve(branches[0], ctx) | self.resolve(branches[1], ctx)
        pieces = split_top(e, "+")
        if len(pieces) > 1:
            result = {""}
            for p in pieces:
                p = p.strip()
                if NUMBER_CALLS.match(p) or re.fullmatch(r"\d+", p):
                    values = {"<n>"}
                else:
                    values = self.resolve(p, ctx)
                result = {a + b for a in result for b in values}
            return result
        m = re.fullmatch(r"(?:zam::)?format\((.*)\)", e, re.S)
        if m:
            args = split_top(m.group(1), ",")
            result = set()
            for fmt in self.resolve(args[0], ctx):
                # Each conversion takes the next argument: a number is <n>, a text is
                # followed back like any other name.
                texts, rest = {""}, args[1:]
                for piece in re.split(r"(%[-+ #0]*\d*(?:\.\d+)?[a-z])", fmt):
                    if re.fullmatch(r"%[-+ #0]*\d*(?:\.\d+)?[a-z]", piece):
                        arg, rest = (rest[0], rest[1:]) if rest else ("", [])
                        values = self.resolve(arg, ctx) if piece.endswith("s") else {"<n>"}
                    else:
                        values = {piece}
                    texts = {a + b for a in texts for b in values}
                result |= texts
            return result
        for w in WRAPPERS:
            if e.startswith(w + "(") and matching(e, len(w)) == len(e):
                inner = split_top(e[len(w) + 1:-1], ",")[0]
                return self.resolve(inner, ctx)
        if NUMBER_CALLS.match(e):
            return {"<n>"}
        m = re.fullmatch(r"([A-Za-z_][\w:]*)\s*\((.*)\)", e, re.S)
        if m:
            return self.inline_call(m.group(1).split("::")[-1], split_top(m.group(2), ","), ctx, e)
        m = re.fullmatch(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:\.|->)\s*([A-Za-z_]\w*)", e)
        if m:
            return self.table_field(m.group(1), m.group(2), ctx, e)
        m = re.fullmatch(r"[A-Za-z_]\w*", e)
        if m:
            return self.identifier(e, ctx)
        raise Unresolved(e)

    def inline_call(self, name, args, ctx, e):
        found = self.src.candidates(name, ctx.fn.path)
        if not found:
            raise Unresolved(e)
        result = set()
        for fn in found:
            bindings = {p: (a, ctx) for p, a in zip(fn.params, args)}
            returns = re.findall(r"\breturn\b([^;]*);", fn.body)
            if not returns:
                raise Unresolved(e)
            for r in returns:
                result |= self.resolve(r, Context(fn, bindings))
        return result

    def bound(self, name, ctx):
        value = ctx.bindings.get(name)
        if value is None:
            raise Unresolved(name)
        if isinstance(value, set):
            return value
        expr, outer = value
        return self.resolve(expr, outer)

    def identifier(self, name, ctx):
        if name in ctx.bindings:
            return self.bound(name, ctx)
        body = ctx.fn.body
        if name in ctx.fn.params:
            # A lambda's parameter of the same name is handled below.
            if not self.lambda_with(name, body):
                raise Unresolved(name)
        # A range-for variable over a list of names or a table.
        m = re.search(r"for\s*\([^;()]*?\b" + name + r"\s*:(?!:)\s*", body)
        if m:
            start = m.end()
            if body[start] == "{":
                items = split_top(body[start + 1:matching(body, start) - 1], ",")
            else:
                rng = re.match(r"[A-Za-z_][\w:]*", body[start:])
                if not rng:
                    raise Unresolved(name)
                items = self.table_items(rng.group(0).split("::")[-1], ctx)
            result = set()
            for item in items:
                result |= self.resolve(item, ctx)
            return result
        # A lambda's parameter: the lambda's calls in the body pass it.
        lam = self.lambda_with(name, body)
        if lam:
            lname, index = lam
            result = set()
            calls = list(self.calls_of(lname, body))
            if not calls:
                raise Unresolved(name)
            for args in calls:
                if index < len(args):
                    result |= self.resolve(args[index], ctx)
            return result
        # A local variable.
        values = []
        for m in re.finditer(r"(?<![\w.>])" + name + r"\s*(=(?!=)|\(|\{)", body):
            before = body[:m.start()].rstrip()
            if m.group(1) != "=" and not re.search(r"[\w>&*]$", before):
                continue
            if m.group(1) == "=" and not re.search(r"[\w>&*,]$", before) and not before.endswith(";") \
                    and not before.endswith("{") and not before.endswith("}"):
                continue
            start = m.end() - (0 if m.group(1) == "=" else 1)
            if m.group(1) == "=":
                rest = body[start:]
                end = self.expression_end(rest)
                values.append(rest[:end])
            else:
                close = matching(body, start)
                values.append(body[start + 1:close - 1])
        if values:
            result = set()
            for v in values:
                result |= self.resolve(v, ctx)
            return result
        # A constant of the file or a header.
        for d in self.src.data.get(name, []):
            if literal(d.init.strip("{} ")) is not None:
                return {literal(d.init.strip("{} "))}
        const = re.search(r"\b" + name + r"\s*=\s*((?:u8|u)?\"(?:[^\"\\]|\\.)*\")", self.src.texts[ctx.fn.path])
        if const:
            return {literal(const.group(1))}
        raise Unresolved(name)

    @staticmethod
    def expression_end(rest):
        depth, j = 0, 0
        while j < len(rest):
            ch = rest[j]
            if ch in "\"'":
                j = skip_quoted(rest, j)
                continue
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                if depth == 0:
                    return j
                depth -= 1
            elif depth == 0 and ch in ";,":
                return j
            j += 1
        return j

    @staticmethod
    def lambda_with(name, body):
        for m in re.finditer(r"\b(?:auto|const auto)\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(([^)]*)\)", body):
            params = param_names(m.group(2))
            if name in params:
                return m.group(1), params.index(name)
        return None

    @staticmethod
    def calls_of(name, body):
        for m in re.finditer(r"(?<![\w.>])" + name + r"\s*\(", body):
            before = body[:m.start()].rstrip()
            if re.search(r"\b(?:auto)$", before):
                continue
            start = m.end() - 1
            yield split_top(body[start + 1:matching(body, start) - 1], ",")

    def table_places(self, ctx):
        """Where a table may be defined: the function, its file, the file's twin, the tree."""
        yield ctx.fn.body
        yield self.src.texts[ctx.fn.path]
        stem = os.path.splitext(ctx.fn.path)[0]
        for path, text in self.src.texts.items():
            if path != ctx.fn.path and os.path.splitext(path)[0] == stem:
                yield text
        for path, text in self.src.texts.items():
            if os.path.splitext(path)[0] != stem:
                yield text

    def find_table(self, name, ctx):
        """The members of a table's element type (None for a list of plain values) and its
        entries."""
        key = (name, id(ctx.fn))
        if key not in self.tables:
            try:
                self.tables[key] = self.search_table(name, ctx)
            except Unresolved:
                self.tables[key] = None
        if self.tables[key] is None:
            raise Unresolved(name)
        return self.tables[key]

    def search_table(self, name, ctx):
        pattern = re.compile(r"(?<![\w.>])" + name + r"\s*(?:\[[^\]]*\])?\s*=?\s*\{")
        for text in self.table_places(ctx):
            m = pattern.search(text)
            if not m:
                continue
            start = m.end() - 1
            items = split_top(text[start + 1:matching(text, start) - 1], ",")
            before = re.sub(r"\b(?:static|constexpr|const|inline)\b", " ", text[:m.start()]).rstrip()
            if before.endswith("}"):
                depth, j = 0, len(before) - 1
                while j >= 0:
                    if before[j] == "}":
                        depth += 1
                    elif before[j] == "{":
                        depth -= 1
                        if depth == 0:
                            break
                    j -= 1
                return self.member_names(before[j + 1:-1]), items
            kind = re.search(r"(\w+)\s*$", before)
            kind = kind.group(1) if kind else None
            return self.members(kind, text), items
        raise Unresolved(name)

    def table_items(self, name, ctx):
        return self.find_table(name, ctx)[1]

    def table_field(self, base, field, ctx, e):
        table = base
        m = re.search(r"for\s*\([^;()]*?\b" + base + r"\s*:(?!:)\s*([A-Za-z_]\w*)", ctx.fn.body)
        if m:
            table = m.group(1)
        members, items = self.find_table(table, ctx)
        if not members or field not in members:
            raise Unresolved(e)
        index = members.index(field)
        result = set()
        for item in items:
            item = item.strip()
            if not item:
                continue
            if not item.startswith("{"):
                raise Unresolved(e)
            values = split_top(item[1:-1], ",")
            named = [v for v in values if v.strip().startswith(".")]
            if named:
                for v in named:
                    k, _, val = v.strip()[1:].partition("=")
                    if k.strip() == field:
                        result |= self.resolve(val, ctx)
            elif index < len(values):
                result |= self.resolve(values[index], ctx)
        return result

    @staticmethod
    def member_names(body):
        names = []
        for decl in split_top(body, ";"):
            decl = decl.strip()
            if not decl or "(" in decl.split("=")[0]:
                continue
            for part in split_top(decl, ","):
                m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=.*|\{.*\})?$", part.strip(), re.S)
                if m:
                    names.append(m.group(1))
        return names

    def members(self, kind, text):
        if not kind:
            return None
        m = re.search(r"\bstruct\s+" + kind + r"\s*\{", text)
        if m:
            start = m.end() - 1
            return self.member_names(text[start + 1:matching(text, start) - 1])
        for body in self.src.structs.get(kind, []):
            return self.member_names(body)
        return None


# -------------------------------------------------------------- handler reads -----

READ_CALL = re.compile(r"(?<![\w.])(?:zam::)?(getAttributeValue|getAttribute)\s*\(")
READ_MEMBER = re.compile(r"(\w+)\s*(?:\.|->)\s*(attribute|find)\s*\(")
CALLED = re.compile(r"(?<![\w])([A-Za-z_]\w*)\s*(\()?")


class Reads:
    def __init__(self):
        self.names = {}       # attribute -> set of "path:line"
        self.unresolved = []  # "path:line: expr (via ...)"


def line_of(fn, offset):
    return fn.line + fn.body.count("\n", 0, offset)


class Extractor:
    def __init__(self, source):
        self.src = source
        self.resolver = Resolver(source)
        self.sites = {}      # function -> its read sites
        self.calls = {}      # function -> [(callees, arguments)]
        self.reaching = {}   # function -> whether a read lies on some path from it
        self.visited = set()  # every function some entry's way passed

    def reads_of(self, root):
        out = Reads()
        seen = set()
        self.visit(root, {}, out, seen, [root.name])
        return out

    def read_sites(self, fn):
        if id(fn) in self.sites:
            return self.sites[id(fn)]
        found = []
        body = fn.body
        for m in READ_CALL.finditer(body):
            start = m.end() - 1
            args = split_top(body[start + 1:matching(body, start) - 1], ",")
            if len(args) >= 2:
                found.append((m.start(), args[1]))
        for m in READ_MEMBER.finditer(body):
            receiver, member = m.group(1), m.group(2)
            if member == "find" and receiver not in ("c", "context"):
                continue
            start = m.end() - 1
            args = split_top(body[start + 1:matching(body, start) - 1], ",")
            if len(args) == 1 and args[0].strip():
                found.append((m.start(), args[0]))
        self.sites[id(fn)] = found
        return found

    def calls_of(self, fn):
        """The project functions a body calls or names, with the arguments of each call."""
        if id(fn) in self.calls:
            return self.calls[id(fn)]
        found = []
        body = fn.body
        for m in CALLED.finditer(body):
            name, paren = m.group(1), m.group(2)
            before = body[max(0, m.start() - 40):m.start()].rstrip()
            access = "." if before.endswith(".") else "->" if before.endswith("->") else None
            if before.endswith("::") and not before.endswith("zam::"):
                continue
            if name in KEYWORDS or name in NOT_FOLLOWED:
                continue
            if access in (".", "->") and (name in STANDARD_MEMBERS or not paren):
                continue
            # An overload of the same name is another function; the function itself is not.
            callees = [f for f in self.src.candidates(name, fn.path, fn)
                       if (f.path, f.name) not in READ_PRIMITIVES]
            if not callees and not access and name in self.src.data:
                # A table of the file or a header: the functions its entries name.
                stem = os.path.splitext(fn.path)[0]
                for d in self.src.data[name]:
                    # Tables of the function's own file (or its header) only.
                    if os.path.splitext(d.path)[0] != stem or not re.search(r"\[|array<", d.header):
                        continue
                    for inner in re.findall(r"\b([A-Za-z_]\w*)\b", d.init):
                        if inner in KEYWORDS or inner in NOT_FOLLOWED:
                            continue
                        found.extend(([f], []) for f in self.src.candidates(inner, d.path, fn)
                                     if (f.path, f.name) not in READ_PRIMITIVES)
                continue
            if not callees:
                continue
            args = []
            if paren:
                start = m.end() - 1
                args = split_top(body[start + 1:matching(body, start) - 1], ",")
            found.append((callees, args))
        self.calls[id(fn)] = found
        return found

    def reaches_read(self, fn, path=None):
        """Whether the function or one it calls reads an attribute."""
        if id(fn) in self.reaching:
            return self.reaching[id(fn)]
        path = path or set()
        if id(fn) in path:
            return False
        path.add(id(fn))
        answer = bool(self.read_sites(fn)) or any(
            self.reaches_read(callee, path) for callees, _ in self.calls_of(fn) for callee in callees)
        path.discard(id(fn))
        if answer or not path:
            self.reaching[id(fn)] = answer
        return answer

    def visit(self, fn, bindings, out, seen, chain):
        key = (fn.path, fn.offset, tuple(sorted((k, frozenset(v)) for k, v in bindings.items()
                                                if isinstance(v, set))))
        if key in seen:
            return
        seen.add(key)
        self.visited.add(fn)
        ctx = Context(fn, dict(bindings))
        for offset, expr in self.read_sites(fn):
            try:
                names = self.resolver.resolve(expr, ctx)
            except Unresolved:
                out.unresolved.append(f"{fn.path}:{line_of(fn, offset)}: {expr.strip()} "
                                      f"(via {' > '.join(chain)})")
                continue
            for name in names:
                out.names.setdefault(name, set()).add(f"{fn.path}:{line_of(fn, offset)}")
        for callees, args in self.calls_of(fn):
            for callee in callees:
                if not self.reaches_read(callee):
                    continue
                inner = {}
                for p, a in zip(callee.params, args):
                    # Only a parameter the callee uses can name an attribute.
                    if not re.search(r"\b" + re.escape(p) + r"\b", callee.body):
                        continue
                    try:
                        inner[p] = self.resolver.resolve(a, ctx)
                    except Unresolved:
                        inner[p] = None
                self.visit(callee, inner, out, seen, chain + [callee.name])


# ------------------------------------------------------------------- registry -----

def registry_rows(root):
    text = strip_comments(open(os.path.join(root, "registry/actions.def"), encoding="utf-8").read())
    rows = []
    for m in re.finditer(r"\b(ZAM_ACTION|ZAM_REPORT_ACTION|ZAM_PENDING|ZAM_NOT_IMPLEMENTED|ZAM_RETIRED)\s*\(", text):
        start = m.end() - 1
        args = [a.strip() for a in split_top(text[start + 1:matching(text, start) - 1], ",")]
        # A report type is a handler like any other; the frame hands it its report.
        kind = "ZAM_ACTION" if m.group(1) == "ZAM_REPORT_ACTION" else m.group(1)
        row = {"kind": kind, "type": args[0], "chain": args[1],
               "report": m.group(1) == "ZAM_REPORT_ACTION"}
        if kind == "ZAM_ACTION":
            row.update(version=literal(args[2]), heading=args[3], frame=args[4])
        elif kind == "ZAM_PENDING":
            row.update(version=literal(args[2]))
        else:
            row.update(message=literal(args[2]))
        rows.append(row)
    return rows


def condition_rows(root):
    text = strip_comments(open(os.path.join(root, "registry/conditions.def"), encoding="utf-8").read())
    rows = []
    for m in re.finditer(r"\b(ZAM_MODEL_CONDITION|ZAM_CONDITION|ZAM_PENDING_CONDITION)\s*\(([^)]*)\)", text):
        args = [a.strip() for a in m.group(2).split(",")]
        rows.append({"kind": m.group(1), "name": args[0],
                     "function": args[1] if len(args) > 1 else args[0]})
    return rows


def message_texts(root):
    text = open(os.path.join(root, "foundation/messages/messages.def"), encoding="utf-8").read()
    texts = {}
    for m in re.finditer(r"MSG\(\s*(\d+)\s*,\s*(\w+)\s*,\s*((?:u\"(?:[^\"\\]|\\.)*\"\s*)+),", text):
        texts[m.group(2)] = "".join(re.findall(r'u"((?:[^"\\]|\\.)*)"', m.group(3)))
    return texts


CHAINS = {"kNoModel": "chain: no model", "kModel": "chain: model",
          "kModelItems": "chain: model items"}
FRAMES = {
    "kFrameNoFilter": "no filter",
    "kFrameFilterWithModel": "filter only with a model",
    "kFrameNotCounted": "counts itself",
    "kFrameCountFirst": "counted before the filter",
    "kFrameFilterOnRequest": "filter only when asked",
    "kFrameRefusalIsDone": "a refusal counts as done",
    "kFrameRefusesInstance": "refuses instances",
    "kFrameRefusesInstanceFirst": "refuses instances before the filter",
    "kFrameInstanceRefusalIsDone": "an instance's refusal counts as done",
    "kFrameDrawingOnly": "drawings only",
    "kFrameNeedsModel": "needs a model",
}
COMPOSED = {"dimensionTableHeading": 'the message "%s" with the table path',
            "parameterTableHeading": 'the message "%s" with the table path'}
COMPOSED_MESSAGE = {"dimensionTableHeading": "kEditModelParameterFromFile",
                    "parameterTableHeading": "kEditModelParameterFromFile"}


def facts_line(row, messages):
    kind = row["kind"]
    chain = CHAINS[row["chain"]]
    if kind == "ZAM_NOT_IMPLEMENTED":
        return f'*{chain} · not carried out: shows "{row["message"]}" in the message area*'
    if kind == "ZAM_RETIRED":
        return f'*{chain} · retired: writes the error "{row["message"]}"*'
    if kind == "ZAM_PENDING":
        return f'*{chain} · not built: unknown to the dispatcher*'
    heading = row["heading"]
    if literal(heading) is not None:
        title = f'"{literal(heading)}"'
    elif heading.startswith("msg::"):
        title = f'"{messages[heading[5:]]}"'
    elif heading in COMPOSED:
        title = COMPOSED[heading].replace("%s", messages[COMPOSED_MESSAGE[heading]], 1)
    else:
        title = heading
    flags = [FRAMES[f.strip()] for f in row["frame"].split("|") if f.strip() in FRAMES]
    frame = f" · frame: {', '.join(flags)}" if flags else ""
    return f'*{chain} · version="{row["version"]}" · log title {title}{frame}*'


def handler_of(source, name):
    for fn in source.functions.get(name, []):
        if fn.path.startswith(("actions/", "reports/", "engine/")):
            return fn
    return None


def collect(root):
    """The generated facts of every entry: (section, name) -> (facts, reads, problems)."""
    source = Source(root)
    extractor = Extractor(source)
    messages = message_texts(root)
    entries = {}
    for row in registry_rows(root):
        problems, reads = [], {}
        if row["kind"] == "ZAM_ACTION":
            fn = handler_of(source, row["type"])
            if not fn:
                problems.append(f"{row['type']}: no handler function found")
            else:
                r = extractor.reads_of(fn)
                reads = {k: v for k, v in r.names.items() if k not in COMMON_ACTION}
                problems += [f"{row['type']}: attribute read not followed: {u}" for u in r.unresolved]
                if row.get("report"):
                    # The frame finds the report the action names before the handler runs.
                    reads.setdefault("reporter", set()).add("registry/action_table.cpp")
        entries[("action", row["type"])] = (facts_line(row, messages), reads, problems)
    for row in condition_rows(root):
        problems, reads = [], {}
        if row["kind"] == "ZAM_CONDITION":
            fn = handler_of(source, row["function"])
            if not fn:
                problems.append(f"{row['name']}: no condition function found")
            else:
                r = extractor.reads_of(fn)
                reads = {k: v for k, v in r.names.items() if k not in COMMON_CONDITION}
                problems += [f"{row['name']}: attribute read not followed: {u}" for u in r.unresolved]
            facts = "*condition with settings of its own*"
        elif row["kind"] == "ZAM_MODEL_CONDITION":
            facts = "*condition on the model alone: no settings*"
        else:
            facts = "*not built: unknown as a condition*"
        entries[("condition", row["name"])] = (facts, reads, problems)
    # Every read of an action or condition folder must lie on some entry's way; one that
    # none reaches was written in a way the extractor cannot follow.
    reached = set()
    for fn in extractor.visited:
        reached.add(id(fn))
    common = COMMON_ACTION | COMMON_CONDITION
    for fns in source.functions.values():
        for fn in fns:
            if (not fn.path.startswith(("actions/", "reports/", "engine/")) or id(fn) in reached
                    or (fn.path, fn.name) in READ_PRIMITIVES):
                continue
            for offset, expr in extractor.read_sites(fn):
                try:
                    names = extractor.resolver.resolve(expr, Context(fn, {}))
                except Unresolved:
                    names = {expr.strip()}
                if names - common:
                    entries.setdefault(("unreached", fn.name), ("", {}, []))[2].append(
                        f"{fn.path}:{line_of(fn, offset)}: {fn.name} reads {expr.strip()}, which no "
                        "action or condition reaches")
    return entries


# ------------------------------------------------------------------- document -----

SECTIONS = {"## Action types": "action", "## Filter conditions": "condition"}
ATTRIBUTE_ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|")
TABLE_HEAD = "| attribute | meaning | default | values | @ |"
TABLE_RULE = "|---|---|---|---|---|"


class Entry:
    def __init__(self, section, name, line):
        self.section, self.name, self.line = section, name, line
        self.facts = None
        self.text = []        # hand-written lines before the table
        self.rows = {}        # attribute -> the row's line
        self.order = []
        self.after = []       # hand-written lines after the table (writes, example)


def read_document(path):
    """The document's head (before the first entry), its entries and its tail."""
    head, entries, section, entry, in_table = [], {}, None, None, False
    tails = {}
    if not os.path.exists(path):
        return head, entries, tails
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            section = SECTIONS.get(line.strip())
            entry = None
            tails.setdefault(line.strip(), [])
            if section is None and not entries:
                head.append(line)
            continue
        m = re.match(r"^### `([^`]+)`\s*$", line)
        if m and section:
            entry = Entry(section, m.group(1), number)
            entries[(section, m.group(1))] = entry
            in_table = False
            continue
        if entry is None:
            if section is None and not entries:
                head.append(line)
            elif section is not None:
                tails.setdefault("intro:" + section, []).append(line)
            continue
        if entry.facts is None and line.startswith("*"):
            entry.facts = line
            continue
        if line.strip() in (TABLE_HEAD, TABLE_RULE):
            in_table = True
            continue
        am = ATTRIBUTE_ROW.match(line)
        if in_table and am:
            entry.rows[am.group(1)] = line
            entry.order.append(am.group(1))
            continue
        if in_table and not line.strip():
            in_table = False
            continue
        (entry.after if entry.rows or in_table else entry.text).append(line)
    return head, entries, tails


def strip_blank(lines):
    lines = list(lines)
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def attribute_sort_key(name):
    return name.lower()


def write_document(root, path):
    generated = collect(root)
    head, entries, tails = read_document(path)
    problems = [p for _, _, ps in generated.values() for p in ps]
    out = strip_blank(head) or ["# Action and condition reference", ""]
    for title, section in SECTIONS.items():
        out += ["", title]
        intro = strip_blank(tails.get("intro:" + section, []))
        if intro:
            out += [""] + intro
        for (sec, name), (facts, reads, _) in generated.items():
            if sec != section:
                continue
            old = entries.get((sec, name))
            out += ["", f"### `{name}`", "", facts]
            text = strip_blank(old.text) if old else ["TODO: what it does."]
            out += [""] + text
            if reads:
                out += ["", TABLE_HEAD, TABLE_RULE]
                known = old.order if old else []
                names = [a for a in known if a in reads] + sorted(
                    (a for a in reads if not old or a not in old.rows), key=attribute_sort_key)
                for a in names:
                    row = old.rows.get(a) if old else None
                    out.append(row or f"| `{a}` | TODO | | | |")
            after = strip_blank(old.after) if old else []
            if section == "action" and not any(EXAMPLE.search(line) for line in text + after):
                after = after or ["Example: TODO"]
            if after:
                out += [""] + after
    out.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


# An example element in a code span: `<a .../>`, or ``<a ...>`` when it holds a backquote.
EXAMPLE = re.compile(r"``\s?(<[ac] .*?>)\s?``|(?<!`)`(<[ac] [^`]*>)`(?!`)")


def example_problems(entry, reads, version):
    found = []
    for line in entry.text + entry.after:
        for m in EXAMPLE.finditer(line):
            text = m.group(1) or m.group(2)
            try:
                node = xml.dom.minidom.parseString(text).documentElement
            except Exception as error:  # noqa: BLE001 - any parse failure is a finding
                found.append(f"{entry.name}: example is no XML element ({error}): {text}")
                continue
            attrs = dict(node.attributes.items())
            if attrs.get("type") != entry.name:
                found.append(f"{entry.name}: example names type \"{attrs.get('type')}\"")
            if version and attrs.get("version") != version:
                found.append(f"{entry.name}: example has version \"{attrs.get('version')}\", "
                             f"the handler accepts \"{version}\"")
            patterns = [re.compile("^" + re.escape(a).replace(re.escape("<n>"), r"\d+") + "$")
                        for a in reads]
            common = COMMON_ACTION if entry.section == "action" else COMMON_CONDITION
            for a in attrs:
                if a in common or any(p.match(a) for p in patterns):
                    continue
                found.append(f"{entry.name}: example sets \"{a}\", which the handler never reads")
    return found


def check_document(root, path, config_doc):
    generated = collect(root)
    _, entries, _ = read_document(path)
    findings = [p for _, _, ps in generated.values() for p in ps]
    versions = {("action", r["type"]): r.get("version") for r in registry_rows(root)}
    for key, (facts, reads, _) in generated.items():
        section, name = key
        if section not in SECTIONS.values():
            continue
        entry = entries.get(key)
        if entry is None:
            findings.append(f"{section} {name}: no entry in {os.path.relpath(path, root)}")
            continue
        if entry.facts != facts:
            findings.append(f"{section} {name}: facts line is \"{entry.facts}\", the tree says \"{facts}\"")
        for a in reads:
            if a not in entry.rows:
                sites = ", ".join(sorted(reads[a])[:2])
                findings.append(f"{section} {name}: reads attribute \"{a}\" ({sites}), the entry lacks it")
        for a in entry.rows:
            if a not in reads:
                findings.append(f"{section} {name}: entry names attribute \"{a}\", which no handler reads")
            elif "TODO" in entry.rows[a]:
                findings.append(f"{section} {name}: attribute \"{a}\" has no meaning yet (TODO)")
        if any("TODO" in line for line in entry.text + entry.after):
            findings.append(f"{section} {name}: entry still has TODO text")
        if section == "action":
            if not any(EXAMPLE.search(line) for line in entry.text + entry.after) \
                    and facts.find("version=") >= 0:
                findings.append(f"{section} {name}: entry has no example line")
        findings += example_problems(entry, reads, versions.get(key))
    for (section, name), entry in entries.items():
        if (section, name) not in generated:
            findings.append(f"{section} {name}: entry for a name the registry does not have")
    findings += check_configuration(root, config_doc)
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} finding(s)")
    return 1 if findings else 0


def configuration_keys(root):
    text = strip_comments(open(os.path.join(root, "foundation/settings/config_keys.cpp"), encoding="utf-8").read())
    start = text.find("kConfigKeys[]")
    block = text[start:matching(text, text.find("{", start))]
    keys = []
    for m in re.finditer(r'\{\s*"([^"]+)"\s*,\s*(?:"([^"]+)"|nullptr)', block):
        keys.append((m.group(1), m.group(2)))
    return keys


def check_configuration(root, config_doc):
    if not config_doc:
        return []
    if not os.path.exists(config_doc):
        return [f"configuration: {config_doc} is missing"]
    with open(config_doc, encoding="utf-8") as f:
        documented = set()
        for line in f:
            m = re.match(r"^\|\s*`([^`]+)`", line)
            if m:
                documented.add(m.group(1))
    findings = []
    keys = configuration_keys(root)
    known = set()
    for key, alias in keys:
        known.add(key)
        if key not in documented:
            findings.append(f"configuration: key \"{key}\" has no row in {os.path.relpath(config_doc, root)}")
    for key in sorted(documented - known):
        findings.append(f"configuration: row \"{key}\" names no configuration key")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--doc")
    parser.add_argument("--config-doc")
    parser.add_argument("command", choices=["check", "write", "reads"])
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    doc = os.path.abspath(args.doc) if args.doc else os.path.join(root, "docs/action-reference.md")
    config_doc = (os.path.abspath(args.config_doc) if args.config_doc
                  else os.path.join(root, "docs/configuration.md"))
    if args.command == "write":
        return write_document(root, doc)
    if args.command == "check":
        return check_document(root, doc, config_doc)
    for (section, name), (facts, reads, problems) in collect(root).items():
        if args.names and name not in args.names:
            continue
        print(f"{section} {name}: {facts}")
        for a in sorted(reads, key=attribute_sort_key):
            print(f"    {a:32} {', '.join(sorted(reads[a]))}")
        for p in problems:
            print(f"    ! {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
