#!/usr/bin/python3
"""Drives the real velmor as a member would, through the accessibility tree and xdotool, against
velmor-devserver with random faults, then counts at the server what the member made.

Run by benchmarks/fault_soak.sh, which sets up the X display, the session bus, the keyring, the
server and the client. Counted at the end, from the server's snapshot:
- marked messages: typed and sent by the driver; each must be stored exactly once, unless the
  composer still holds it (kept, not lost);
- edits: " edited" appended to an own marked message; each edited marker stored once, never with
  the suffix twice;
- support tickets: each marked ticket stored once;
- calls: every call the member answered or declined is over at the server;
- successes shown as failures: a send whose text stays in the composer, with Send usable, while
  the server has already stored it (a member would send it again).
"""

import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import pyatspi

# The demo member the driver signs in as (maya).
MEMBER_ID = 1

ROLE = pyatspi

log_file = None


def log(*parts):
    line = time.strftime("%H:%M:%S ") + " ".join(str(p) for p in parts)
    log_file.write(line + "\n")
    log_file.flush()


# ---- the server ------------------------------------------------------------------------

class Server:
    def __init__(self, config_path):
        with open(config_path) as f:
            config = json.load(f)
        self.base = config["baseUrl"].rstrip("/")
        self.key = config["apiKey"]

    def admin(self, path, body):
        request = urllib.request.Request(self.base + path, data=json.dumps(body).encode(), method="POST",
                                         headers={"x-api-key": self.key, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=20) as reply:
            return json.loads(reply.read())["data"]

    def snapshot(self, marker=""):
        return self.admin("/__dev/snapshot", {"marker": marker})


# ---- the accessibility tree ------------------------------------------------------------

def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0, limit=40):
    """Every showing node under `node` (the node included), depth first."""
    if node is None or depth > limit:
        return
    if depth > 0 and not showing(node):
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(min(count, 400)):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def find_all(root, role=None, name=None, contains=None):
    out = []
    for node in walk(root):
        try:
            if role is not None and node.getRole() != role:
                continue
            n = node.name or ""
            if name is not None and n != name:
                continue
            if contains is not None and contains not in n:
                continue
            out.append(node)
        except Exception:
            continue
    return out


def find(root, role=None, name=None, contains=None):
    found = find_all(root, role, name, contains)
    return found[0] if found else None


def enabled(node):
    try:
        return node.getState().contains(pyatspi.STATE_ENABLED)
    except Exception:
        return False


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return None


def centre(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)


def click(node, button=1):
    x, y = centre(node)
    xdo("mousemove", "--sync", x, y)
    xdo("click", button)


def press(node):
    """Presses a button through its action, as the keyboard would."""
    try:
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click", "SetFocus") or i == action.nActions - 1:
                action.doAction(i)
                return True
    except Exception:
        pass
    try:
        click(node)
        return True
    except Exception:
        return False


def focus(node):
    try:
        if node.queryComponent().grabFocus():
            return True
    except Exception:
        pass
    try:
        click(node)
        return True
    except Exception:
        return False


def type_text(text):
    xdo("type", "--delay", "15", text)


def key(*names):
    xdo("key", *names)


def dump(root, path):
    with open(path, "w") as f:
        for node in walk(root):
            try:
                depth = 0
                p = node
                while p is not None and p != root and depth < 60:
                    p = p.parent
                    depth += 1
                f.write("%s%s %r %r\n" % ("  " * depth, node.getRoleName(), node.name, text_of(node)))
            except Exception:
                pass


# ---- the member ------------------------------------------------------------------------

class Member:
    def __init__(self, app, server, pid):
        self.app = app
        self.server = server
        self.pid = pid
        self.sent = {}          # marker -> {"text", "retries", "shownFailedWhileStored"}
        self.edits = {}         # marker -> attempts
        self.tickets = {}       # marker -> {"attempts", "reported"}
        self.calls = []         # (time, what)
        self.kept = set()       # markers the composer still held at the end
        self.counter = 0
        self.answer_next = True
        self.keys_astray = 0
        self.pictures = []      # markers of the pictures sent
        self.picture_dir = tempfile.mkdtemp(prefix="soak-pictures-")

    # --- screen reading ---
    def composer(self):
        for node in find_all(self.app, pyatspi.ROLE_TEXT, name="Message"):
            return node
        for node in find_all(self.app, name="Message"):
            if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PARAGRAPH):
                return node
        return None

    def send_button(self):
        return find(self.app, pyatspi.ROLE_PUSH_BUTTON, name="Send")

    def call_window_button(self, names):
        for n in names:
            b = find(self.app, pyatspi.ROLE_PUSH_BUTTON, name=n)
            if b is not None and enabled(b):
                return b
        return None

    def wait_send_done(self, timeout=45):
        end = time.time() + timeout
        while time.time() < end:
            b = self.send_button()
            c = self.composer()
            if c is not None and (b is None or enabled(b)):
                return True
            self.handle_call()
            time.sleep(0.3)
        return False

    # --- actions ---
    def send_marked(self, suffix=""):
        c = self.composer()
        if c is None:
            return
        held = (text_of(c) or "").strip()
        if held:
            # What the screen kept from before (a failed send, a draft): dealt with first.
            self.settle_composer()
            c = self.composer()
            if c is None or (text_of(c) or "").strip():
                return
        self.counter += 1
        marker = "soak-%04d" % self.counter
        text = marker + suffix
        focus(c)
        type_text(text)
        time.sleep(0.2)
        now = (text_of(self.composer()) or "").strip()
        if now != text:
            self.keys_astray += 1
            log("keys astray for", marker, "composer:", repr(now))
            # Clear what reached the field, so it is not sent joined to the next marker.
            focus(self.composer())
            key("ctrl+a")
            key("BackSpace")
            return
        key("Return")
        self.sent[marker] = {"text": text, "retries": 0, "shownFailedWhileStored": 0, "at": time.time()}
        log("sent", marker)
        self.wait_send_done()
        self.settle_composer()

    def settle_composer(self):
        """A failed send keeps the text: watch 6 s (the client may reconcile), then send again."""
        for _ in range(4):
            c = self.composer()
            held = (text_of(c) or "").strip() if c is not None else ""
            if not held:
                return
            marker = held.split()[0] if held.startswith("soak-") else None
            if marker not in self.sent:
                # Not ours (an edit's text, a leftover): cleared so that nothing joins it.
                log("clearing composer text", repr(held))
                key("Escape")
                focus(c)
                key("ctrl+a")
                key("BackSpace")
                return
            end = time.time() + 6
            while time.time() < end:
                self.handle_call()
                time.sleep(0.5)
                c = self.composer()
                if c is None or not (text_of(c) or "").strip():
                    log("composer emptied by itself for", marker)
                    return
            stored = self.stored_count(marker)
            if stored > 0:
                self.sent[marker]["shownFailedWhileStored"] += 1
                # Which words: the send's own, an edit's, or words that came back.
                log("SHOWN AS FAILED WHILE STORED", marker, "stored", stored, "composer:", repr(held))
            self.sent[marker]["retries"] += 1
            log("retry", marker)
            focus(c)
            key("End")
            key("Return")
            self.wait_send_done()
        c = self.composer()
        if c is not None and (text_of(c) or "").strip():
            log("gave up on", repr(text_of(c)))

    def stored_count(self, marker):
        try:
            snap = self.server.snapshot(marker)
            return sum(1 for m in snap["messages"] if m["text"].split(" ")[0] == marker)
        except Exception as e:
            log("snapshot failed", e)
            return -1

    def edit_newest_own(self):
        view = find(self.app, pyatspi.ROLE_LIST, name="Messages") or find(self.app, name="Messages")
        if view is None:
            return
        focus(view)
        key("End")
        time.sleep(0.3)
        key("Return")
        time.sleep(0.8)
        item = find(self.app, name="Edit")
        if item is None:
            key("Escape")
            return
        press(item)
        time.sleep(0.8)
        c = self.composer()
        held = (text_of(c) or "").strip() if c is not None else ""
        if not held.startswith("soak-") or held.endswith("edited"):
            key("Escape")
            return
        marker = held.split()[0]
        focus(c)
        key("End")
        type_text(" edited")
        time.sleep(0.2)
        if not (text_of(self.composer()) or "").strip().endswith("edited"):
            # A call took the keyboard: the edit is left, not counted.
            self.keys_astray += 1
            log("keys astray for the edit of", marker)
            self.handle_call()
            # Escape where the edit is: the call window had the keyboard.
            c = self.composer()
            if c is not None:
                focus(c)
            key("Escape")
            return
        key("Return")
        self.edits[marker] = self.edits.get(marker, 0) + 1
        log("edit", marker)
        self.wait_send_done()
        time.sleep(2)
        # Shown as not made: still in edit mode with the text.
        for attempt in range(3):
            c = self.composer()
            held = (text_of(c) or "").strip() if c is not None else ""
            if not held.endswith("edited"):
                break
            time.sleep(4)
            c = self.composer()
            held = (text_of(c) or "").strip() if c is not None else ""
            if not held.endswith("edited"):
                break
            snap = self.server.snapshot(marker)
            if any(m["text"].endswith(" edited") for m in snap["messages"]):
                self.sent.setdefault(marker, {"retries": 0, "shownFailedWhileStored": 0})
                self.sent[marker]["shownFailedWhileStored"] += 1
                log("EDIT SHOWN AS FAILED WHILE STORED", marker)
            focus(c)
            key("Return")
            self.wait_send_done()
        c = self.composer()
        held = (text_of(c) or "").strip() if c is not None else ""
        if held.endswith("edited"):
            key("Escape")

    def send_picture(self):
        """A photo through the composer's Attach menu and the file dialog, as a member sends one;
        each is a new picture, which the client then shows in its bubble."""
        attach = find(self.app, pyatspi.ROLE_PUSH_BUTTON, name="Attach")
        if attach is None or not enabled(attach) or self.composer() is None:
            return
        self.counter += 1
        marker = "soak-%04d" % self.counter
        path = os.path.join(self.picture_dir, marker + ".png")
        write_picture(path, self.counter)
        press(attach)
        item = None
        for _ in range(20):
            item = find(self.app, pyatspi.ROLE_MENU_ITEM, name="Send image")
            if item is not None:
                break
            time.sleep(0.2)
        if item is not None:
            press(item)
        else:
            # The menu has the keyboard: its first item is the picture.
            log("Attach menu not in the tree; choosing its first item by keyboard")
            key("Down")
            key("Return")
        dialog = None
        for _ in range(50):
            dialog = find(self.app, pyatspi.ROLE_DIALOG)
            if dialog is not None and find(dialog, pyatspi.ROLE_PUSH_BUTTON, name="Open") is not None:
                break
            time.sleep(0.2)
        opened = False
        if dialog is not None:
            fields = [n for n in find_all(dialog, pyatspi.ROLE_TEXT) if "name" in (n.name or "").lower()] or \
                find_all(dialog, pyatspi.ROLE_TEXT)
            try:
                fields[-1].queryEditableText().setTextContents(path)
                time.sleep(0.3)
                opened = press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, name="Open"))
            except Exception as e:
                log("could not name the file in the dialog for", marker, repr(e))
        if not opened:
            # The dialog opens with its file name field focused.
            log("file dialog not in the tree; typing the name for", marker)
            time.sleep(1)
            type_text(path)
            key("Return")
        self.pictures.append(marker)
        log("picture", marker)
        # The upload, then the bubble with the picture: the Attach button is usable again.
        end = time.time() + 45
        while time.time() < end:
            self.handle_call()
            time.sleep(0.5)
            attach = find(self.app, pyatspi.ROLE_PUSH_BUTTON, name="Attach")
            if attach is not None and enabled(attach) and find(self.app, pyatspi.ROLE_DIALOG) is None:
                break

    def open_other_conversation(self):
        rows = [r for r in find_all(self.app, pyatspi.ROLE_LIST_ITEM) if r.name and "," in r.name]
        if not rows:
            rows = find_all(self.app, pyatspi.ROLE_LIST_ITEM)
        if len(rows) < 2:
            return
        row = random.choice(rows[:6])
        log("open", repr(row.name[:40]))
        try:
            click(row)
        except Exception:
            pass
        time.sleep(1.5)

    def section(self, name):
        # Sidebar items may carry a badge in their name ("Chats, 3 unread").
        b = find(self.app, pyatspi.ROLE_PUSH_BUTTON, name=name) or \
            find(self.app, pyatspi.ROLE_PUSH_BUTTON, contains=name)
        if b is not None:
            press(b)
            time.sleep(1.5)
            return True
        return False

    def create_ticket(self):
        if not self.section("Support"):
            log("no support section button")
            return
        new = find(self.app, pyatspi.ROLE_PUSH_BUTTON, name="New ticket")
        if new is None:
            self.section("Chats")
            return
        press(new)
        time.sleep(1.5)
        self.counter += 1
        marker = "soaktk-%04d" % self.counter
        fields = [n for n in find_all(self.app) if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                  and n.name in ("Subject", "Message", "Describe the issue")]
        dialog = ticket_dialog(self.app)
        scope = dialog if dialog is not None else self.app
        texts = [n for n in find_all(scope) if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
        if len(texts) < 2:
            log("ticket dialog fields not found", [t.name for t in texts], [f.name for f in fields])
            key("Escape")
            self.section("Chats")
            return
        focus(texts[0])
        type_text(marker + " subject")
        focus(texts[1])
        type_text(marker + " the app does not work for me")
        time.sleep(0.2)
        if not all((text_of(t) or "").startswith(marker) for t in texts[:2]):
            self.keys_astray += 1
            log("keys astray for ticket", marker)
            self.handle_call()
            if ticket_dialog(self.app) is not None:
                key("Escape")
            self.section("Chats")
            return
        self.tickets[marker] = {"attempts": 0, "reported": False}
        for attempt in range(4):
            create = create_button(scope)
            if create is None:
                break
            self.tickets[marker]["attempts"] += 1
            press(create)
            end = time.time() + 20
            while time.time() < end:
                time.sleep(0.5)
                # A call that rings meanwhile is a dialog too, and takes the keyboard: see to it
                # first, or it is taken for the ticket's form still open.
                if self.call_window_button(["Answer", "Accept"]) is not None:
                    self.handle_call()
                    end = max(end, time.time() + 4)
                if ticket_dialog(self.app) is None:
                    break
                c2 = create_button(scope)
                if c2 is not None and enabled(c2) and time.time() > end - 16:
                    break
            if ticket_dialog(self.app) is None:
                self.tickets[marker]["reported"] = True
                log("ticket", marker, "dialog closed after", attempt + 1)
                break
            snap = self.server.snapshot()
            if any(t["subject"].startswith(marker) for t in snap["tickets"]):
                log("TICKET SHOWN AS FAILED WHILE STORED", marker)
                self.tickets[marker]["shownFailedWhileStored"] = True
            log("ticket retry", marker)
        if ticket_dialog(self.app) is not None:
            key("Escape")
        self.section("Chats")

    def handle_call(self):
        answer = self.call_window_button(["Answer", "Accept"])
        if answer is not None:
            if self.answer_next:
                press(answer)
                self.calls.append((time.time(), "answered"))
                log("call answered")
                time.sleep(5)
                end = self.call_window_button(["End", "End call"])
                if end is not None:
                    press(end)
                    self.calls.append((time.time(), "ended"))
                    log("call ended")
            else:
                decline = self.call_window_button(["Decline", "Reject"])
                if decline is not None:
                    press(decline)
                    self.calls.append((time.time(), "declined"))
                    log("call declined")
            self.answer_next = not self.answer_next
            time.sleep(1)
            return True
        end = self.call_window_button(["End", "End call"])
        if end is not None:
            press(end)
            self.calls.append((time.time(), "ended"))
            log("call ended (found open)")
            return True
        return False


def ticket_dialog(app):
    return find(app, pyatspi.ROLE_DIALOG, name="New support ticket")


def create_button(scope):
    return find(scope, pyatspi.ROLE_PUSH_BUTTON, name="Create") or \
        find(scope, pyatspi.ROLE_PUSH_BUTTON, name="Create ticket")


def sign_in(app):
    for attempt in range(20):
        if find(app, pyatspi.ROLE_TEXT, name="Message") is not None or \
                find(app, pyatspi.ROLE_PUSH_BUTTON, name="Send") is not None:
            return True
        fields = [n for n in find_all(app) if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                                                                 pyatspi.ROLE_PASSWORD_TEXT)]
        chats = find(app, pyatspi.ROLE_LIST, name="Chats")
        if chats is not None:
            # Signed in, but the first load failed (the page says so): open a conversation as a
            # member would.
            rows = find_all(chats, pyatspi.ROLE_LIST_ITEM)
            if rows:
                try:
                    click(rows[0])
                except Exception:
                    pass
            time.sleep(4)
            continue
        if len(fields) >= 2:
            focus(fields[0])
            key("ctrl+a")
            type_text("maya")
            focus(fields[1])
            key("ctrl+a")
            type_text("velmor-demo")
            key("Return")
        time.sleep(4)
    return False


def rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except Exception:
        return -1
    return -1


def write_picture(path, seed):
    """A photo-sized PNG of its own colours, so that every sent picture is a new one to show."""
    rnd = random.Random(seed)
    width, height = 640, 480
    a, b = [rnd.randrange(256) for _ in range(3)], [rnd.randrange(256) for _ in range(3)]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        t = y / (height - 1)
        line = bytes(int(a[c] + (b[c] - a[c]) * t) for c in range(3))
        rows += line * width
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def main():
    global log_file
    ap = argparse.ArgumentParser()
    ap.add_argument("--config", required=True)
    ap.add_argument("--client-pid", type=int, required=True)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--log", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--dump")
    args = ap.parse_args()
    log_file = open(args.log, "a")
    random.seed(7)
    server = Server(args.config)

    app = None
    for _ in range(150):
        app = application(args.client_pid)
        if app is not None and find(app, pyatspi.ROLE_FRAME) is not None:
            break
        time.sleep(0.2)
    if app is None:
        print("the client never showed up on the accessibility bus", file=sys.stderr)
        return 1
    if not sign_in(app):
        dump(app, args.log + ".tree")
        print("signing in did not reach the workspace", file=sys.stderr)
        return 1
    log("signed in")
    time.sleep(3)
    if args.dump:
        dump(app, args.dump)
        return 0

    member = Member(app, server, args.client_pid)
    started = time.time()
    end = started + args.minutes * 60
    rss = [(0, rss_mb(args.client_pid))]
    cycle = 0
    crashed = False
    while time.time() < end:
        if not os.path.exists("/proc/%d" % args.client_pid):
            crashed = True
            log("CLIENT GONE")
            break
        cycle += 1
        try:
            member.handle_call()
            if cycle % 23 == 0:
                member.create_ticket()
            elif cycle % 8 == 0:
                member.edit_newest_own()
            elif cycle % 7 == 0:
                member.open_other_conversation()
            elif cycle % 3 == 0:
                member.send_picture()
            else:
                member.send_marked()
        except Exception as e:
            log("driver step failed:", repr(e))
        minute = int((time.time() - started) // 60)
        if minute > rss[-1][0]:
            rss.append((minute, rss_mb(args.client_pid)))
        time.sleep(random.uniform(1, 4))

    # Nobody rings or writes any more: a call that rang in the last seconds would be counted
    # as left open though the member never saw it. Then let the last sends, retries and call
    # ends finish, a call that still rings being answered or declined as any other, and look
    # at the composer once more.
    try:
        server.admin("/__dev/ambient", {"calls": 0, "messages": 0})
    except Exception as e:
        log("could not stop the ambient traffic:", repr(e))
    settle_end = time.time() + 20
    while time.time() < settle_end and not crashed:
        member.handle_call()
        time.sleep(1)
    ringing_end = time.time() + 60
    while time.time() < ringing_end and not crashed:
        try:
            if not any(c["status"] == "ringing" and MEMBER_ID in (c["caller_id"], c["callee_id"])
                       for c in server.snapshot()["calls"]):
                break
        except Exception as e:
            log("snapshot failed", e)
        member.handle_call()
        time.sleep(1)
    c = member.composer() if not crashed else None
    left = (text_of(c) or "").strip() if c is not None else ""
    if left.startswith("soak-"):
        member.kept.add(left.split()[0])

    snap = server.snapshot()
    report = count(member, snap, args, started, crashed, rss, left)
    with open(args.report, "w") as f:
        f.write(report)
    return 0


def count(member, snap, args, started, crashed, rss, left):
    by_marker = {}
    for m in snap["messages"]:
        first = m["text"].split(" ")[0]
        if first.startswith("soak-"):
            by_marker.setdefault(first, []).append(m)
    sent = member.sent
    stored_once = sum(1 for k in sent if len(by_marker.get(k, [])) == 1)
    duplicates = sorted(k for k in sent if len(by_marker.get(k, [])) > 1)
    lost = sorted(k for k in sent if len(by_marker.get(k, [])) == 0 and k not in member.kept)
    kept = sorted(k for k in sent if len(by_marker.get(k, [])) == 0 and k in member.kept)
    shown_failed = sorted(k for k in sent if sent[k].get("shownFailedWhileStored"))
    retries = sum(v.get("retries", 0) for v in sent.values())
    edited_ok = sorted(k for k in member.edits if any(m["text"].endswith(" edited") and not
                                                      m["text"].endswith(" edited edited")
                                                      for m in by_marker.get(k, [])))
    edited_twice = sorted(k for k in member.edits if any(m["text"].endswith(" edited edited")
                                                         for m in by_marker.get(k, [])))
    edits_missing = sorted(k for k in member.edits if k not in edited_ok and k not in edited_twice)
    tickets = {}
    for t in snap["tickets"]:
        first = t["subject"].split(" ")[0]
        if first.startswith("soaktk-"):
            tickets.setdefault(first, []).append(t)
    t_once = sorted(k for k in member.tickets if len(tickets.get(k, [])) == 1)
    t_dup = sorted(k for k in member.tickets if len(tickets.get(k, [])) > 1)
    t_lost = sorted(k for k in member.tickets if len(tickets.get(k, [])) == 0 and member.tickets[k]["reported"])
    t_failed = sorted(k for k in member.tickets if len(tickets.get(k, [])) == 0 and not member.tickets[k]["reported"])
    t_shown_failed = sorted(k for k in member.tickets if member.tickets[k].get("shownFailedWhileStored"))
    mine = [c for c in snap["calls"] if MEMBER_ID in (c["caller_id"], c["callee_id"])]
    open_calls = [c for c in mine if c["status"] in ("ringing", "answered")]
    statuses = {}
    for c in mine:
        statuses[c["status"]] = statuses.get(c["status"], 0) + 1
    handled = {}
    for _, what in member.calls:
        handled[what] = handled.get(what, 0) + 1
    rf = snap["random_faults"]
    lines = [
        "fault soak: %.1f minutes from %s UTC, drop-after and 500 shares as given to the server" % (
            (time.time() - started) / 60, time.strftime("%H:%M:%S", time.gmtime(started))),
        "server requests under random faults: %d (dropped after handling %d, answered 500 %d)" % (
            rf["requests"], rf["dropped_after"], rf["internal_errors"]),
        "client crashed: %s" % ("YES" if crashed else "no"),
        "marked messages sent: %d; stored once %d; DUPLICATES %d %s; LOST %d %s; kept in the composer %d %s" % (
            len(sent), stored_once, len(duplicates), duplicates, len(lost), lost, len(kept), kept),
        "retries the member made after a failure shown: %d; SUCCESSES SHOWN AS FAILURES (messages and edits): %d %s" % (
            retries, len(shown_failed), shown_failed),
        "keys that did not reach the composer (not sent, not counted): %d" % member.keys_astray,
        "edits: %d markers; stored once with the suffix %d; suffix twice %d %s; not stored %d %s" % (
            len(member.edits), len(edited_ok), len(edited_twice), edited_twice, len(edits_missing), edits_missing),
        "tickets: %d; stored once %d; DUPLICATES %d %s; reported made but LOST %d %s; failed and not made %d; "
        "SHOWN AS FAILED WHILE STORED %d %s" % (
            len(member.tickets), len(t_once), len(t_dup), t_dup, len(t_lost), t_lost, len(t_failed),
            len(t_shown_failed), t_shown_failed),
        "calls at the server for the member: %s; the member: %s; CALLS LEFT OPEN %d %s" % (
            statuses, handled, len(open_calls), [(c["id"], c["status"]) for c in open_calls]),
        "composer at the end: %r" % left,
        "pictures sent through the file dialog: %d" % len(member.pictures),
        "RSS by minute (MB): %s" % ", ".join("%d:%.1f" % (m, r) for m, r in rss),
    ]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.exit(main())
