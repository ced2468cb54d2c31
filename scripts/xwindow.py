#!/usr/bin/python3
"""Waits for X11 windows and closes them, for the scripts that drive Palvrin,
its package and its installer on a virtual display ($DISPLAY).

  xwindow.py wait [--timeout S] [--pid PID] [--class RE] [TITLE]
      Prints the id of the first visible window whose title matches TITLE
      (and whose process is PID, whose class name matches RE), as soon as
      there is one.
  xwindow.py gone [--timeout S] TITLE
      Returns once no visible window's title matches TITLE.
  xwindow.py close WINDOW
      Asks the window to close, as a window manager's close button does.

TITLE and RE are regular expressions, searched case-insensitively, as
xdotool does. Windows open and close all the time under Wine; one that
closes while it is looked at is passed over, where xdotool would die of the
X error. A wait that times out lists the visible windows' titles and exits
with status 1, so that a real failure can be told from a slow one.
"""
import argparse
import re
import sys
import time

from Xlib import X, Xatom, display, error
from Xlib.protocol import event


def windows_under(window):
    """Every window below this one, depth first; those gone are left out."""
    try:
        children = window.query_tree().children
    except error.XError:
        return
    for child in children:
        yield child
        yield from windows_under(child)


class Screen:
    def __init__(self):
        try:
            self.display = display.Display()
        except error.DisplayError as failure:
            sys.exit(f"xwindow.py: cannot open the display: {failure}")
        # Errors of requests without a reply would otherwise be printed.
        self.display.set_error_handler(lambda *_: None)
        self.root = self.display.screen().root
        self.utf8_string = self.display.intern_atom("UTF8_STRING")
        self.net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.net_wm_pid = self.display.intern_atom("_NET_WM_PID")

    def title(self, window):
        name = window.get_full_text_property(self.net_wm_name, self.utf8_string)
        return name if name is not None else window.get_wm_name()

    def visible_windows(self):
        """(window, title) of every viewable window that has a title."""
        found = []
        for window in windows_under(self.root):
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                title = self.title(window)
            except error.XError:
                continue
            if title:
                found.append((window, title))
        return found

    def pid(self, window):
        value = window.get_full_property(self.net_wm_pid, Xatom.CARDINAL)
        return value.value[0] if value else None

    def class_name(self, window):
        names = window.get_wm_class()
        return names[0] if names else ""

    def close(self, window_id):
        window = self.display.create_resource_object("window", window_id)
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.display.flush()


def matching(screen, args):
    pattern = re.compile(args.title or "", re.IGNORECASE)
    class_pattern = re.compile(args.class_name or "", re.IGNORECASE)
    for window, title in screen.visible_windows():
        try:
            if not pattern.search(title):
                continue
            if args.pid is not None and screen.pid(window) != args.pid:
                continue
            if args.class_name and not class_pattern.search(screen.class_name(window)):
                continue
        except error.XError:
            continue
        yield window


def wait_until(screen, args, done, what):
    deadline = time.monotonic() + args.timeout
    while True:
        if done():
            return
        if time.monotonic() > deadline:
            break
        time.sleep(0.1)
    titles = ", ".join(sorted(f"'{title}'" for _, title in screen.visible_windows()))
    sys.exit(f"{what} after {args.timeout:g} s. Visible windows: {titles or 'none'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    wait = commands.add_parser("wait")
    gone = commands.add_parser("gone")
    for command in (wait, gone):
        command.add_argument("--timeout", type=float, default=60)
    wait.add_argument("--pid", type=int)
    wait.add_argument("--class", dest="class_name")
    wait.add_argument("title", nargs="?")
    gone.add_argument("title")
    gone.set_defaults(pid=None, class_name=None)
    close = commands.add_parser("close")
    close.add_argument("window", type=lambda text: int(text, 0))
    args = parser.parse_args()

    screen = Screen()
    if args.command == "close":
        screen.close(args.window)
        return

    if args.command == "wait":
        found = []

        def appeared():
            found.extend(matching(screen, args))
            return found

        conditions = [f"title matching '{args.title}'" if args.title else None,
                      f"process {args.pid}" if args.pid is not None else None,
                      f"class matching '{args.class_name}'" if args.class_name else None]
        what = "No visible window with " + ", ".join(c for c in conditions if c)
        wait_until(screen, args, appeared, what)
        print(found[0].id)
    else:
        wait_until(screen, args, lambda: next(matching(screen, args), None) is None,
                   f"A window titled '{args.title}' is still visible")


if __name__ == "__main__":
    main()
