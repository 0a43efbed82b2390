#!/usr/bin/python3
"""Walks every screen of the real velmor in one of two ways, and photographs each one.

Run by scripts/screen-walk, which sets up the X server, the session bus, the keyring, the
accessibility bus, velmor-devserver and the client with the run's language and theme.

- tree: every step finds its control by accessible role and name and calls its action, or sets
  text through the editable-text interface. No mouse, no key.
- keys: every step moves the focus with Tab / Shift+Tab / arrows and presses with Enter, Space or
  Escape (xdotool). The tree is only read, to know where the focus is.

At every step it logs the focused object and flags what a reader or a keyboard user trips on.
A screen that cannot be reached is logged as UNREACHABLE with the reason, and the walk goes on.
"""

import argparse
import ast
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

import pyatspi
from gi.repository import GLib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "benchmarks"))
from fault_soak_driver import Server, application, showing, text_of, walk  # noqa: E402
LANG_DIR = os.path.join(HERE, "..", "src", "translations", "lang")
TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_PARAGRAPH,
              pyatspi.ROLE_EDITBAR)
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_PAGE_TAB,
                pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_LIST_ITEM)
# Containers a reader does not stop on: no name needed.
QUIET_ROLES = (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SCROLL_PANE,
               pyatspi.ROLE_VIEWPORT, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_SEPARATOR, pyatspi.ROLE_APPLICATION,
               pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_SPLIT_PANE, pyatspi.ROLE_LAYERED_PANE,
               pyatspi.ROLE_INTERNAL_FRAME, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_STATUS_BAR, pyatspi.ROLE_TOOL_BAR,
               pyatspi.ROLE_GROUPING, pyatspi.ROLE_SECTION, pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)
SETTLE = 0.7
NATIVE_LANGUAGE_NAMES = {"English", "Français", "Español", "Português", "Português (Brasil)", "Deutsch", "Nederlands",
                         "Italiano", "Türkçe", "Română", "Ελληνικά", "Русский", "العربية", "Google", "Apple", "Microsoft"}


class Unreachable(Exception):
    pass


# ---- the translation tables ------------------------------------------------------------

def read_table(code):
    path = os.path.join(LANG_DIR, "app_strings_%s.cpp" % code)
    table = {}
    try:
        with open(path, encoding="utf-8") as f:
            source = f.read()
    except OSError:
        return table
    for m in re.finditer(r'\{\s*"([a-z0-9_]+)"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}', source):
        parts = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
        try:
            table[m.group(1)] = "".join(ast.literal_eval('"%s"' % p) for p in parts)
        except Exception:
            table[m.group(1)] = "".join(parts)
    return table


class Texts:
    def __init__(self, lang):
        self.english = read_table("base")
        self.own = read_table(lang) if lang != "en" else {}
        self.lang = lang

    def __call__(self, key, **values):
        text = self.own.get(key) or self.english.get(key) or key
        for k, v in values.items():
            text = text.replace("@" + k, str(v))
        return text

    def both(self, key):
        """The run's text and the English one: a control still in English is still found (and flagged)."""
        out = [self(key)]
        if self.english.get(key) and self.english[key] not in out:
            out.append(self.english[key])
        return out

    def all_own(self):
        return set(self.own.values()) if self.own else set(self.english.values())


# ---- logging ---------------------------------------------------------------------------

class Log:
    def __init__(self, folder):
        self.main = open(os.path.join(folder, "walk.log"), "w", encoding="utf-8")
        self.findings = open(os.path.join(folder, "findings.txt"), "w", encoding="utf-8")
        self.seen = set()

    def __call__(self, *parts):
        line = time.strftime("%H:%M:%S ") + " ".join(str(p) for p in parts)
        self.main.write(line + "\n")
        self.main.flush()

    def finding(self, kind, screen, what):
        key = (kind, what)
        line = "%s %s: %s" % (kind, screen, what)
        self(line)
        if key in self.seen:
            return
        self.seen.add(key)
        self.findings.write(line + "\n")
        self.findings.flush()


# ---- the accessibility tree ------------------------------------------------------------

def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def has(node, state):
    s = states(node)
    return s is not None and s.contains(state)


def role(node):
    try:
        return node.getRole()
    except Exception:
        return None


def role_name(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


class Spec:
    """What a step looks for: roles, and names (exact, or contained)."""

    def __init__(self, roles=None, names=None, contains=None, where=None, label=None):
        self.roles = roles
        self.names = names or []
        self.contains = contains or []
        self.where = where
        self.label = label or (self.names[0] if self.names else self.contains[0] if self.contains else "?")

    def matches(self, node):
        r = role(node)
        if self.roles is not None and r not in self.roles:
            return False
        n = name(node)
        if self.names and n not in self.names:
            return False
        if self.contains and not any(c in n for c in self.contains):
            return False
        if self.where is not None and not self.where(node):
            return False
        return True


# ---- the walk --------------------------------------------------------------------------

class Walk:
    def __init__(self, args, log, texts, server):
        self.args = args
        self.log = log
        self.t = texts
        self.server = server
        self.mode = args.mode
        self.out = args.out
        self.app = None
        self.step_no = 0
        self.shots = []
        self.focus_node = None
        self.screen = "start"
        self.english_values = {v for k, v in texts.english.items() if texts.own.get(k) not in (None, v) and len(v) > 2}
        self.popups = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        # Qt leaves popup windows (menus) out of the application's children; their events still name them.
        pyatspi.Registry.registerEventListener(self.on_window, "window:activate", "window:create",
                                               "object:state-changed:showing", "object:state-changed:visible")

    # --- events ---
    def on_focus(self, event):
        try:
            if event.detail1 == 1 and event.source is not None and event.source.get_process_id() == self.args.client_pid:
                self.focus_node = event.source
        except Exception:
            pass

    def on_window(self, event):
        try:
            node = event.source
            if node is None or node.get_process_id() != self.args.client_pid:
                return
            top = node
            for _ in range(60):
                parent = top.parent
                if parent is None or role(parent) == pyatspi.ROLE_APPLICATION:
                    break
                top = parent
            if role(top) in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU, pyatspi.ROLE_WINDOW) or top.parent is None:
                if all(top != p for p in self.popups):
                    self.popups.append(top)
        except Exception:
            pass

    def pump(self):
        context = GLib.MainContext.default()
        for _ in range(500):
            if not context.iteration(False):
                break

    # --- reading ---
    def roots(self):
        if self.app is None:
            self.app = application(self.args.client_pid)
        # A menu opened again is the same object: its cached "not showing" would hide it.
        for p in self.popups:
            try:
                p.clear_cache()
            except Exception:
                pass
        self.popups = [p for p in self.popups if showing(p)]
        return ([self.app] if self.app is not None else []) + self.popups

    def find_all(self, spec, scope=None):
        out = []
        for root in ([scope] if scope is not None else self.roots()):
            for node in walk(root):
                try:
                    if spec.matches(node):
                        out.append(node)
                except Exception:
                    continue
        return out

    def find(self, spec, scope=None):
        found = self.find_all(spec, scope)
        return found[0] if found else None

    def wait(self, what, timeout=15, label=""):
        """Polls until `what()` gives something true; None on time out."""
        end = time.time() + timeout
        first = True
        while True:
            self.pump()
            if not first and self.app is not None:
                # New top-level windows (popups, menus) are not always announced to the cache.
                try:
                    self.app.clear_cache()
                except Exception:
                    pass
            first = False
            try:
                got = what()
            except Exception:
                got = None
            if got:
                return got
            if time.time() > end:
                self.log("timed out waiting for", label)
                return None
            if not os.path.exists("/proc/%d" % self.args.client_pid):
                raise SystemExit("the client is gone")
            time.sleep(0.25)

    def wait_for(self, spec, timeout=15, scope=None):
        return self.wait(lambda: self.find(spec, scope), timeout, spec.label)

    def wait_gone(self, spec, timeout=15):
        return self.wait(lambda: self.find(spec) is None, timeout, "gone: " + spec.label)

    def deepest_focused(self, node):
        # A list keeps its own focused state while one of its rows has the keyboard.
        for _ in range(4):
            if role(node) not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE):
                return node
            try:
                kids = [node.getChildAtIndex(i) for i in range(min(node.childCount, 300))]
            except Exception:
                return node
            inner = [k for k in kids if k is not None and has(k, pyatspi.STATE_FOCUSED)]
            if not inner:
                return node
            node = inner[0]
        return node

    def focused(self):
        self.pump()
        node = self.focus_node
        if node is not None:
            # The state asked of the client now, not the one cached at the focus event.
            try:
                node.clear_cache()
            except Exception:
                pass
        if node is not None and has(node, pyatspi.STATE_FOCUSED):
            return self.deepest_focused(node)
        for root in self.roots():
            for n in walk(root):
                if has(n, pyatspi.STATE_FOCUSED) and role(n) not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
                    self.focus_node = n
                    return self.deepest_focused(n)
        return node if node is not None and has(node, pyatspi.STATE_FOCUSED) else None

    def describe(self, node):
        if node is None:
            return "(nothing)"
        return "%s %r" % (role_name(node), name(node))

    # --- acting, tree mode ---
    def do_action(self, node, preferred=("Press", "press", "click", "activate", "Toggle", "toggle", "SetFocus")):
        try:
            action = node.queryAction()
        except Exception:
            return False
        names = [action.getName(i) for i in range(action.nActions)]
        for p in preferred:
            if p in names:
                return action.doAction(names.index(p))
        if names:
            return action.doAction(0)
        return False

    def do_named_action(self, node, wanted):
        try:
            action = node.queryAction()
        except Exception:
            return False
        count = action.nActions
        for i in range(count):
            if action.getName(i) == wanted:
                return action.doAction(i)
        # Qt 6.4's bridge has no GetLocalizedName: it answers "No such object path", which reads
        # as a row gone when it is only the question.
        for i in range(count):
            try:
                localized = action.getLocalizedName(i)
            except GLib.Error:
                return False
            if localized == wanted:
                return action.doAction(i)
        return False

    def set_text(self, node, text):
        try:
            editable = node.queryEditableText()
        except Exception:
            raise Unreachable("%s has no editable-text interface" % self.describe(node))
        if not editable.setTextContents(text):
            # Some fields take inserted text only.
            count = node.queryText().characterCount
            if count:
                editable.deleteText(0, count)
            editable.insertText(0, text, len(text.encode("utf-8")))
        return True

    # --- acting, keys mode ---
    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "40", *names], check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.12)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "25", text], check=False, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tab_to(self, spec, limit=45, back=False, keys=None):
        """Moves the focus with Tab (or the given keys) until it is on what `spec` describes."""
        now = self.focused()
        if now is not None and spec.matches(now):
            return now
        if keys and keys[0] in ("Left", "Right") and (now is None or role(now) != pyatspi.ROLE_PAGE_TAB or
                                                      not self.tab_bar_has(now, spec)):
            # The arrows move within one tab bar: first the bar that holds the wanted tab.
            self.tab_to(Spec((pyatspi.ROLE_PAGE_TAB,), where=lambda n: self.tab_bar_has(n, spec),
                             label="the tab bar of " + spec.label), limit=limit, back=True)
        seen = []
        step = keys or (["shift+Tab"] if back else ["Tab"])
        for _ in range(limit):
            self.key(*step)
            time.sleep(0.08)
            now = self.wait(self.focused, timeout=1.5, label="focus after " + step[0]) if True else None
            seen.append(self.describe(now))
            if now is not None and spec.matches(now):
                return now
            if now is None:
                self.log.finding("FOCUS-LOST", self.screen, "no focused object after %s while looking for %s" % (
                    step[0], spec.label))
        self.log("tab stops seen:", " | ".join(seen[:60]))
        raise Unreachable("%s is not reached by %s (%d stops: %s)" % (
            spec.label, "+".join(step), limit, ", ".join(dict.fromkeys(seen))[:400]))

    def tab_bar_has(self, tab, spec):
        try:
            bar = tab.parent
            return any(spec.matches(bar.getChildAtIndex(i)) for i in range(min(bar.childCount, 40)))
        except Exception:
            return False

    # --- acting, either mode ---
    def press(self, spec, expect=None, timeout=20, limit=45, keys=None, scope=None):
        """Presses the control `spec` describes; waits for `expect` (a Spec or a callable) when given."""
        if self.mode == "tree":
            for attempt in range(3):
                node = self.wait_for(spec, timeout=timeout, scope=scope)
                if node is None:
                    raise Unreachable("no showing %s in the tree" % spec.label)
                self.check_english(node)
                try:
                    self.log("pressing", self.describe(node))
                    self.do_action(node)
                    break
                except GLib.Error as e:
                    # The list was rebuilt under the walk: the object is found again.
                    self.log("stale object, again:", e)
                    self.app.clear_cache()
                    time.sleep(0.5)
            return self.expect(expect, timeout, spec.label)
        node = self.tab_to(spec, limit=limit, keys=keys)
        self.check_english(node)
        self.key("Return")
        self.log("Enter on", self.describe(node))
        if expect is None:
            return True
        got = self.expect(expect, 6, spec.label, quiet=True)
        if got:
            return got
        # Enter should press the focused control; Space is what a keyboard user tries next.
        still = self.focused()
        if still is not None and spec.matches(still):
            self.key("space")
            got = self.expect(expect, timeout, spec.label)
            if got:
                self.log.finding("ENTER-DOES-NOT-PRESS", self.screen, "Enter did nothing on %s; Space pressed it" %
                                 self.describe(node))
                return got
        raise Unreachable("pressing %s did not lead to what was expected" % spec.label)

    def expect(self, expect, timeout, label, quiet=False):
        if expect is None:
            return True
        what = (lambda: self.find(expect)) if isinstance(expect, Spec) else expect
        got = self.wait(what, timeout=timeout, label="after " + label)
        if not got and not quiet:
            raise Unreachable("after pressing %s, %s did not appear" % (
                label, expect.label if isinstance(expect, Spec) else "the expected state"))
        return got

    def fill(self, spec, text, limit=45):
        if self.mode == "tree":
            node = self.wait_for(spec)
            if node is None:
                raise Unreachable("no showing field %s" % spec.label)
            self.set_text(node, text)
            self.log("set text of", self.describe(node), repr(text))
            return node
        node = self.tab_to(spec, limit=limit)
        self.key("ctrl+a")
        self.key("BackSpace")
        self.type(text)
        self.log("typed into", self.describe(node), repr(text))
        return node

    def escape(self, gone=None):
        """Leaves a dialog or popup: Escape in keys mode, its Close / Cancel button in tree mode."""
        if self.mode == "keys":
            self.key("Escape")
        else:
            # A modal dialog first: the controls behind it stay pressable through the tree.
            dialogs = self.find_all(Spec((pyatspi.ROLE_DIALOG,)))
            scope = dialogs[-1] if dialogs else None
            for key in ("close", "cancel", "back", "close_story"):
                for n in self.t.both(key):
                    b = self.find(Spec(BUTTON_ROLES, [n], where=lambda x: has(x, pyatspi.STATE_ENABLED)), scope)
                    if b is not None:
                        # Named before the press: the control is gone with its dialog after it.
                        what = self.describe(b)
                        self.do_action(b)
                        self.log("pressed", what)
                        break
                else:
                    continue
                break
        if gone is not None:
            self.wait_gone(gone, 10)

    # --- checks and the shot ---
    def check_english(self, node):
        if self.t.lang == "en":
            return
        if self.english_only(name(node)):
            self.log.finding("ENGLISH-IN-" + self.t.lang.upper(), self.screen, "%s" % self.describe(node))

    def audit(self):
        """Flags what a reader would trip on among the showing objects."""
        unnamed, icons, english = [], [], []
        for root in self.roots():
            for node in walk(root):
                r = role(node)
                n = name(node)
                if r in QUIET_ROLES or r is None:
                    if r in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) and n and self.t.lang != "en":
                        if self.english_only(n, control=False):
                            english.append(self.describe(node))
                    continue
                if not n.strip():
                    if has(node, pyatspi.STATE_FOCUSABLE) or r in BUTTON_ROLES or r in TEXT_ROLES:
                        unnamed.append("%s in %s" % (role_name(node), self.describe(node.parent)))
                    continue
                if r == pyatspi.ROLE_PUSH_BUTTON and not description(node) and self.icon_only(node):
                    icons.append(self.describe(node))
                if self.t.lang != "en" and self.english_only(n):
                    english.append(self.describe(node))
        for u in dict.fromkeys(unnamed):
            self.log.finding("NO-NAME", self.screen, u)
        for i in dict.fromkeys(icons):
            self.log.finding("ICON-NO-TOOLTIP", self.screen, i)
        for e in dict.fromkeys(english):
            self.log.finding("ENGLISH-IN-" + self.t.lang.upper(), self.screen, e)

    def english_only(self, n, control=True):
        """A name in Latin letters alone where the run's language writes otherwise.

        A label is flagged only when it is one of the English table's texts (content such as
        messages and subjects stays as written); a control also when it is plain English words,
        unless it is a person's name, a handle, an address or a language's own name."""
        if re.search(r"[\u0600-\u06FF]", n):
            return False
        stripped = n.strip()
        if stripped in self.english_values:
            return True
        if not control:
            return False
        if stripped in NATIVE_LANGUAGE_NAMES or stripped.startswith("@") or re.match(r"^[\w.-]+\.[a-z]{2,}$", stripped):
            return False
        if re.match(r"^[A-Z][\w\u00C0-\u024F'.-]+( [A-Z][\w\u00C0-\u024F'.-]+){0,2}$", stripped):
            return False
        words = re.findall(r"[A-Za-z]{3,}", stripped)
        return bool(words) and len(" ".join(words)) >= 4

    def icon_only(self, node):
        # A button drawn with an icon and no text: its name came from setAccessibleName or a tooltip;
        # the description (the tooltip, for Qt) is what a pointer user sees.
        try:
            t = node.queryText()
            return t.characterCount == 0
        except Exception:
            pass
        try:
            img = node.queryImage()
            return img is not None
        except Exception:
            return False

    def shot(self, screen):
        self.screen = screen
        self.step_no += 1
        time.sleep(SETTLE)
        self.pump()
        path = os.path.join(self.out, "step-%02d-%s.png" % (self.step_no, screen))
        subprocess.run(["import", "-window", "root", path], check=False, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shots.append((path, "%02d %s" % (self.step_no, screen)))
        f = self.focused()
        self.log("STEP %02d %s: focus on %s" % (self.step_no, screen, self.describe(f)))
        if f is None:
            self.log.finding("FOCUS-LOST", screen, "no focused object")
        elif not showing(f):
            self.log.finding("FOCUS-LOST", screen, "focus on %s, which is not showing" % self.describe(f))
        elif not name(f).strip() and role(f) not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
            self.log.finding("NO-NAME", screen, "the focused %s has no name" % role_name(f))
        self.audit()
        if self.args.dump:
            self.dump(os.path.join(self.out, "tree-%02d-%s.txt" % (self.step_no, screen)))

    def dump(self, path):
        with open(path, "w", encoding="utf-8") as f:
            for root in self.roots():
                def go(node, depth):
                    if depth > 45:
                        return
                    f.write("%s%s %r desc=%r text=%r%s%s\n" % (
                        "  " * depth, role_name(node), name(node), description(node), (text_of(node) or "")[:60],
                        " FOCUSED" if has(node, pyatspi.STATE_FOCUSED) else "",
                        " actions=%s" % actions_of(node)))
                    try:
                        count = node.childCount
                    except Exception:
                        return
                    for i in range(min(count, 200)):
                        try:
                            c = node.getChildAtIndex(i)
                        except Exception:
                            continue
                        if showing(c):
                            go(c, depth + 1)
                go(root, 0)

    def unreachable(self, screen, why):
        self.log.finding("UNREACHABLE", screen, why)
        self.log("UNREACHABLE %s: %s" % (screen, why))


def actions_of(node):
    try:
        a = node.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except Exception:
        return []


# ---- the screens -----------------------------------------------------------------------

def B(w, key, contains=False, roles=BUTTON_ROLES):
    names = w.t.both(key)
    return Spec(roles, contains=names, label=names[0]) if contains else Spec(roles, names, label=names[0])


def F(w, key):
    names = w.t.both(key)
    return Spec(TEXT_ROLES, names, label=names[0])


def under(node, names, levels=5):
    p = node
    for _ in range(levels):
        try:
            p = p.parent
        except Exception:
            return False
        if p is None:
            return False
        if name(p) in names and role(p) not in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM):
            return True
    return False


def any_of(*specs):
    return Spec(where=lambda n: any(s.matches(n) for s in specs), label=" or ".join(s.label for s in specs))


def composer(w):
    return Spec(TEXT_ROLES, w.t.both("message") + ["Message text"], label="the message field")


def workspace_ready(w):
    return w.find(composer(w)) or w.find(B(w, "chats", contains=True))


def labels(w):
    out = set()
    for root in w.roots():
        for n in walk(root):
            if role(n) in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_ALERT, pyatspi.ROLE_NOTIFICATION):
                out.add(name(n) or text_of(n) or "")
    return out


def new_label(w, before):
    now = labels(w) - before
    now = {n for n in now if len(n) > 6}
    return now


def sign_in(w):
    ident = any_of(F(w, "email_or_username"), Spec(TEXT_ROLES, where=lambda n: "user" in name(n).lower()))
    w.fill(ident, "maya")
    w.fill(Spec((pyatspi.ROLE_PASSWORD_TEXT,) + TEXT_ROLES, w.t.both("password"), label="password"), "velmor-demo")
    w.press(B(w, "sign_in"), expect=lambda: workspace_ready(w), timeout=40)


def s_sign_in(w):
    if not w.wait_for(Spec((pyatspi.ROLE_PASSWORD_TEXT,) + TEXT_ROLES, w.t.both("password"), label="password"), 40):
        raise Unreachable("no password field")
    w.shot("sign-in")
    before = labels(w)
    w.fill(F(w, "email_or_username"), "maya")
    w.fill(Spec((pyatspi.ROLE_PASSWORD_TEXT,) + TEXT_ROLES, w.t.both("password"), label="password"), "not-the-password")
    w.press(B(w, "sign_in"), expect=lambda: new_label(w, before), timeout=30)
    w.log("new text:", new_label(w, before))
    w.shot("sign-in-wrong-password")


def s_sign_up(w):
    w.press(B(w, "sign_up"), expect=F(w, "username"))
    w.shot("sign-up-account")
    w.fill(F(w, "username"), "walker%d" % (int(time.time()) % 100000))
    w.fill(F(w, "email"), "walker%d@velmor.test" % (int(time.time()) % 100000))
    w.press(B(w, "continue_action"), expect=F(w, "first_name"))
    w.shot("sign-up-profile")
    w.fill(F(w, "first_name"), "Walker")
    w.fill(F(w, "last_name"), "Tester")
    try:
        w.press(B(w, "continue_action"), expect=F(w, "confirm_password"), timeout=8)
        w.shot("sign-up-secure")
    except Unreachable as e:
        w.shot("sign-up-profile-not-accepted")
        w.unreachable("sign-up-secure", str(e))
    for _ in range(3):
        if w.find(B(w, "sign_in")) and w.find(F(w, "email_or_username")):
            break
        back = w.find(B(w, "back")) or w.find(B(w, "back_to_sign_in"))
        if back is None:
            break
        w.press(B(w, "back") if w.find(B(w, "back")) else B(w, "back_to_sign_in"), timeout=5)
        time.sleep(0.5)
    if not w.wait_for(F(w, "email_or_username"), 10):
        raise Unreachable("no way back to sign-in from sign-up")


def open_row(w, contains, list_key="chats"):
    if w.find(B(w, "back_to_chats")):
        w.press(B(w, "back_to_chats"), expect=Spec(names=w.t.both(list_key), roles=(pyatspi.ROLE_LIST,)))
    row = Spec((pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL), contains=[contains] if contains else None,
               where=lambda n: name(n.parent) in w.t.both(list_key), label="row %s" % (contains or "first"))
    if w.mode == "tree":
        node = w.wait_for(row)
        if node is None:
            raise Unreachable("no row %s" % contains)
        if not w.do_action(node):
            try:
                node.querySelection()
            except Exception:
                pass
            parent = node.parent
            try:
                parent.querySelection().selectChild(node.getIndexInParent())
            except Exception:
                raise Unreachable("row %s has no action" % contains)
        w.log("pressed", w.describe(node))
        return node
    lst = Spec((pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST_ITEM),
               where=lambda n: (role(n) == pyatspi.ROLE_LIST_ITEM and name(n.parent) in w.t.both(list_key)) or
               (role(n) == pyatspi.ROLE_LIST and name(n) in w.t.both(list_key)),
               label="the %s list" % list_key)
    w.tab_to(lst)
    landed = w.focused()
    w.log("Tab into the list landed on", w.describe(landed))
    if landed is not None and role(landed) == pyatspi.ROLE_LIST_ITEM and not has(landed, pyatspi.STATE_SELECTED):
        try:
            first = landed.parent.getChildAtIndex(0)
        except Exception:
            first = None
        if first is not None and name(first) != name(landed):
            w.log.finding("TAB-INTO-LIST", w.screen, "Tab into the %s list landed on %s, neither the open row nor "
                          "the first (%s)" % (list_key, w.describe(landed), w.describe(first)))
    w.key("Home")
    seen = []
    for _ in range(40):
        time.sleep(0.15)
        f = w.focused()
        seen.append(name(f)[:30] if f is not None else "-")
        if f is not None and role(f) == pyatspi.ROLE_LIST_ITEM and (contains or "") in name(f):
            w.key("Return")
            return f
        w.key("Down")
    w.log("rows seen:", seen)
    raise Unreachable("Down never reached row %s" % (contains or "first"))


def s_conversation(w):
    sign_in(w)
    open_row(w, "Lena")
    if not w.wait(lambda: w.find(composer(w)), 20, "composer"):
        raise Unreachable("the conversation did not open")
    w.wait_for(Spec(contains=["Perfect, see you Thursday"]), 15)
    w.shot("workspace-conversation")


def s_search(w):
    if w.find(B(w, "back_to_chats")):
        w.press(B(w, "back_to_chats"), expect=Spec(names=w.t.both("chats"), roles=(pyatspi.ROLE_LIST,)))
    # A whole first name: shorter words ("Ken") are inside the demo's chatter ("weekend"), and
    # the server searches the messages too.
    w.fill(Spec(TEXT_ROLES, w.t.both("search_anything") + w.t.both("search"), label="search"), "Kenji")
    if w.mode == "keys":
        # The search runs on Enter; typing alone does nothing, so a walk by the tree alone
        # cannot run it (a reader presses Enter).
        w.key("Return")
        if not w.wait(lambda: w.find(Spec((pyatspi.ROLE_LIST_ITEM,), contains=["Kenji"])) and
                      not w.find(Spec((pyatspi.ROLE_LIST_ITEM,), contains=["Lena"],
                                      where=lambda n: name(n.parent) in w.t.both("chats"))), 12, "filtered list"):
            w.log.finding("NOT-FILTERED", "conversation-list-searched",
                          "12 s after 'Kenji' in the search and Enter the list still shows other conversations")
    w.shot("conversation-list-searched")
    w.fill(Spec(TEXT_ROLES, w.t.both("search_anything") + w.t.both("search"), label="search"), "")
    if w.mode == "keys":
        w.key("Return")
        # A search opens its first result; the steps after this one read Lena's conversation.
        time.sleep(1.5)
        open_row(w, "Lena")
    elif not w.find(composer(w)):
        open_row(w, "Lena")
    w.wait(lambda: w.find(composer(w)), 15, "composer")


def s_contact_panel(w):
    # A wide window may show the panel already, with no button to open it.
    if w.find(Spec(names=w.t.both("contact_info"), where=lambda n: role(n) not in BUTTON_ROLES)):
        w.shot("contact-panel")
        return
    if not w.find(B(w, "contact_info", contains=True)):
        # A narrower window keeps it in the header's more menu.
        w.press(B(w, "more_actions"), expect=B(w, "contact_info", contains=True))
    w.press(B(w, "contact_info", contains=True), expect=Spec(contains=w.t.both("contact_info")))
    w.shot("contact-panel")


def s_report(w):
    more = Spec(BUTTON_ROLES, w.t.both("more"), where=lambda n: under(n, w.t.both("contact_info"), 8), label="More")
    w.press(more, expect=B(w, "report", contains=True))
    w.shot("contact-more-menu")
    w.press(B(w, "report", contains=True), expect=Spec((pyatspi.ROLE_DIALOG, pyatspi.ROLE_COMBO_BOX,),
                                                         where=lambda n: True, label="report dialog"))
    w.shot("report-dialog")
    w.escape()
    w.wait(lambda: not w.find(Spec((pyatspi.ROLE_DIALOG,))), 10, "report closed")
    if w.mode == "keys" and w.find(B(w, "back_to_chats")) is None and not w.find(composer(w)):
        w.key("Escape")
    close_contact_panel(w)


def close_contact_panel(w):
    # The compact layout lays the panel over the conversation and keeps the keyboard in it.
    panel = Spec(names=w.t.both("contact_info"), where=lambda n: role(n) not in BUTTON_ROLES)
    if w.find(panel):
        if w.mode == "keys":
            w.key("Escape")
        else:
            close = Spec(BUTTON_ROLES, w.t.both("close"), where=lambda n: under(n, w.t.both("contact_info"), 6))
            if w.find(close):
                w.press(close, timeout=5)
        w.wait_gone(panel, 5)


def s_emoji(w):
    w.press(B(w, "emoji"), expect=Spec(contains=w.t.both("emoji_stickers_gifs") + w.t.both("search_emoji")))
    w.shot("emoji-picker")
    w.press(B(w, "stickers", roles=BUTTON_ROLES), keys=tab_keys(w), expect=Spec(names=w.t.both("stickers") + w.t.both("sticker_packs"),
                                                                where=lambda n: role(n) != pyatspi.ROLE_PAGE_TAB))
    w.shot("sticker-tab")
    w.press(Spec(BUTTON_ROLES, contains=w.t.both("gifs") + w.t.both("gif"), label="GIF tab"), keys=tab_keys(w),
            expect=Spec(contains=w.t.both("choose_gif") + w.t.both("send_gif")))
    w.shot("gif-tab")
    if w.mode == "tree":
        w.press(B(w, "emoji"))
    else:
        w.escape()
    w.wait_gone(Spec(contains=w.t.both("emoji_stickers_gifs")), 8)


def tab_keys(w):
    # Within a tab bar the arrows move; after Tab leaves it the arrows would move other things.
    return ["Left"] if w.t.lang == "ar" else ["Right"]


def message_row(w, text):
    return Spec((pyatspi.ROLE_LIST_ITEM,), contains=[text], label="message " + text)


def open_menu(w, text):
    row = message_row(w, text)
    menu = Spec(contains=w.t.both("message_actions"), label="message menu")
    if w.mode == "tree":
        node = w.wait_for(row)
        if node is None:
            raise Unreachable("no message row %s" % text)
        acts = actions_of(node)
        w.do_action(node, preferred=("Show menu", "ShowMenu", "showMenu"))
        w.log("menu of", w.describe(node), acts)
        if not w.wait_for(menu, 10):
            raise Unreachable("the message's menu action opened no menu")
        return
    lst = Spec(where=lambda n: (role(n) == pyatspi.ROLE_LIST_ITEM and name(n.parent) in w.t.both("messages")) or
               (role(n) == pyatspi.ROLE_LIST and name(n) in w.t.both("messages")), label="the message list")
    w.tab_to(lst)
    w.key("End")
    for _ in range(40):
        f = w.focused()
        if f is not None and text in name(f):
            break
        w.key("Up")
    else:
        raise Unreachable("Up never reached message %s" % text)
    w.key("Return")
    if not w.wait_for(menu, 8):
        w.key("shift+F10")
        if not w.wait_for(menu, 5):
            raise Unreachable("Enter and Shift+F10 on a message open no menu")


def own_text(w):
    return "Framing that one"


def s_message_menu(w):
    open_menu(w, own_text(w))
    w.shot("message-menu")
    w.press(B(w, "delete"), expect=Spec(contains=w.t.both("delete_message_title")))
    w.shot("delete-message")
    # Cancel: the message is kept for the next steps.
    w.press(B(w, "cancel"), expect=lambda: not w.find(Spec(contains=w.t.both("delete_message_title"))))
    open_menu(w, own_text(w))
    w.press(B(w, "edit"), expect=lambda: own_text(w) in (text_of(w.find(composer(w))) or ""))
    w.shot("edit-mode")
    if w.mode == "tree":
        w.press(Spec(BUTTON_ROLES, w.t.both("cancel_editing") + ["Cancel editing"], label="Cancel editing"))
    else:
        w.escape()
    w.wait(lambda: own_text(w) not in (text_of(w.find(composer(w))) or ""), 8, "edit left")


def s_photo(w):
    row = Spec((pyatspi.ROLE_LIST_ITEM,), where=lambda n: "Open photo" in actions_of(n), label="a photo message")
    viewer = Spec(names=["Image viewer"] + w.t.both("photo"), where=lambda n: role(n) != pyatspi.ROLE_LIST_ITEM,
                  label="image viewer")
    if w.mode == "tree":
        for attempt in range(3):
            node = w.wait_for(row)
            if node is None:
                raise Unreachable("no message with a photo action")
            try:
                w.do_named_action(node, "Open photo")
                break
            except GLib.Error as e:
                w.log("stale object, again:", e)
                w.app.clear_cache()
                time.sleep(0.5)
        if not w.wait_for(viewer, 10):
            raise Unreachable("Open photo showed no viewer")
    else:
        lst = Spec(where=lambda n: role(n) == pyatspi.ROLE_LIST_ITEM and "Open photo" in actions_of(n),
                   label="a photo message")
        w.tab_to(Spec(where=lambda n: (role(n) == pyatspi.ROLE_LIST_ITEM and name(n.parent) in w.t.both("messages"))
                      or (role(n) == pyatspi.ROLE_LIST and name(n) in w.t.both("messages")), label="the message list"))
        w.key("End")
        for _ in range(30):
            f = w.focused()
            if f is not None and lst.matches(f):
                break
            w.key("Up")
        else:
            raise Unreachable("no photo message reached with Up")
        w.key("Return")
        if not w.wait_for(Spec(contains=w.t.both("message_actions")), 6):
            raise Unreachable("Enter on a photo opens neither the photo nor a menu")
        w.press(Spec(BUTTON_ROLES, contains=w.t.both("open_photo"), label="Open photo"), expect=viewer)
    w.shot("photo-viewer")
    w.escape()
    w.wait_gone(viewer, 8)


def s_stories(w):
    tile = Spec((pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM), contains=["Lena", "Kenji", "Priya", "Omar"],
                where=lambda n: name(n.parent) in w.t.both("stories") or True, label="a story tile")
    stories = Spec(names=w.t.both("stories"), label="story strip")
    if w.find(B(w, "back_to_chats")):
        # The compact layout shows the strip with the list, not beside an open conversation.
        w.press(B(w, "back_to_chats"), expect=stories)
    if not w.find(stories):
        raise Unreachable("no story strip")
    strip = w.find(Spec(names=w.t.both("stories"), where=lambda n: role(n) not in (pyatspi.ROLE_LABEL,)))
    tiles = [n for n in walk(strip) if role(n) in BUTTON_ROLES and n is not strip]
    w.log("story tiles:", [w.describe(n) for n in tiles])
    others = [n for n in tiles if name(n) not in w.t.both("add_story") + w.t.both("my_story")]
    viewer = Spec(contains=w.t.both("close_story"), label="story viewer")
    if not others:
        raise Unreachable("no other member's story tile")
    target = name(others[0])
    w.press(Spec(BUTTON_ROLES, [target], label="story of " + target), expect=viewer)
    w.shot("story-viewer")
    w.escape(gone=viewer)
    w.press(Spec(BUTTON_ROLES, w.t.both("add_story"), label="Add story"),
            expect=Spec(contains=["Publish story"] + w.t.both("publish_story") + w.t.both("publish")))
    w.shot("story-composer")
    w.escape()
    w.wait_gone(Spec(names=["Publish story"]), 8)


def sidebar(w, key):
    names = w.t.both(key)
    w.press(Spec((pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_RADIO_BUTTON),
                 where=lambda n: any(name(n) == x or name(n).startswith(x + ",") for x in names) and
                 under(n, ["Navigation"] + w.t.both("navigation"), 6), label="sidebar " + names[0]))


def s_settings(w):
    sidebar(w, "settings")
    tiles = w.wait(lambda: [n for n in w.find_all(Spec(BUTTON_ROLES)) if under(n, w.t.both("settings"))],
                   15, "settings tiles")
    if not tiles:
        w.shot("settings")
        raise Unreachable("no settings section tiles under a 'Settings' list")
    names = [name(n) for n in tiles]
    w.log("settings sections:", names)
    for i, n in enumerate(names):
        w.press(Spec(BUTTON_ROLES, [n], label=n))
        time.sleep(0.5)
        english = [k for k, v in w.t.own.items() if v == n] if w.t.own else []
        slug = re.sub(r"[^a-z]+", "-", (w.t.english.get(english[0], "") if english else n).lower()).strip("-")
        w.shot("settings-%s" % (slug or str(i + 1)))
        if any(b in n for b in w.t.both("blocked_users")):
            w.screen = "blocked-users"


def s_accounts(w):
    w.press(B(w, "app_menu"), expect=B(w, "accounts"))
    w.shot("app-menu")
    w.press(B(w, "accounts", contains=True), expect=Spec((pyatspi.ROLE_DIALOG,), w.t.both("accounts")))
    w.shot("accounts-dialog")
    w.escape(gone=Spec((pyatspi.ROLE_DIALOG,), w.t.both("accounts")))


def s_support(w):
    sidebar(w, "help_support")
    if not w.wait_for(Spec((pyatspi.ROLE_LIST_ITEM,), where=lambda n: name(n.parent) in w.t.both("help_support"),
                           label="a ticket row"), 15):
        w.shot("support-centre")
        raise Unreachable("no ticket rows in a list named %s" % w.t("help_support"))
    w.shot("support-centre")
    open_row(w, None, list_key="help_support")
    if not w.wait_for(F(w, "write_reply"), 15):
        raise Unreachable("opening a ticket showed no reply field")
    if w.mode == "keys":
        w.tab_to(F(w, "write_reply"))
    w.shot("support-ticket-reply")
    w.press(Spec(BUTTON_ROLES, w.t.both("new_ticket") + w.t.both("new_support_ticket"), label="New ticket"),
            expect=Spec((pyatspi.ROLE_DIALOG,)))
    w.shot("new-ticket-dialog")
    w.escape(gone=Spec((pyatspi.ROLE_DIALOG,)))


def s_call(w):
    sidebar(w, "chats")
    # Whole names: the Arabic "answer" (رد) is also part of other names, "Chats" (الدردشات) among them.
    answer = Spec(BUTTON_ROLES, w.t.both("answer_call"), label="Answer")
    w.server.admin("/__dev/incoming-call", {"from_user_id": 4, "to_user_id": 1, "is_video_call": False})
    if not w.wait_for(answer, 30):
        w.shot("incoming-call-missing")
        raise Unreachable("no Answer button within 30 s of the server ringing")
    w.shot("incoming-call")
    w.press(Spec(BUTTON_ROLES, w.t.both("decline_call"), label="Decline"),
            expect=lambda: not w.find(answer))


SCREENS = [
    ("sign-in", s_sign_in), ("sign-up", s_sign_up), ("workspace-conversation", s_conversation),
    ("conversation-list-searched", s_search), ("contact-panel", s_contact_panel), ("report-dialog", s_report),
    ("emoji-picker", s_emoji), ("message-menu", s_message_menu), ("photo-viewer", s_photo),
    ("story-viewer", s_stories), ("incoming-call", s_call), ("settings", s_settings),
    ("accounts-dialog", s_accounts), ("support-centre", s_support),
]


def recover(w):
    """Back to a known place after a screen that failed: dialogs closed, the workspace's chats."""
    for _ in range(3):
        w.escape()
        time.sleep(0.3)


def run_screens(w, only):
    signed_in = False
    for screen, fn in SCREENS:
        if only and screen not in only and not (screen == "workspace-conversation"):
            continue
        if screen not in ("sign-in", "sign-up", "workspace-conversation") and not signed_in:
            signed_in = bool(workspace_ready(w))
            if not signed_in:
                w.unreachable(screen, "the workspace was never reached")
                continue
        w.screen = screen
        w.log("== %s" % screen)
        try:
            fn(w)
        except Unreachable as e:
            w.unreachable(screen, str(e))
            try:
                w.shot(screen + "-unreachable")
            except Exception:
                pass
            recover(w)
        except SystemExit:
            raise
        except Exception as e:
            w.unreachable(screen, "driver error %r" % e)
            recover(w)


def contact_sheets(walk, out):
    sheets = []
    per = 12
    for i in range(0, len(walk.shots), per):
        chunk = walk.shots[i:i + per]
        sheet = os.path.join(out, "sheet-%d.png" % (i // per + 1))
        cmd = ["montage", "-font", "DejaVu-Sans", "-pointsize", "18", "-background", "#333333", "-fill", "white"]
        for path, label in chunk:
            if os.path.exists(path):
                cmd += ["-label", label, path]
        cmd += ["-tile", "3x", "-geometry", "640x400+6+6", sheet]
        subprocess.run(cmd, check=False, timeout=300, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sheets.append(sheet)
    return sheets


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--config", required=True)
    ap.add_argument("--client-pid", type=int, required=True)
    ap.add_argument("--lang", default="en")
    ap.add_argument("--theme", default="light")
    ap.add_argument("--size", default="1440x900")
    ap.add_argument("--mode", choices=("tree", "keys"), default="tree")
    ap.add_argument("--out", required=True)
    ap.add_argument("--only", help="comma list of screens to run (for trying one out)")
    ap.add_argument("--dump", action="store_true", default=bool(os.environ.get("SCREEN_WALK_DUMP")),
                    help="also write the showing tree at every step")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    log = Log(args.out)
    log("walk", args.mode, args.lang, args.theme, args.size)
    w = Walk(args, log, Texts(args.lang), Server(args.config))

    if not w.wait(lambda: application(args.client_pid), timeout=40, label="the client on the bus"):
        print("the client never showed up on the accessibility bus", file=sys.stderr)
        return 1
    w.app = application(args.client_pid)
    if not w.wait(lambda: w.find(Spec([pyatspi.ROLE_FRAME])), timeout=40, label="the window"):
        print("the client's window never showed", file=sys.stderr)
        return 1
    width, height = args.size.split("x")
    # No window manager: the window is put at the corner and given the run's size.
    for wid in subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(args.client_pid)],
                              capture_output=True, text=True).stdout.split():
        subprocess.run(["xdotool", "windowmove", wid, "0", "0"], check=False)
        subprocess.run(["xdotool", "windowsize", wid, width, height], check=False)
        subprocess.run(["xdotool", "windowfocus", wid], check=False)
    status = 0
    try:
        run_screens(w, args.only.split(",") if args.only else None)
    except SystemExit as e:
        log("STOPPED:", e)
        status = 1
    sheets = contact_sheets(w, args.out)
    log("contact sheets:", " ".join(sheets))
    with open(os.path.join(args.out, "findings.txt"), encoding="utf-8") as f:
        print(f.read(), end="")
    return status


if __name__ == "__main__":
    sys.path.insert(0, HERE)
    sys.exit(main())
