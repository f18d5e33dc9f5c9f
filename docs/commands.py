"""Writes docs/commands.md from what a running engine lists, with the sample game's map running.

    python3 docs/commands.py                                        # from build/linux
    scripts/with-desktop python3 docs/commands.py build/windows     # from the product, under Wine

The engine gives each variable's default, flags and help text. What a command does is written here, in COMMANDS;
a command missing from it is listed under "Other" and named on standard error.
"""

import html
import re
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/e2e"))

from harness.client import IN_GAME, await_state  # noqa: E402
from harness.engine import Build, Engine  # noqa: E402

# Variables that this run sets for itself, and those whose default is the machine's own.
MACHINE_DEFAULTS = {
    "fs_basepath": "the executable's folder",
    "fs_homepath": "empty: the base path",
    "arch": "the system's name",
    "sys_cpustring": "the processor's description",
    "net_zxport": "random, drawn at start-up",
    "s_driver": "\"wasapi\" from Windows 10 on, else \"dsound\"",
}
# No listing shows a secret's value, so neither can these defaults be read: all of them are empty.
SECRET_DEFAULTS = {name: '""' for name in ("rconPassword", "sv_privatePassword", "net_socksPassword", "password",
                                          "fs_steampath")}
RUN = {"dedicated": 0, "viewlog": 1, "r_fullscreen": 0, "r_mode": 0, "com_maxfps": 30, "bot_enable": 1}

GROUPS = [
    ("Commands and variables", "the console's own: running lines, setting and listing variables, quitting"),
    ("Files", "the search path and configuration files"),
    ("Server", "hosting, players, bans, maps"),
    ("Connection", "joining a server, the browser, the remote console, downloads"),
    ("Movement and actions", "what keys are bound to; each + command has its - twin for the key's release"),
    ("Console and chat", ""),
    ("Mouse and keys", ""),
    ("Demos, video and screenshots", ""),
    ("Renderer", ""),
    ("Sound", ""),
    ("Modules", "the game modules and their machine"),
    ("Game", "commands of a level in play; in a game `say` and `tell` go to the server too"),
    ("Diagnostics", ""),
    ("Other", ""),
]

COMMANDS = {
    "Commands and variables": {
        "cmdlist": "lists the commands, or those matching a pattern",
        "cvarlist": "lists the variables with their flags and values, or those matching a pattern",
        "cvar_modified": "lists the variables that differ from their defaults",
        "cvar_restart": "resets every variable to its default",
        "cvar_trim": "removes the variables that users created; `-f` forces it without a listen server, `-s` silences it",
        "set": "`set NAME VALUE` sets a variable, creating it when need be",
        "seta": "as `set`, and saves the variable in the configuration",
        "sets": "as `set`, and puts the variable into the server's info, unless it is a secret",
        "setu": "as `set`, and puts the variable into the player's info, unless it is a secret other than `password`",
        "reset": "gives a variable its default back",
        "unset": "removes a variable that a user created",
        "toggle": "switches a variable between 0 and 1, or steps it through the values given",
        "print": "prints a variable's value, default and help",
        "varfunc": "arithmetic on a variable: add, sub, mul, div, mod, sin, cos and rand, with optional bounds",
        "vstr": "runs the text of a variable as commands, unless it is a secret",
        "restricted": "runs the rest of its line as a module's text runs: without `rcon`, and changing no protected variable",
        "exec": "runs a configuration file",
        "execq": "as `exec`, without saying so",
        "echo": "prints its arguments",
        "wait": "puts the rest of the command buffer off by one frame, or by the number given",
        "bind": "`bind KEY COMMAND` binds a key; with the key alone, shows its binding",
        "unbind": "removes a key's binding",
        "unbindall": "removes every binding",
        "bindlist": "lists the bindings",
        "writeconfig": "writes the archived variables and the bindings to a file of the home path",
        "quit": "saves the configuration and ends the program",
    },
    "Files": {
        "path": "shows the search path and the open files",
        "dir": "`dir FOLDER [EXTENSION]` lists files across the search path",
        "fdir": "lists files whose names match a pattern",
        "which": "tells where a file is found",
        "touchFile": "opens a file so that its archive counts as referenced",
        "lsof": "lists the open file handles",
        "fs_restart": "builds the search path again",
        "fs_openedList": "lists the archives that are open",
        "fs_referencedList": "lists the archives that the game has used",
        "game_restart": "`game_restart DIR` restarts the engine with another game directory (`fs_game`)",
    },
    "Server": {
        "map": "starts a map; the server keeps its bots",
        "devmap": "starts a map with cheats allowed; the bots are dropped",
        "cpm": "as `map`, with `zq_promode` 1",
        "devcpm": "as `devmap`, with `zq_promode` 1",
        "vvx": "as `map`, with `zq_promode` 0",
        "devvvx": "as `devmap`, with `zq_promode` 0",
        "spmap": "starts a map in the single-player mode",
        "spdevmap": "as `spmap`, with cheats allowed",
        "map_restart": "restarts the map in place after the delay given in seconds (5 by default; 0 at once)",
        "killserver": "stops the server",
        "status": "the players with their scores, pings, addresses and rates",
        "dumpuser": "a player's user information",
        "kick": "drops a player by name or number; `kick all` and `kick allbots`",
        "clientkick": "drops a player by slot number",
        "filter": "bans a player by the keys named (the address by default), optionally until a date; see docs/server.md",
        "filtercmd": "adds a ban rule written by hand",
        "heartbeat": "sends heartbeats to the masters at the next frame",
        "sectorlist": "how many entities each of the world's sectors holds",
        "serverinfo": "the server's info string (on a client, that of the server it is on)",
        "systeminfo": "the system info that the server imposes on its clients",
        "say": "talks to every player: as \"console\" from a dedicated server's console",
        "tell": "`tell NUMBER TEXT` talks to one player",
        "locations": "where the players connect from (needs `sv_clientTLD`)",
    },
    "Connection": {
        "connect": "`connect [-4|-6] HOST[:PORT]` joins a server",
        "reconnect": "joins the last server again",
        "disconnect": "leaves the server",
        "cmd": "sends the rest of the line to the server as a command",
        "rcon": "runs the rest of the line on the server named by `rconAddress`, or the current one, with `rconPassword`",
        "localservers": "looks for servers on the local network",
        "globalservers": "asks a master for its servers",
        "ping": "measures the time to a server",
        "serverstatus": "asks a server for its status and players",
        "clientinfo": "the connection's state and the user information sent",
        "configstrings": "the configuration strings of the game",
        "showip": "the local addresses",
        "net_restart": "opens the sockets again after a change of the network variables",
        "download": "fetches a file from `dl_source`",
        "dlmap": "fetches a map's archive from `dl_source`",
        "model": "shows or sets the player's model, completing from those installed",
    },
    "Console and chat": {
        "toggleconsole": "opens or closes the console",
        "clear": "clears the console",
        "clearnotify": "clears the lines shown over the game",
        "condump": "writes the console's text to a file",
        "messagemode": "chat to everybody",
        "messagemode2": "chat to the team",
        "messagemode3": "chat to the player under the crosshair",
        "messagemode4": "chat to the last attacker",
        "pcre_version": "the version of the expression library behind `con_filter`",
    },
    "Demos, video and screenshots": {
        "record": "records a demo of the game being played",
        "stoprecord": "stops recording",
        "demo": "plays a demo",
        "video": "records the screen and sound to an AVI file",
        "video-pipe": "records the screen and sound through ffmpeg, with `cl_aviPipeFormat`",
        "stopvideo": "stops recording video",
        "cinematic": "plays a film",
        "screenshot": "saves the screen as TGA",
        "screenshotJPEG": "saves the screen as JPEG",
        "screenshotBMP": "saves the screen as BMP",
    },
    "Renderer": {
        "vid_restart": "starts the renderer again, so that latched video variables take effect",
        "gfxinfo": "the OpenGL driver and the settings in use",
        "modelist": "the video modes that `r_mode` can name",
        "imagelist": "the images loaded",
        "shaderlist": "the shaders loaded",
        "skinlist": "the skins loaded",
        "modellist": "the models loaded",
    },
    "Sound": {
        "snd_restart": "starts the sound system again",
        "play": "plays sound files",
        "music": "plays a music file, with an optional one to loop after it",
        "stopmusic": "stops the music",
        "s_list": "the sounds loaded",
        "s_stop": "stops every sound",
        "s_info": "the sound device in use",
    },
    "Modules": {
        "vminfo": "the modules running, and how: native, interpreted or compiled",
        "vmprofile": "profiles a module's bytecode",
    },
    "Game": {
        "callvote": "sent to the server to propose a vote; the sample game has no votes and says so",
        "cv": "as `callvote`",
        "kill": "sent to the server: the player dies",
        "whereami": "the player's position and heading",
        "+scores": "shows the scores while held",
    },
    "Mouse and keys": {
        "in_restart": "starts the mouse and keyboard again",
        "minimize": "minimises the game window",
    },
    "Diagnostics": {
        "meminfo": "the zone and hunk",
        "changeVectors": "statistics of the delta-coded entity fields",
    },
}
BUTTONS = re.compile(r"[+-](forward|back|moveleft|moveright|moveup|movedown|left|right|lookup|lookdown|strafe|speed|"
                     r"attack|mlook|button\d+)$")
MOVEMENT = "`+forward`, `+back`, `+moveleft`, `+moveright`, `+moveup` (jump), `+movedown` (crouch), `+left`, `+right`, " \
    "`+lookup`, `+lookdown`, `+strafe`, `+speed` (walk or run), `+attack`, `+mlook`, `+button0` to `+button15`; " \
    "`centerview` levels the view."

VARIABLE_GROUPS = [
    ("com_", "The engine"), ("fs_", "Files"), ("sv_", "Server"), ("g_", "Server"), ("net_", "Network"),
    ("cl_", "Client"), ("m_", "Mouse and keys"), ("in_", "Mouse and keys"), ("con_", "Console"), ("r_", "Renderer"),
    ("vid_", "Renderer"), ("s_", "Sound"), ("vm_", "Modules"), ("bot_", "Bots"), ("cg_", "Game"), ("ui_", "Game"),
    ("dl_", "Client"), ("cm_", "The engine"),
]
# Those of no prefix. Others go by their flags: a player's details to "Player", the server's info to "Server".
VARIABLE_HOMES = {
    "The engine": {"arch", "dedicated", "developer", "fixedtime", "journal", "logfile", "sys_cpustring", "timescale",
                   "version", "viewlog"},
    "Server": {"nextmap", "rconPassword"},
    "Client": {"activeAction", "debuggraph", "graphheight", "graphscale", "graphshift", "nextdemo", "rconAddress",
               "showdrop", "showpackets", "timedemo", "timegraph"},
    "Mouse and keys": {"sensitivity"},
}
FLAG_WORDS = {"S": "server info", "s": "system info", "U": "user info", "R": "read-only", "I": "set at start-up",
              "A": "saved", "L": "takes effect on restart", "C": "cheat"}
SAMPLE_CONSOLE_COMMANDS = {
    "addbot": "`addbot NAME [SKILL]` adds a bot (needs `bot_enable` 1 when the map starts)",
    "players": "every player in the world with position, health, ammunition and score",
    "place": "`place NUMBER X Y Z [YAW]` moves a player",
    "fetch": "`fetch NUMBER X Y Z` sends a bot for the item nearest to the point",
}


def list_variables(text):
    """Name to (flags, value) from "cvarlist"."""
    found = {}
    for line in text.splitlines():
        if match := re.fullmatch(r'(.{9}) (\S+) (?:"(.*)"|\.\.\.)', line):
            found[match[2]] = ({letter for letter in match[1] if letter != " "}, match[3])
    return found


def list_commands(text):
    return [line for line in text.splitlines() if line and not re.fullmatch(r"\d+ commands", line)]


def describe_variables(engine, names):
    """Name to (default or None, help text), from "print" of each."""
    described = {}
    for start in range(0, len(names), 8):
        text = engine.run("; ".join(f"print \"{name}\"" for name in names[start:start + 8]))
        for block in re.split(r'(?m)^(?=")', text):
            if match := re.match(r'"(\S+)" (?:is:"(.*?)"(?: default:"(.*?)")?|\.\.\.)\n(?:latched: .*\n)?(.*)', block,
                                 re.S):
                described[match[1]] = (match[3], " ".join(match[4].split()))
    return described


def gather(build):
    with tempfile.TemporaryDirectory() as folder:
        home = Path(folder)
        (home / "pelvar").mkdir()
        with Engine(build, home, **RUN) as engine:
            at_start = list_variables(engine.run("cvarlist"))
            engine.send("map yard; addbot ada 2")
            await_state(engine, IN_GAME)
            commands = list_commands(engine.run("cmdlist"))
            # A read-only variable has no default; its value before any map is the closest to one.
            variables = {**list_variables(engine.run("cvarlist")), **at_start}
            described = describe_variables(engine, sorted(variables))
            engine.quit()
        with Engine(build, home) as server:
            dedicated = set(list_commands(server.run("cmdlist"))) - set(commands)
            server.quit()
    return commands, dedicated, variables, described


def markdown_row(*cells):
    return "| " + " | ".join(cell.replace("|", "\\|") for cell in cells) + " |"


def write_commands(commands, dedicated):
    placed = {name: group for group, table in COMMANDS.items() for name in table}
    commands = [*commands, *dedicated]
    lines, other = [], []
    for group, note in GROUPS:
        names = sorted(name for name in set(commands) if placed.get(name) == group)
        if group == "Movement and actions":
            lines += [f"### {group}", "", note[0].upper() + note[1:] + ".", "", MOVEMENT, ""]
            continue
        if group == "Other":
            names = other = sorted(name for name in commands if name not in placed and not BUTTONS.match(name)
                                   and name not in ("centerview", "-scores"))
        if not names:
            continue
        lines += [f"### {group}", ""] + ([note[0].upper() + note[1:] + ".", ""] if note else [])
        lines += ["| command | what it does |", "|---|---|"]
        lines += [markdown_row(f"`{name}`", COMMANDS.get(group, {}).get(name, "") +
                               (" (a dedicated server only)" if name in dedicated else "")) for name in names]
        if group == "Server":
            lines += ["", "The sample game's server module takes these on the server's console as well:", "",
                      "| command | what it does |", "|---|---|"]
            lines += [markdown_row(f"`{name}`", text) for name, text in SAMPLE_CONSOLE_COMMANDS.items()]
        lines.append("")
    for name in other:
        print(f"commands.py: no description of the command {name!r}", file=sys.stderr)
    return lines


def write_variables(variables, described):
    def group_of(name):
        flags = variables[name][0]
        by_flag = "Player" if "U" in flags else "Server" if "S" in flags else "Other"
        return next((group for prefix, group in VARIABLE_GROUPS if name.lower().startswith(prefix)), None) or \
            next((group for group, names in VARIABLE_HOMES.items() if name in names), by_flag)

    order = list(dict.fromkeys(group for _, group in VARIABLE_GROUPS)) + ["Player", "Other"]
    lines = []
    for group in order:
        names = sorted((name for name in variables if group_of(name) == group), key=str.lower)
        if not names:
            continue
        lines += [f"### {group}", "", "| variable | default | flags | help |", "|---|---|---|---|"]
        for name in names:
            flags, value = variables[name]
            default, text = described.get(name, (None, ""))
            shown = MACHINE_DEFAULTS.get(name) or SECRET_DEFAULTS.get(name) or \
                (f'"{default}"' if default is not None else f'"{value}" at start-up' if value is not None else "secret")
            if "?" in flags:
                continue
            words = ", ".join(FLAG_WORDS[letter] for letter in "SsURIALC" if letter in flags)
            lines.append(markdown_row(f"`{name}`", shown.replace("^7", ""), words, html.escape(text, quote=False)))
        lines.append("")
    return lines


def main():
    build = Build(Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/linux")
    commands, dedicated, variables, described = gather(build)
    target = "the Windows build" if build.is_windows else "the Linux build"
    text = [
        "# Commands and variables",
        "",
        f"Generated by `docs/commands.py` from {target}, with the sample game's map running. The console",
        "completes names with `Tab`; `/cmdlist` and `/cvarlist` take a pattern such as `sv_*`, and `/print NAME` shows",
        "a variable's value, default and help. Of a secret (a password, or a variable that modules cannot read) the",
        "console and the log show only the name and \"...\", and `sets` and `setu` refuse to share it; a player's",
        "`password`, which the server they join asks for, is the one that travels in their info. What a module queues runs",
        "with the module's restrictions, and so do the bindings and the variables that it sets up: they cannot run `rcon`,",
        "nor change a variable that modules may not set. The configuration keeps that mark as a leading `restricted`. A",
        "command of more than 1,023 characters, a comment after it not counted, is not run at all. Each line that the",
        "configuration writes gives back at the next start the binding or the value that it was written from, with its mark:",
        "a binding that no line could give back (one holding a quote or a line break, or one whose line, its mark included,",
        "would pass 1,024 characters) is refused when it is set, and so is such a value that a module or a server sets; the",
        "player's own is left out of the file with a warning. The file keeps what modules set after the player's own lines,",
        "and no more than 65,535 characters, the most that `exec` runs.",
        "",
        "Flags: *saved* variables go to `vxconfig.cfg`; *takes effect on restart* ones wait for `vid_restart`,",
        "`snd_restart`, a new map or the next start; *set at start-up* ones only from the command line; *cheat* ones",
        "keep their defaults unless the server allows cheats; *server info*, *system info* and *user info* ones travel",
        "to the other side. Modules register further variables when they start.",
        "",
        "## Commands",
        "",
        *write_commands(commands, dedicated),
        "## Variables",
        "",
        *write_variables(variables, described),
    ]
    (ROOT / "docs/commands.md").write_text("\n".join(text).rstrip() + "\n")


if __name__ == "__main__":
    main()
