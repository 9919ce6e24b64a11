#!/usr/bin/python3
"""What a screen reader's user meets, through a real AT-SPI client.

    run_session.sh atspi_test.py PROGRAM_DIR TESTS_DIR

Every window is opened through the accessibility tree and read: no control without a
name, no window without a window's role. Then a mail is written and sent to a real
SMTP server with accessibility calls alone: an address chosen in the address book by
selecting its row, the fields set as dictation sets them, a pictograph pressed by its
Japanese name. Text set past the byte limits is held to them.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import census  # noqa: E402
from atspi_program import (Program, check, find, must_find, outcome, press,  # noqa: E402
                           text_of, wait_for, walk)


def start_smtp(tests_dir):
    spool = tempfile.mkdtemp(prefix="mirvane-a11y-spool-")
    server = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(tests_dir, "bsmtp", "smtp_server.py"), "--spool", spool],
        stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    assert line.startswith("PORT "), "the SMTP server did not start"
    return server, spool, int(line.split()[1])


def sjis_len(text):
    return len(text.encode("cp932"))


def field(window, name):
    return must_find(window, pyatspi.ROLE_TEXT, name)


def set_text(acc, text):
    acc.queryEditableText().setTextContents(text)


def check_windows(program):
    rows = census.take(program)
    census.report(rows)
    for title, role, controls, named, unnamed in rows:
        check(controls == named, "every control of %s has a name (%s)" % (title, unnamed[:3]))
        check(role in ("frame", "dialog", "alert"), "%s has the role of a window: %s" % (title, role))
    check(dict((r[0], r[1]) for r in rows).get("エラー") == "alert", "a message box is an alert")
    # The buttons of the tabs not shown are named too.
    buttons = [a for a in walk(program.main) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
               and a.parent is not None and a.parent.getRole() == pyatspi.ROLE_FILLER
               and a.parent.parent is not None
               and a.parent.parent.getRole() == pyatspi.ROLE_LAYERED_PANE]
    check(len(buttons) == 252 and all(census.sayable(b.name) for b in buttons),
          "all 252 pictograph buttons have a spoken name (%d found)" % len(buttons))


def check_limits(program):
    main = program.main
    body = field(main, "本文")
    set_text(body, "a" * 600)
    check(text_of(body) == "a" * 500, "setTextContents of 600 bytes leaves 500 in the body")
    check(body.description == "本文 500バイト", "the counter is the body's description: %r"
          % body.description)
    set_text(body, "a" * 499)
    body.queryEditableText().insertText(499, "あ", 1)
    check(sjis_len(text_of(body)) == 499, "insertText of a double-byte character at 499 is refused")
    body.queryEditableText().insertText(0, "ﾊﾞｲﾄ", 4)
    check(text_of(body) == "ﾊ" + "a" * 499, "insertText takes what fits in whole characters")
    set_text(body, "")

    subject = field(main, "題名")
    set_text(subject, "x" * 40)
    check(text_of(subject) == "", "a Subject of 40 bytes is refused whole")
    set_text(subject, "件名" * 7)
    check(sjis_len(text_of(subject)) == 28, "a Subject of 28 bytes is taken")
    subject.queryEditableText().insertText(28, "abc", 3)
    check(sjis_len(text_of(subject)) == 28, "insertText past 30 bytes is refused whole")
    subject.queryEditableText().insertText(28, "ab", 2)
    check(sjis_len(text_of(subject)) == 30, "insertText up to 30 bytes is taken")
    set_text(subject, "")


def choose_address(program):
    press(census.button(program.main, "宛先(O)"))
    book = program.wait_window("アドレス帳")
    table = must_find(book, pyatspi.ROLE_TREE, "アドレス一覧",
                      predicate=lambda a: a.queryTable().nRows == 1)
    table.queryTable().addRowSelection(0)
    press(census.button(book, "メール入力(I)"))
    program.wait_gone("アドレス帳")
    check(text_of(field(program.main, "宛先")) == "yamada@docomo.ne.jp",
          "a row selected through AT-SPI goes into the To field by メール入力")
    check(find(program.main, pyatspi.ROLE_LABEL, "宛先：山田") is not None,
          "the recipient panel names the person")


def send_mail(program, spool):
    main = program.main
    set_text(field(main, "題名"), "お知らせ")
    body = field(main, "本文")
    set_text(body, "明日は")
    body.queryComponent().grabFocus()
    wait_for(lambda: body.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the body")
    body.queryText().setCaretOffset(3)
    # A pressed button clicks a moment later, as it shows itself pressed first.
    press(must_find(main, pyatspi.ROLE_PUSH_BUTTON, "太陽"))
    try:
        wait_for(lambda: text_of(body) != "明日は", "the pictograph", timeout=10)
    except AssertionError:
        pass
    check(text_of(body) == "明日は\ue63e", "the pictograph 太陽 went in at the caret: %r"
          % text_of(body))
    press(must_find(main, pyatspi.ROLE_PUSH_BUTTON, "送信"))
    mail = wait_for(lambda: os.path.exists(os.path.join(spool, "1.eml")), "the mail")
    inspect = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bsmtp",
                           "inspect_mail.py")
    result = json.loads(subprocess.run(["/usr/bin/python3", inspect,
                                        os.path.join(spool, "1.eml")],
                                       capture_output=True, check=True).stdout)
    body_bytes = bytes.fromhex(result["parts"][0]["text_hex"])
    check(bytes.fromhex(result["subject_hex"]) == "お知らせ".encode("cp932"), "the subject arrived")
    check(body_bytes.startswith("明日は".encode("cp932") + b"\xf8\x9f"),
          "the body arrived with the pictograph's two bytes: %r" % body_bytes)
    with open(os.path.join(spool, "1.json")) as f:
        envelope = json.load(f)
    check("yamada@docomo.ne.jp" in json.dumps(envelope), "the mail went to the chosen address")
    del mail


def main(program_dir, tests_dir):
    server, spool, port = start_smtp(tests_dir)
    settings = ("[Setting]\r\nSMTP=smtp://127.0.0.1:%d\r\nFrom=me@example.jp\r\n" % port).encode()
    program = Program(program_dir, settings)
    try:
        check_windows(program)
        check_limits(program)
        choose_address(program)
        send_mail(program, spool)
    finally:
        program.close()
        server.kill()
        server.wait()
    return outcome()


if __name__ == "__main__":
    started = time.monotonic()
    code = main(sys.argv[1], sys.argv[2])
    print("took %.1f s" % (time.monotonic() - started))
    sys.exit(code)
