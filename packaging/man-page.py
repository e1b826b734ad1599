#!/usr/bin/env python3
"""Writes a program's man page from its own --help texts:
    man-page.py VELKOR_CLI VERSION OUTPUT
    man-page.py VELKOR VERSION OUTPUT
For velkor-cli the overview comes from `velkor-cli --help`, each command's
section from `velkor-cli COMMAND --help`; for the desktop program velkor the
page is its --help with the files it uses."""
import os
import subprocess
import sys


def roff(text):
    out = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line if line.strip() else ".PP")
    return "\n".join(out)


def desktop_page(program, version):
    r = subprocess.run([program, "--help"], capture_output=True, text=True)
    return [
        f'.TH VELKOR 1 "" "Velkor {version}" "User Commands"',
        ".SH NAME",
        "velkor \\- design the interlocking data of a railway or metro station",
        ".SH SYNOPSIS",
        ".B velkor",
        "[\\fIOPTIONS\\fR] [\\fISTATION.lcp\\fR]",
        ".SH DESCRIPTION",
        ".nf",
        roff(r.stdout or r.stderr),
        ".fi",
        ".SH FILES",
        ".TP",
        ".I ~/.config/Kelvaro/Velkor.conf",
        "Recent files and the autosave interval.",
        ".TP",
        ".I ~/.local/share/Kelvaro/Velkor/recovery/",
        "Recovery copies of stations with unsaved changes.",
        ".TP",
        ".I /usr/share/doc/velkor/guide/",
        "The user guide (Chinese in zh/, English in en/), also shown by F1 in the program.",
        ".SH SEE ALSO",
        "\\fBvelkor-cli\\fR(1) does the same work from the command line.",
    ]


def main():
    cli, version, output = sys.argv[1:4]
    if os.path.basename(cli) == "velkor":
        with open(output, "w", encoding="utf-8") as f:
            f.write("\n".join(desktop_page(cli, version)) + "\n")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    overview = subprocess.run([cli, "--help"], capture_output=True, text=True, env=env)
    text = overview.stdout or overview.stderr
    lines = text.split("\n")
    commands = []
    in_commands = False
    for line in lines:
        if line.startswith("Commands:"):
            in_commands = True
            continue
        if in_commands:
            if not line.startswith("  "):
                in_commands = False
                continue
            commands.append(line.split()[0])
    page = [
        f'.TH VELKOR-CLI 1 "" "Velkor {version}" "User Commands"',
        ".SH NAME",
        "velkor-cli \\- batch work on Velkor station files (.lcp)",
        ".SH SYNOPSIS",
        ".B velkor-cli",
        ".I COMMAND",
        "[\\fIARGS\\fR...]",
        ".SH DESCRIPTION",
        ".nf",
        roff(text),
        ".fi",
        ".SH COMMANDS",
    ]
    for command in commands:
        r = subprocess.run([cli, command, "--help"], capture_output=True, text=True, env=env)
        page += [f".SS {command}", ".nf", roff(r.stdout or r.stderr), ".fi"]
    page += [".SH SEE ALSO", "The desktop program \\fBvelkor\\fR draws and edits the stations."]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
