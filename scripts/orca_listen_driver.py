#!/usr/bin/python3
"""Drives the real velmor while Orca listens, and checks what Orca said.

Run by scripts/orca-listen, which starts the X server, the window manager, the session and
accessibility buses, velmor-devserver, the client and Orca with a debug log. Each step acts
(keys through xdotool, or an action through the accessibility tree, as a reader's user would)
and then waits for Orca's log to show an utterance holding the text the step expects.
"""

import argparse
import os
import re
import subprocess
import sys
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "benchmarks"))
from fault_soak_driver import Server, application, find, find_all, focus, key, type_text  # noqa: E402
from screen_walk_driver import Texts  # noqa: E402

# "SPEECH OUTPUT: 'words'{'established': False}" or "SPEECH OUTPUT: 'tab ' {...}".
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{")
# Orca on a loaded machine may take many seconds to speak.
PATIENCE = 30.0
FIELD_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)


class Orca:
    """What Orca said, read from its debug log."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def said_since(self, mark):
        try:
            with open(self.path, "rb") as f:
                f.seek(mark)
                data = f.read().decode("utf-8", "replace")
        except OSError:
            return []
        return [m.group(1).strip() for m in SPEECH.finditer(data) if m.group(1).strip()]

    def wait(self, mark, wanted, timeout):
        """Everything said since `mark`, once some utterance holds `wanted` (or the time is up).

        Orca writes its log through a buffer: a Shift press now and then (a key a reader's user
        may press at any time, which changes nothing in the client) has it log enough to write
        out what came before."""
        end = time.time() + timeout
        nudge = time.time() + 1.0
        while True:
            said = self.said_since(mark)
            if wanted is None or any(normal(wanted) in normal(s) for s in said) or time.time() > end:
                return said
            if time.time() > nudge:
                key("shift")
                nudge = time.time() + 0.5
            time.sleep(0.2)


def normal(text):
    return " ".join(text.replace("\u2026", "...").split()).casefold()


class Run:
    def __init__(self, args):
        self.args = args
        self.t = Texts(args.lang)
        self.orca = Orca(args.orca_log)
        self.server = Server(args.config)
        self.heard = open(os.path.join(args.out, "heard.txt"), "w", encoding="utf-8")
        self.results = []
        self.app = None
        self.shots = 0

    def log(self, *parts):
        self.heard.write(" ".join(str(p) for p in parts) + "\n")
        self.heard.flush()

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.args.out, "step-%02d-%s.png" % (self.shots, name))
        subprocess.run(["import", "-window", "root", path], check=False, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def step(self, name, act, wanted, timeout=PATIENCE):
        mark = self.orca.mark()
        act()
        said = self.orca.wait(mark, wanted, timeout)
        ok = wanted is None or any(normal(wanted) in normal(s) for s in said)
        self.results.append((name, ok, wanted))
        self.log("== %s: waited for %r: %s" % (name, wanted, "HEARD" if ok else "NOT HEARD"))
        for s in said:
            self.log("   said:", s)
        self.shot(re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-"))
        return said

    def focused(self):
        for node in find_all(self.app):
            try:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    return node
            except Exception:
                continue
        return None

    def window_focus(self):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.args.client_pid)],
                             capture_output=True, text=True).stdout.split()
        for wid in ids[-1:]:
            subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False, timeout=20)
            subprocess.run(["xdotool", "windowfocus", wid], check=False, timeout=20)

    def fields(self):
        return [n for n in find_all(self.app) if n.getRole() in FIELD_ROLES]

    def button(self, name, scope=None):
        for role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM):
            node = find(scope or self.app, role, name=name)
            if node is not None:
                return node
        return None

    def act(self, node, names=("Press", "press", "click")):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in names:
                return action.doAction(i)
        return action.doAction(0) if action.nActions else False

    def until(self, probe, timeout=30.0):
        end = time.time() + timeout
        while time.time() < end:
            try:
                found = probe()
            except Exception:
                found = None
            if found:
                return found
            time.sleep(0.3)
        return None

    # ---- the steps -----------------------------------------------------------------------

    def sign_in_screen(self):
        t = self.t
        fields = self.until(lambda: len(self.fields()) >= 2 and self.fields())
        if not fields:
            self.results.append(("sign-in screen on the bus", False, None))
            return False
        time.sleep(3)
        # Every stop of Tab is named as it is reached.
        seen = set()
        before = self.focused()
        for i in range(40):
            mark = self.orca.mark()
            key("Tab")
            # The tree follows the key a little later.
            node = self.until(lambda: (lambda now: now if now is not None and now != before else None)(self.focused()),
                              5.0) or self.focused()
            before = node
            name = (node.name or "") if node is not None else ""
            role = node.getRoleName() if node is not None else "-"
            said = self.orca.wait(mark, name or None, PATIENCE)
            ok = bool(name) and any(normal(name) in normal(s) for s in said)
            where = (role, name)
            self.log("== Tab %d: %s %r: %s" % (i + 1, role, name, "HEARD" if ok else "NOT HEARD"))
            for s in said:
                self.log("   said:", s)
            self.results.append(("Tab to %s %r" % (role, name), ok, name))
            if where in seen:
                break
            seen.add(where)
        # The empty form, then a wrong password. The texts are put in through the tree; the
        # keys then submit from the password field.
        ident, password = self.fields()[:2]

        def fill(node, text):
            node.queryEditableText().setTextContents(text)

        def submit(name, text):
            fill(ident, name)
            fill(password, text)
            focus(password)
            time.sleep(0.5)
            key("Return")
        self.step("empty fields", lambda: submit("", ""), "notification " + t("enter_email_or_username"))
        self.step("wrong password", lambda: submit("maya", "wrong-password"),
                  "notification The username/email or password you entered is incorrect.")
        node = self.until(lambda: (lambda now: now if now is not None and now.getRole() in FIELD_ROLES else None)(
            self.focused()), 10.0)
        if node is not None:
            invalid = node.getState().contains(pyatspi.STATE_INVALID_ENTRY)
            self.log("== refused field: %s %r, invalid entry %s, description %r"
                     % (node.getRoleName(), node.name, invalid, node.description))
            refused = "incorrect" in (node.description or "")
            self.results.append(("refused field says why (%s)" % node.name, refused, None))
        self.step("sign in", lambda: submit("maya", "velmor-demo"), None, 2.0)
        return bool(self.until(lambda: find(self.app, pyatspi.ROLE_PUSH_BUTTON, name=t("send")), 60.0))

    def composer(self):
        return find(self.app, pyatspi.ROLE_TEXT, name=self.t("message"))

    def failed_send(self):
        self.server.admin("/__dev/fault", {"key": "chatMessage", "kind": "status", "status": 500, "count": 5})
        field = self.until(self.composer)

        def send():
            focus(field)
            type_text("Hello from Orca")
            key("Return")
        self.step("failed send", send, "notification Injected failure.")
        self.server.admin("/__dev/fault", {"key": "chatMessage", "clear": True})

    def snack(self):
        t = self.t
        field = self.composer()
        focus(field)
        key("ctrl+a", "BackSpace")
        type_text("Orca snack")
        key("Return")
        messages = self.until(lambda: find(self.app, pyatspi.ROLE_LIST, name=t("messages")))
        row = self.until(lambda: find(messages, pyatspi.ROLE_LIST_ITEM, contains="Orca snack"), 20.0)
        if row is None:
            self.results.append(("snack: the sent row", False, None))
            return
        self.act(row, ("ShowMenu",))
        delete = self.until(lambda: self.button(t("delete")), 10.0)
        if delete is None:
            self.results.append(("snack: Delete in the message menu", False, None))
            return
        self.act(delete)
        dialog = self.until(lambda: find(self.app, pyatspi.ROLE_DIALOG, contains=t("delete_message_title"))
                            or find(self.app, pyatspi.ROLE_DIALOG, name=t("delete_message_title")), 10.0)
        confirm = self.button(t("delete"), dialog) if dialog is not None else None
        if confirm is None:
            self.results.append(("snack: the Delete dialog", False, None))
            return
        self.step("snack after a delete", lambda: self.act(confirm), "notification " + t("message_deleted"))

    def call(self):
        t = self.t
        self.step("ring", lambda: self.server.admin("/__dev/incoming-call", {"from_user_id": 3, "to_user_id": 1}),
                  "notification " + t("incoming_audio_call"))
        answer = self.until(lambda: self.button(t("answer_call")), 10.0)
        if answer is None:
            self.results.append(("call: Answer", False, None))
            return
        phases = ["notification " + t(k) for k in ("waiting_for_answer", "connecting_media", "call_connected")]
        mark = self.orca.mark()
        self.act(answer)
        said = []
        for phase in phases:
            said = self.orca.wait(mark, phase, PATIENCE / len(phases))
            if any(normal(p) in normal(s) for s in said for p in phases):
                break
        ok = any(normal(p) in normal(s) for s in said for p in phases)
        self.results.append(("call phase after Answer", ok, " / ".join(phases)))
        self.log("== call phase after Answer: %s" % ("HEARD" if ok else "NOT HEARD"))
        for s in said:
            self.log("   said:", s)
        self.shot("answered")
        end_button = self.until(lambda: self.button(t("end_call")), 10.0)
        if end_button is not None:
            self.step("call ended", lambda: self.act(end_button), "notification " + t("call_ended"))

    def main(self):
        if not self.until(lambda: application(self.args.client_pid), 60.0):
            self.results.append(("client on the bus", False, None))
            return self.finish()
        self.app = application(self.args.client_pid)
        self.until(lambda: os.path.exists(self.args.orca_log) and self.orca.mark() > 0, 30.0)
        time.sleep(4)
        self.window_focus()
        time.sleep(2)
        if self.sign_in_screen():
            time.sleep(3)
            self.window_focus()
            self.failed_send()
            self.snack()
            self.call()
        else:
            self.results.append(("signed in", False, None))
        return self.finish()

    def finish(self):
        with open(os.path.join(self.args.out, "result.txt"), "w", encoding="utf-8") as f:
            for name, ok, wanted in self.results:
                f.write("%s %s%s\n" % ("PASS" if ok else "FAIL", name, "" if not wanted else " (%s)" % wanted))
        return 0 if all(ok for _, ok, _ in self.results) else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", required=True)
    parser.add_argument("--client-pid", type=int, required=True)
    parser.add_argument("--lang", default="en")
    parser.add_argument("--out", required=True)
    parser.add_argument("--orca-log", required=True)
    return Run(parser.parse_args()).main()


if __name__ == "__main__":
    sys.exit(main())
